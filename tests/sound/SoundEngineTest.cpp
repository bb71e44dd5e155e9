#include "core/sound/Keyboard.h"
#include "core/sound/Noise.h"
#include "core/sound/SoundEngine.h"
#include "core/sound/Synth.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeMixerClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "WaitFor.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {

class SoundEngineTest : public ::testing::Test {
protected:
    FakeAudioDevice device;
    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    SoundEngine engine{16, device, clock, log, random, &FakeMixerClock::now};

    const Recipe classic = Keyboard::named("classic").recipe;
    const Recipe dreamy = Keyboard::named("dreamy").recipe;

    const SoundBuffer &variation(const Recipe &r, KeyKind kind, int i)
    {
        return engine.bank(r)->variations.at(kind).at(size_t(i));
    }

    // A key with its bank ready, the event loop run after it (where the
    // engine asks for the output to start) and the output thread's work
    // taken over.
    void play(const Recipe &r, KeyKind kind, int code, bool randomPick, float pan)
    {
        engine.ensureBank(r);
        engine.play(r, kind, code, randomPick, pan);
        QCoreApplication::processEvents();
        engine.settleOutput();
    }
    // The idle check, and what the output thread made of it.
    void idleCheck()
    {
        engine.runIdleCheck();
        engine.settleOutput();
    }
};

TEST_F(SoundEngineTest, OrdinaryBankHoldsEightVariationsPerKind)
{
    engine.ensureBank(classic);
    const SoundEngine::Bank *bank = engine.bank(classic);
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->notes.empty());
    EXPECT_TRUE(bank->lowNotes.empty());
    ASSERT_EQ(bank->variations.size(), 5u);
    for (KeyKind kind : allKeyKinds) {
        const auto &list = bank->variations.at(kind);
        ASSERT_EQ(list.size(), 8u);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(*list[size_t(i)], render(classic, kind, uint64_t(1 + 7 * i)));
    }
    // A second call keeps the same buffers.
    const SoundBuffer first = bank->variations.at(KeyKind::key)[0];
    engine.ensureBank(classic);
    EXPECT_EQ(engine.bank(classic)->variations.at(KeyKind::key)[0], first);
    EXPECT_EQ(engine.bankCount(), 1);
}

TEST_F(SoundEngineTest, TonalBankHoldsTheMelodyNotes)
{
    engine.ensureBank(dreamy);
    const SoundEngine::Bank *bank = engine.bank(dreamy);
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->variations.empty());
    std::vector<int> keys;
    for (const auto &[k, b] : bank->notes) {
        keys.push_back(k);
        EXPECT_EQ(*b, render(dreamy, KeyKind::key, uint64_t(k), k));
        EXPECT_EQ(*bank->lowNotes.at(k), render(dreamy, KeyKind::deleteKey, uint64_t(k), k));
    }
    EXPECT_EQ(keys, (std::vector<int>{0, 2, 4, 7, 12}));
}

TEST_F(SoundEngineTest, KeyCodePicksOneOfTwoNeighbouringVariations)
{
    // Code 36: (36 · 3 + r) mod 8 is 4 or 5.
    random.fractions = {0.0, 1.0};
    play(classic, KeyKind::key, 36, false, 0);
    play(classic, KeyKind::key, 36, false, 0);
    EXPECT_EQ(engine.voice(0).buffer, variation(classic, KeyKind::key, 4));
    EXPECT_EQ(engine.voice(1).buffer, variation(classic, KeyKind::key, 5));

    // Code 37 moves three along: 7 or (with r = 1) 0.
    random.fractions = {1.0};
    play(classic, KeyKind::space, 37, false, 0);
    EXPECT_EQ(engine.voice(2).buffer, variation(classic, KeyKind::space, 0));

    // Codes outside the usual range still pick a variation.
    random.fractions = {0.0};
    play(classic, KeyKind::key, -1, false, 0);
    EXPECT_EQ(engine.voice(3).buffer, variation(classic, KeyKind::key, 5));
}

TEST_F(SoundEngineTest, RandomPicksAnyVariation)
{
    random.fractions = {1.0, 0.0};
    play(classic, KeyKind::enter, 0, true, 0);
    play(classic, KeyKind::enter, 0, true, 0);
    EXPECT_EQ(engine.voice(0).buffer, variation(classic, KeyKind::enter, 7));
    EXPECT_EQ(engine.voice(1).buffer, variation(classic, KeyKind::enter, 0));
}

TEST_F(SoundEngineTest, KeysStepThroughTheMelodyAndOtherKindsDoNot)
{
    engine.ensureBank(dreamy);
    const SoundEngine::Bank *bank = engine.bank(dreamy);
    for (int i = 0; i < 27; ++i) {
        play(dreamy, KeyKind::key, 0, false, 0);
        const int voice = i % 16;
        EXPECT_EQ(engine.voice(voice).buffer, bank->notes.at(SoundEngine::melody[size_t(i % 26)]))
            << "step " << i;
    }
    EXPECT_EQ(engine.melodyIndex(), 27);
    EXPECT_EQ(engine.voice(10).buffer, bank->notes.at(4)); // step 26 is the first again

    play(dreamy, KeyKind::space, 0, false, 0);
    EXPECT_EQ(engine.voice(11).buffer, bank->notes.at(0));
    play(dreamy, KeyKind::enter, 0, false, 0);
    EXPECT_EQ(engine.voice(12).buffer, bank->notes.at(12));
    play(dreamy, KeyKind::deleteKey, 0, false, 0);
    EXPECT_EQ(engine.voice(13).buffer, bank->lowNotes.at(12));
    EXPECT_EQ(engine.melodyIndex(), 27);
}

TEST_F(SoundEngineTest, ModifierOnATonalRecipeDoesNothing)
{
    engine.play(dreamy, KeyKind::modifier, 56, false, 0);
    EXPECT_EQ(device.openAttempts, 0);
    EXPECT_FALSE(std::isfinite(engine.lastSound()));
    EXPECT_EQ(engine.bank(dreamy), nullptr);
    EXPECT_EQ(engine.nextVoice(), 0);
    EXPECT_LT(engine.idleCheckDelay(), 0);
}

TEST_F(SoundEngineTest, SeventeenthSoundInterruptsVoiceZero)
{
    random.fractions = std::deque<double>(17, 0.0);
    for (int i = 0; i < 17; ++i)
        play(classic, KeyKind::key, i, false, 0);
    EXPECT_EQ(engine.nextVoice(), 1);
    EXPECT_EQ(engine.voice(0).scheduled, 2);
    EXPECT_EQ(engine.voice(0).buffer, variation(classic, KeyKind::key, (16 * 3) % 8));
    for (int v = 1; v < 16; ++v)
        EXPECT_EQ(engine.voice(v).scheduled, 1);

    // What comes out of the device: voice 0 restarted with the 17th sound.
    const auto out = device.pull(1);
    float l, r;
    Mixer::panGains(0, &l, &r);
    float expected = 0;
    for (int v = 1; v < 16; ++v)
        expected += (*engine.voice(v).buffer)[0] * l;
    expected += (*engine.voice(0).buffer)[0] * l;
    EXPECT_FLOAT_EQ(out[0], std::clamp(expected * 0.8f, -1.0f, 1.0f));
}

TEST_F(SoundEngineTest, PanIsClamped)
{
    const struct {
        float given;
        float applied;
    } cases[] = {{1.5f, 1.0f}, {-2.0f, -1.0f}, {0.4f, 0.4f}, {-0.6f, -0.6f}};
    int v = 0;
    for (const auto &c : cases) {
        play(classic, KeyKind::key, 0, false, c.given);
        EXPECT_EQ(engine.voice(v++).pan, c.applied) << c.given;
    }
}

TEST_F(SoundEngineTest, StartsLazilyAndPausesAfterTwentySecondsOfSilence)
{
    engine.ensureBank(classic);
    EXPECT_EQ(device.openAttempts, 0); // building a bank opens nothing
    EXPECT_FALSE(engine.isRunning());

    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(device.opens, 1);
    EXPECT_DOUBLE_EQ(engine.idleCheckDelay(), 20.0);
    for (int v = 0; v < 16; ++v)
        EXPECT_TRUE(engine.voice(v).playing);

    // Sounds while running do not re-arm the check.
    clock.advance(5);
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_DOUBLE_EQ(engine.idleCheckDelay(), 20.0);
    EXPECT_EQ(device.opens, 1);

    // The check fires 20 s after the start, 15 s after the last sound: it
    // waits for the remaining 5 s.
    clock.advance(15);
    engine.runIdleCheck();
    EXPECT_TRUE(engine.isRunning());
    EXPECT_DOUBLE_EQ(engine.idleCheckDelay(), 5.0);

    clock.advance(4);
    engine.runIdleCheck(); // 19 s after the last sound
    EXPECT_TRUE(engine.isRunning());
    EXPECT_NEAR(engine.idleCheckDelay(), 1.0, 1e-9);

    clock.advance(1);
    idleCheck(); // 20 s: the output is released
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(device.isOpen());
    EXPECT_LT(engine.idleCheckDelay(), 0);
    EXPECT_TRUE(device.pull(256).empty()); // nothing pulls while paused
    for (int v = 0; v < 16; ++v)
        EXPECT_FALSE(engine.voice(v).playing);
    EXPECT_NE(engine.bank(classic), nullptr); // banks stay

    // The next press starts it again and every voice plays.
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(device.opens, 2);
    for (int v = 0; v < 16; ++v)
        EXPECT_TRUE(engine.voice(v).playing);
    EXPECT_DOUBLE_EQ(engine.idleCheckDelay(), 20.0);
}

TEST_F(SoundEngineTest, FailedStartIsLoggedOncePerOutageAndTriedAgainAfterAPause)
{
    device.failOpen = true;
    device.failError = "Connection refused";
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_EQ(log.lines, QStringList{"Dorvali audio failed to start: Connection refused"});
    EXPECT_FALSE(engine.isRunning());
    EXPECT_DOUBLE_EQ(engine.idleCheckDelay(), 20.0); // armed as usual
    EXPECT_EQ(engine.nextVoice(), 1);                // the sound is lost, nothing breaks
    EXPECT_EQ(engine.health().droppedSounds, 1u);

    // The keys of the pause try nothing and are silent; the log hears of the
    // outage once. The pause doubles with each failure in a row, up to 30 s.
    const double pauses[] = {1, 2, 4, 8, 16, 30, 30};
    int attempts = 1;
    for (double pause : pauses) {
        SCOPED_TRACE(pause);
        for (int i = 0; i < 20; ++i)
            play(classic, KeyKind::key, 0, false, 0);
        clock.advance(pause - 0.01);
        play(classic, KeyKind::key, 0, false, 0);
        EXPECT_EQ(device.openAttempts, attempts);
        EXPECT_DOUBLE_EQ(SoundEngine::retryDelay(attempts), pause);
        clock.advance(0.01);
        play(classic, KeyKind::key, 0, false, 0);
        EXPECT_EQ(device.openAttempts, ++attempts);
    }
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_EQ(engine.mixer().pendingCount(), 0u); // nothing waits for an output that is not there

    device.failOpen = false;
    clock.advance(30);
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(log.lines.size(), 1);
    // Only the sound made while running reaches the output.
    EXPECT_NE(device.pull(4)[0], 0.0f);

    // The output worked in between: a new outage is logged again, once, and
    // is tried again after 1 s.
    device.loseDevice();
    device.failOpen = true;
    device.failError = "Device gone";
    const int before = device.openAttempts;
    play(classic, KeyKind::key, 0, false, 0);
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_EQ(device.openAttempts, before + 1);
    EXPECT_EQ(log.lines, (QStringList{"Dorvali audio failed to start: Connection refused",
                                      "Dorvali audio failed to start: Device gone"}));
    clock.advance(1);
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_EQ(device.openAttempts, before + 2);
}

TEST_F(SoundEngineTest, AKeyDoesNotWaitForAnOutputThatKeepsItWaiting)
{
    // The output takes the request and keeps us waiting (a sound server that
    // took the connection and says nothing): keys go on being played.
    engine.ensureBank(classic);
    device.holdOpens(5000);
    QElapsedTimer elapsed;
    elapsed.start();
    engine.play(classic, KeyKind::key, 0, false, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(test::waitFor([&] { return device.openAttempts == 1; }, 10000));
    for (int i = 1; i < 30; ++i) {
        engine.play(classic, KeyKind::key, i, false, 0);
        QCoreApplication::processEvents();
    }
    const qint64 keysMs = elapsed.elapsed();
    // Far above what 30 keys cost even on a busy machine, far below the wait.
    EXPECT_LT(keysMs, 2500) << "the keys waited for the output";
    EXPECT_EQ(device.openAttempts, 1) << "a second open asked for while one is under way";
    EXPECT_TRUE(engine.isOutputBusy());
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(engine.nextVoice(), 30 % 16);
    // Nor does the idle check wait for it.
    clock.advance(20);
    engine.runIdleCheck();
    EXPECT_TRUE(engine.isOutputBusy());

    // It answers: the output starts, and the idle pause asked for meanwhile
    // follows it.
    device.letOpensGo();
    engine.settleOutput();
    EXPECT_EQ(device.opens, 1);
    EXPECT_EQ(device.starts, 1);
    EXPECT_EQ(device.closes, 1);
    EXPECT_FALSE(engine.isRunning());
    EXPECT_TRUE(log.lines.filter("failed").isEmpty());
}

TEST_F(SoundEngineTest, AfterAnOutageNoSoundIsLateAndTheFirstHeardIsOneKeys)
{
    // Keys while the output opens slowly, while it fails, and between a
    // failure and the main thread hearing of it: none of them plays when an
    // output comes, and each is counted in the health line.
    engine.ensureBank(classic);
    const float oneKey = [&] {
        float p = 0;
        for (float x : *variation(classic, KeyKind::key, 0))
            p = std::max(p, std::abs(x));
        return p * 0.8f;
    }();
    const auto loudest = [&](const std::vector<float> &out) {
        float p = 0;
        for (float x : out)
            p = std::max(p, std::abs(x));
        return p;
    };

    // A slow open: 16 keys over the 200 ms it takes.
    device.holdOpens(5000);
    for (int i = 0; i < 16; ++i) {
        engine.play(classic, KeyKind::key, 0, false, 0);
        QCoreApplication::processEvents();
        FakeMixerClock::advanceMs(12);
    }
    ASSERT_TRUE(test::waitFor([&] { return device.openAttempts == 1; }, 10000));
    FakeMixerClock::advanceMs(60);
    device.letOpensGo();
    engine.settleOutput();
    ASSERT_TRUE(engine.isRunning());
    EXPECT_EQ(loudest(device.pull(48000)), 0.0f);
    EXPECT_EQ(engine.health().droppedSounds, 16u);
    // The next key sounds, as one key.
    play(classic, KeyKind::key, 0, false, 0);
    const float next = loudest(device.pull(48000));
    EXPECT_GT(next, 0.5f * oneKey);
    EXPECT_LE(next, oneKey * 1.0001f);

    // A failed open, and a key that comes before the main thread hears of
    // it: it stays in the mixer until the next open, then is too old.
    device.loseDevice();
    device.failOpen = true;
    engine.play(classic, KeyKind::key, 0, false, 0);
    QCoreApplication::processEvents();
    engine.play(classic, KeyKind::key, 0, false, 0);
    engine.settleOutput();
    device.failOpen = false;
    clock.advance(1.0);
    FakeMixerClock::advanceMs(1000);
    play(classic, KeyKind::key, 0, false, 0);
    ASSERT_TRUE(engine.isRunning());
    const auto out = device.pull(48000);
    EXPECT_GT(loudest(out), 0.5f * oneKey); // the new key
    EXPECT_LE(loudest(out), oneKey * 1.0001f); // alone
    EXPECT_EQ(engine.health().droppedSounds, 18u);

    // The health line of the stretch says so.
    clock.advance(20);
    engine.runIdleCheck();
    engine.settleOutput();
    EXPECT_TRUE(log.lines.last().endsWith(", 18 sounds dropped")) << log.lines.join("\n").toStdString();
}

TEST_F(SoundEngineTest, AStartThatLeavesTheOutputClosedIsAFailedStart)
{
    // The sound server went away during the idle pause and cannot be
    // reached again: the start closes the output. That is a failure, with
    // its log line, its pause before the next try and its sounds dropped.
    play(classic, KeyKind::key, 0, false, 0);
    ASSERT_TRUE(engine.isRunning());
    clock.advance(20);
    engine.runIdleCheck();
    engine.settleOutput();
    device.failStart = true;
    device.failError = "Connection refused";
    const int opens = device.openAttempts;
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(log.lines.filter("failed to start"), QStringList{"Dorvali audio failed to start: Connection refused"});
    EXPECT_GT(engine.retryAt(), clock.monotonic());
    EXPECT_EQ(engine.mixer().pendingCount(), 0u);
    // The next keys wait for the pause: no open is tried at once.
    play(classic, KeyKind::key, 0, false, 0);
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_EQ(device.openAttempts, opens + 1);
    device.failStart = false;
    clock.advance(SoundEngine::retryDelay(1));
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(log.lines.filter("failed to start").size(), 1);
}

TEST_F(SoundEngineTest, ASoundTheMixerRefusesIsNotCountedAsScheduled)
{
    // The audio thread stalls (nothing pulls): the command ring fills up.
    int accepted = 0;
    for (int i = 0; i < 300; ++i)
        play(classic, KeyKind::key, i, false, 0);
    for (int v = 0; v < engine.voiceCount(); ++v)
        accepted += engine.voice(v).scheduled;
    EXPECT_LT(accepted, 300);
    EXPECT_EQ(engine.nextVoice(), accepted % engine.voiceCount());
    // Once the audio thread moves on, sounds are taken again.
    device.pull(4);
    const int before = engine.voice(engine.nextVoice()).scheduled;
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_EQ(engine.voice((engine.nextVoice() + engine.voiceCount() - 1) % engine.voiceCount()).scheduled,
              before + 1);
}

TEST_F(SoundEngineTest, BanksAreRenderedByTheWorkerAndEqualEnsuredOnes)
{
    engine.prepareBank(classic);
    engine.prepareBank(dreamy);
    EXPECT_TRUE(engine.isPreparing(classic)); // returned at once, nothing taken over yet
    EXPECT_EQ(engine.bankCount(), 0);

    FakeAudioDevice otherDevice;
    SoundEngine other{16, otherDevice, clock, log, random};
    other.ensureBank(classic);
    other.ensureBank(dreamy);
    engine.finishPreparations();
    EXPECT_FALSE(engine.isPreparing(classic));
    for (KeyKind kind : {KeyKind::key, KeyKind::space, KeyKind::enter, KeyKind::deleteKey, KeyKind::modifier})
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(*variation(classic, kind, i), *other.bank(classic)->variations.at(kind).at(size_t(i)));
    EXPECT_EQ(*engine.bank(dreamy)->notes.at(7), *other.bank(dreamy)->notes.at(7));

    // The event loop takes a finished bank over by itself.
    const Recipe creamy = Keyboard::named("creamy").recipe;
    engine.prepareBank(creamy);
    QElapsedTimer waited;
    waited.start();
    while (engine.isPreparing(creamy) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(engine.isPreparing(creamy));
    EXPECT_EQ(engine.bankCount(), 3);

    // A preparation dropped before it is taken over leaves nothing behind,
    // also once the worker is done with it.
    const Recipe retro = Keyboard::named("retro").recipe;
    engine.prepareBank(retro);
    engine.removeBank(retro);
    EXPECT_FALSE(engine.isPreparing(retro));
    engine.finishPreparations();
    EXPECT_EQ(engine.bank(retro), nullptr);
    EXPECT_EQ(engine.bankCount(), 3);
}

TEST_F(SoundEngineTest, AKeyNeitherRendersNorOpensTheOutput)
{
    engine.ensureBank(classic);
    engine.setFallback(classic);
    const Recipe retro = Keyboard::named("retro").recipe;

    // Its own bank is not ready: the key plays the fallback keyboard at once
    // and the bank is asked of the worker.
    random.fractions = {0.0, 0.0};
    engine.play(retro, KeyKind::key, 36, false, 0);
    EXPECT_EQ(engine.voice(0).buffer, variation(classic, KeyKind::key, 4));
    EXPECT_TRUE(engine.isPreparing(retro));
    EXPECT_EQ(engine.bank(retro), nullptr);
    // The output is opened after the key, from the event loop.
    EXPECT_EQ(device.openAttempts, 0);
    EXPECT_TRUE(engine.isStartPending());
    QCoreApplication::processEvents();
    engine.settleOutput();
    EXPECT_EQ(device.opens, 1);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_NE(device.pull(4)[0], 0.0f); // the key's sound waited for it

    engine.finishPreparations();
    engine.play(retro, KeyKind::key, 36, false, 0);
    EXPECT_EQ(engine.voice(1).buffer, engine.bank(retro)->variations.at(KeyKind::key).at(4));

    // A lost output is closed and opened again after the key, not inside it.
    device.loseDevice();
    engine.play(retro, KeyKind::key, 36, false, 0);
    EXPECT_EQ(device.closes, 0);
    QCoreApplication::processEvents();
    engine.settleOutput();
    EXPECT_EQ(device.closes, 1);
    EXPECT_EQ(device.opens, 2);

    // No bank at all (no fallback ready either): silence, nothing waits.
    FakeAudioDevice bareDevice;
    SoundEngine bare{16, bareDevice, clock, log, random};
    bare.play(retro, KeyKind::key, 36, false, 0);
    EXPECT_EQ(bare.voice(0).scheduled, 0);
    EXPECT_TRUE(bare.isPreparing(retro));
}

TEST_F(SoundEngineTest, APreviewPlaysItsOwnSoundNeverTheFallback)
{
    engine.ensureBank(classic);
    engine.setFallback(classic);
    const Recipe retro = Keyboard::named("retro").recipe;
    const Recipe creamy = Keyboard::named("creamy").recipe;
    engine.prepareBank(retro); // under way on the worker: waited for
    engine.play(retro, KeyKind::key, 0, true, 0, SoundEngine::NotReady::playWhenReady);
    engine.play(creamy, KeyKind::key, 0, true, 0, SoundEngine::NotReady::playWhenReady);
    const auto &retroList = engine.bank(retro)->variations.at(KeyKind::key);
    const auto &creamyList = engine.bank(creamy)->variations.at(KeyKind::key);
    EXPECT_NE(std::find(retroList.begin(), retroList.end(), engine.voice(0).buffer), retroList.end());
    EXPECT_NE(std::find(creamyList.begin(), creamyList.end(), engine.voice(1).buffer), creamyList.end());
}

TEST_F(SoundEngineTest, HealthIsCountedAndLoggedOncePerEpisode)
{
    play(classic, KeyKind::key, 0, false, 0);
    device.pull(256);
    device.pull(256);
    // The ring is full while nothing pulls: what it refuses counts as dropped.
    for (int i = 0; i < 300; ++i)
        engine.play(classic, KeyKind::key, 0, false, 0);
    const SoundEngine::Health h = engine.health();
    EXPECT_EQ(h.blocks, 2u);
    EXPECT_EQ(h.droppedSounds, 300u - 256u);
    EXPECT_TRUE(log.lines.isEmpty());
    // The output is released with 256 sounds still waiting: they never play
    // (not 20 s late at the next start) and count as dropped too.
    clock.advance(20);
    idleCheck();
    EXPECT_EQ(engine.mixer().pendingCount(), 0u);
    EXPECT_EQ(log.lines, QStringList{"Dorvali audio: 2 blocks, 0 late, 0 underruns, 300 sounds dropped"});

    // A sound that never reached an output (it failed to open) is dropped,
    // not kept for whenever it comes back.
    device.failOpen = true;
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_EQ(engine.health().droppedSounds, 301u);
    EXPECT_EQ(engine.mixer().pendingCount(), 0u);
    device.failOpen = false;
    clock.advance(SoundEngine::retryDelay(1)); // tried again once its pause is over
    play(classic, KeyKind::key, 0, false, 0);
    device.pull(8);
    clock.advance(20);
    idleCheck();
    // The stretch began with the start that failed: its line tells of the
    // sound lost then.
    EXPECT_EQ(log.lines.last(), "Dorvali audio: 1 blocks, 0 late, 0 underruns, 1 sounds dropped");
}

TEST_F(SoundEngineTest, LostDeviceIsReopenedByTheNextSound)
{
    play(classic, KeyKind::key, 0, false, 0);
    device.loseDevice();
    EXPECT_FALSE(engine.isRunning());
    play(classic, KeyKind::key, 0, false, 0);
    EXPECT_EQ(device.closes, 1);
    EXPECT_EQ(device.opens, 2);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(SoundEngineTest, VolumeIsKeptAsGivenAndClampedForTheMixer)
{
    EXPECT_FLOAT_EQ(engine.volume(), 0.8f);
    EXPECT_FLOAT_EQ(engine.mixer().gain(), 0.8f);
    engine.setVolume(1.7);
    EXPECT_FLOAT_EQ(engine.volume(), 1.7f);
    EXPECT_FLOAT_EQ(engine.mixer().gain(), 1.0f);
    engine.setVolume(std::nan(""));
    EXPECT_FLOAT_EQ(engine.mixer().gain(), 0.0f);
    engine.setVolume(0.25);
    EXPECT_FLOAT_EQ(engine.mixer().gain(), 0.25f);
}

TEST_F(SoundEngineTest, OutputOpenedWhileMutedStartsSilent)
{
    engine.setVolume(0.0);
    play(classic, KeyKind::enter, 0, false, 0);
    ASSERT_TRUE(engine.isRunning());
    for (float v : device.pull(512))
        ASSERT_EQ(v, 0.0f);
}

TEST_F(SoundEngineTest, DroppedBankKeepsPlayingSoundsAlive)
{
    const Recipe mine = CustomSound{}.recipe();
    play(mine, KeyKind::key, 0, true, 0);
    std::weak_ptr<const std::vector<float>> playing = engine.voice(0).buffer;
    std::weak_ptr<const std::vector<float>> other = engine.bank(mine)->variations.at(KeyKind::space)[0];

    engine.removeBank(mine);
    EXPECT_EQ(engine.bank(mine), nullptr);
    EXPECT_TRUE(other.expired());
    EXPECT_FALSE(playing.expired());
    const auto out = device.pull(64);
    EXPECT_NE(out[2], 0.0f); // still sounding

    // Playing the recipe again asks for its bank anew.
    engine.play(mine, KeyKind::key, 0, false, 0);
    EXPECT_TRUE(engine.isPreparing(mine));
    engine.finishPreparations();
    EXPECT_NE(engine.bank(mine), nullptr);
}

} // namespace
