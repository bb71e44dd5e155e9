#include "core/sound/Keyboard.h"
#include "core/sound/SoundEngine.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeMixerClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "platform/linux/LinuxAudioDevice.h"
#include "platform/linux/PulseAudioDevice.h"
#include "MonitorRecorder.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <memory>

using namespace dorvali;

namespace {

// The engines here keep the mixer's clock still: a first sound that waits
// for a slow open (a sanitizer build, a busy machine) is not given up, which
// is not what these tests are about.

// A key, the event loop after it (where the engine asks for the output to
// start) and what the output thread made of that.
void playKey(SoundEngine &engine, const Recipe &recipe)
{
    engine.ensureBank(recipe);
    engine.play(recipe, KeyKind::key, 0, false, 0);
    QCoreApplication::processEvents();
    engine.settleOutput();
}

// The idle check 20 s after the last sound, and what the output thread made of it.
void idlePause(SoundEngine &engine, FakeClock &clock)
{
    clock.advance(SoundEngine::idleSeconds);
    engine.runIdleCheck();
    engine.settleOutput();
}

QString failures(const FakeLogSink &log) { return log.lines.filter("failed").join('\n'); }

// Streams that play into the private server, or -1 when it cannot be asked.
int sinkInputs()
{
    QByteArray out;
    if (test::runProgram(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                                   QStringLiteral("sink-inputs")},
                         5000, &out)
        != 0)
        return -1;
    return int(out.trimmed().isEmpty() ? 0 : out.trimmed().split('\n').size());
}

struct Case {
    const char *name;
    bool cork;
    bool keepConnection;
};
const Case idleModes[] = {{"stream released when idle", false, true},
                          {"corked when idle", true, false},
                          {"everything released when idle", false, false}};

PulseAudioDevice::Options idleOptions(const Case &c)
{
    PulseAudioDevice::Options options;
    options.corkWhenIdle = c.cork;
    options.keepConnectionWhenIdle = c.keepConnection;
    return options;
}

TEST(PulseOutput, KeySoundIsWrittenAtTheServersReadPosition)
{
    test::TempXdg xdg;
    test::PrivatePulse server;
    ASSERT_TRUE(server.ok()) << "no private sound server";
    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    PulseAudioDevice device;
    SoundEngine engine(16, device, clock, log, random, &FakeMixerClock::now);
    const Recipe classic = Keyboard::named("classic").recipe;

    playKey(engine, classic);
    ASSERT_TRUE(engine.isRunning()) << failures(log).toStdString();
    // The key's sound leaves the ring by the rewrite, not behind the queue,
    // and the server places it where it was asked to.
    ASSERT_TRUE(test::waitFor([&] { return engine.mixer().pendingCount() == 0; }, 5000));
    for (int i = 0; i < 20; ++i) {
        engine.play(classic, KeyKind::key, i, false, 0);
        ASSERT_TRUE(test::waitFor([&] { return engine.mixer().pendingCount() == 0; }, 5000));
    }
    EXPECT_TRUE(test::waitFor([&] { return engine.health().blocks > 20; }, 5000));
    EXPECT_TRUE(device.rewriting());
    EXPECT_TRUE(failures(log).isEmpty()) << failures(log).toStdString();
}

TEST(PulseOutput, AKeyIsHeardOnTheServerWithAndWithoutTheRewrite)
{
    // A server that does not take the rewrite where it is asked to gets plain
    // filling: forced here, the key must still reach the sink.
    const struct {
        const char *name;
        bool rewrite;
    } modes[] = {{"rewritten at the read position", true}, {"plain filling", false}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.name);
        test::TempXdg xdg;
        test::PrivatePulse server;
        ASSERT_TRUE(server.ok()) << "no private sound server";
        test::MonitorRecorder recorder;
        ASSERT_TRUE(recorder.start()) << "cannot record the null sink's monitor";
        ASSERT_TRUE(test::waitFor([&] { return recorder.latestTime() > 0; }, 5000));
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        PulseAudioDevice::Options options;
        options.rewrite = m.rewrite;
        PulseAudioDevice device(options);
        SoundEngine engine(16, device, clock, log, random, &FakeMixerClock::now);

        playKey(engine, Keyboard::named("classic").recipe);
        ASSERT_TRUE(engine.isRunning()) << failures(log).toStdString();
        EXPECT_EQ(device.rewriting(), m.rewrite);
        EXPECT_TRUE(test::waitFor([&] { return engine.mixer().pendingCount() == 0; }, 5000));
        EXPECT_TRUE(test::waitFor([&] { return recorder.lastSoundTime() > 0; }, 5000))
            << "the key was not heard on the sink";
        EXPECT_EQ(device.rewriting(), m.rewrite);
    }
}

// The engine's mixer as the output pulls it, with the loudest sample it
// rendered.
struct PeakSource final : AudioSource {
    void render(float *out, int frames, bool takeSounds) override
    {
        mixer->render(out, frames, takeSounds);
        float p = peak.load(std::memory_order_relaxed);
        for (int i = 0; i < 2 * frames; ++i)
            p = std::max(p, std::abs(out[i]));
        peak.store(p, std::memory_order_relaxed);
    }
    int64_t frame() const override { return mixer->frame(); }
    int64_t rewind(int64_t to) override { return mixer->rewind(to); }
    bool hasNewSounds() const override { return mixer->hasNewSounds(); }
    void restart() override { mixer->restart(); }

    AudioSource *mixer = nullptr;
    std::atomic<float> peak{0};
};

// The sound server's output, opened on a PeakSource around what it is given.
class PeakDevice final : public AudioDevice {
public:
    explicit PeakDevice(PulseAudioDevice::Options options = {}) : pulse(options) {}
    PeakSource source;
    PulseAudioDevice pulse;

    bool open(RenderCallback, QString *) override { return false; }
    bool open(AudioSource &mixer, QString *error) override
    {
        source.mixer = &mixer;
        return pulse.open(source, error);
    }
    bool isOpen() const override { return pulse.isOpen(); }
    void start() override { pulse.start(); }
    void pause() override { pulse.pause(); }
    bool isRunning() const override { return pulse.isRunning(); }
    bool isLost() const override { return pulse.isLost(); }
    void close() override { pulse.close(); }
    void soundQueued() override { pulse.soundQueued(); }
    bool staysOpenWhilePaused() const override { return pulse.staysOpenWhilePaused(); }
};

// The sound engine on a new output of a private sound server, idle in mode
// `c`, with fake time, log and chance.
template <typename Device>
struct EngineOnServer {
    // The mixer's clock stands still: a first sound that waits for a slow
    // open is not given up here.
    explicit EngineOnServer(const Case &c)
        : device(idleOptions(c)), engine(16, device, clock, log, random, &FakeMixerClock::now)
    {
    }
    test::TempXdg xdg;
    std::unique_ptr<test::PrivatePulse> server = std::make_unique<test::PrivatePulse>();
    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    Device device;
    SoundEngine engine;
    const Recipe classic = Keyboard::named("classic").recipe;
};

TEST(PulseOutput, AVolumeSetDuringTheIdlePauseHoldsFromTheFirstSoundAfterIt)
{
    // The stream after the pause is a new one, or a corked one whose queue
    // is written anew: its first block must not glide from the volume the
    // last one ended with.
    for (const Case &c : idleModes) {
        SCOPED_TRACE(c.name);
        EngineOnServer<PeakDevice> rig(c);
        auto &[xdg, server, clock, log, random, device, engine, classic] = rig;
        ASSERT_TRUE(server->ok()) << "no private sound server";
        playKey(engine, classic);
        ASSERT_TRUE(engine.isRunning()) << failures(log).toStdString();
        ASSERT_TRUE(test::waitFor([&] { return device.source.peak.load() > 0.01f; }, 5000));

        idlePause(engine, clock);
        ASSERT_EQ(device.isOpen(), c.cork || c.keepConnection);
        engine.setVolume(0);
        device.source.peak = 0;
        playKey(engine, classic);
        ASSERT_TRUE(engine.isRunning()) << failures(log).toStdString();
        ASSERT_TRUE(test::waitFor([&] { return engine.mixer().pendingCount() == 0; }, 5000));
        EXPECT_EQ(device.source.peak.load(), 0.0f);
    }
}

TEST(PulseOutput, ServerGoneWhileRunningIsFoundAgainByTheNextSound)
{
    for (const Case &c : idleModes) {
        SCOPED_TRACE(c.name);
        EngineOnServer<PulseAudioDevice> rig(c);
        auto &[xdg, server, clock, log, random, device, engine, classic] = rig;
        ASSERT_TRUE(server->ok()) << "no private sound server";
        playKey(engine, classic);
        ASSERT_TRUE(engine.isRunning()) << failures(log).toStdString();

        server.reset();
        ASSERT_TRUE(test::waitFor([&] { return device.isLost(); }, 5000));
        EXPECT_FALSE(engine.isRunning());
        // While it is gone the output is tried again after a pause, and the
        // log hears of it once.
        playKey(engine, classic);
        playKey(engine, classic);
        clock.advance(SoundEngine::retryDelay(1));
        playKey(engine, classic);
        EXPECT_EQ(log.lines.filter("failed").size(), 1);
        EXPECT_FALSE(engine.isRunning());

        server = std::make_unique<test::PrivatePulse>();
        ASSERT_TRUE(server->ok());
        clock.advance(SoundEngine::retryDelay(2));
        playKey(engine, classic);
        EXPECT_TRUE(engine.isRunning());
        EXPECT_FALSE(device.isLost());
    }
}

TEST(PulseOutput, IdlePauseAndAServerRestartedMeanwhile)
{
    for (const Case &c : idleModes) {
        SCOPED_TRACE(c.name);
        EngineOnServer<PulseAudioDevice> rig(c);
        auto &[xdg, server, clock, log, random, device, engine, classic] = rig;
        ASSERT_TRUE(server->ok()) << "no private sound server";
        playKey(engine, classic);
        ASSERT_TRUE(engine.isRunning());
        idlePause(engine, clock);
        EXPECT_FALSE(engine.isRunning());
        EXPECT_EQ(device.isOpen(), c.cork || c.keepConnection); // still connected, or released
        // Only a corked stream stays with the server over the pause.
        EXPECT_EQ(sinkInputs(), c.cork ? 1 : 0);
        ASSERT_EQ(log.lines.filter("Dorvali audio: ").size(), 1);

        // Paused and started again: the key's sound is taken at once.
        playKey(engine, classic);
        EXPECT_TRUE(engine.isRunning());
        EXPECT_TRUE(test::waitFor([&] { return engine.mixer().pendingCount() == 0; }, 5000));
        EXPECT_EQ(sinkInputs(), 1);
        idlePause(engine, clock);

        // The server restarts during the pause; the next key plays.
        server.reset();
        server = std::make_unique<test::PrivatePulse>();
        ASSERT_TRUE(server->ok());
        if (c.cork) {
            ASSERT_TRUE(test::waitFor([&] { return device.isLost(); }, 5000));
        }
        playKey(engine, classic);
        EXPECT_TRUE(engine.isRunning()) << failures(log).toStdString();
        EXPECT_TRUE(failures(log).isEmpty()) << failures(log).toStdString();
    }
}

// Keys on the main thread, one event-loop turn each, as the program takes
// them; how long they took in all, in milliseconds.
qint64 keysTurnsMs(SoundEngine &engine, const Recipe &recipe, int keys)
{
    engine.ensureBank(recipe);
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < keys; ++i) {
        engine.play(recipe, KeyKind::key, i, false, 0);
        QCoreApplication::processEvents();
    }
    return elapsed.elapsed();
}

// A sound server that takes the connection and never answers: keys do not
// wait for it (the old way, each key waited 2 s, or a minute where SDL was
// tried next), the output is tried again only after a pause, and SDL, which
// would wait for the same server without a limit, is not tried at all.
TEST(PulseOutput, AServerThatNeverAnswersHoldsUpNoKey)
{
    const struct {
        const char *name;
        LinuxAudioDevice::Choice choice;
    } choices[] = {{"forced to the server", LinuxAudioDevice::Choice::pulse},
                   {"chosen by what answers", LinuxAudioDevice::Choice::automatic}};
    for (const auto &c : choices) {
        SCOPED_TRACE(c.name);
        test::TempXdg xdg;
        test::SilentSoundServer server;
        ASSERT_TRUE(server.ok());
        // Were SDL tried, its silent driver would open at once.
        test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        const Recipe classic = Keyboard::named("classic").recipe;
        QElapsedTimer lifetime;
        {
            LinuxAudioDevice device(c.choice);
            SoundEngine engine(16, device, clock, log, random, &FakeMixerClock::now);
            const qint64 ms = keysTurnsMs(engine, classic, 20);
            // Bounded far above what 20 keys cost on a busy machine, below
            // the 2 s the server is given to answer.
            EXPECT_LT(ms, 1500) << "20 keys took " << ms << " ms: they waited for the sound server";
            EXPECT_EQ(engine.nextVoice(), 20 % 16);

            engine.settleOutput();
            EXPECT_FALSE(engine.isRunning());
            EXPECT_EQ(device.active(), nullptr) << "played through another output after the server timed out";
            EXPECT_EQ(log.lines.filter("Dorvali audio failed to start: ").size(), 1) << log.lines.join('\n').toStdString();
            EXPECT_EQ(server.connections(), 1) << "the output was tried again before its pause was over";

            // After the pause the next key tries again, and the engine goes
            // without waiting for that try to end.
            clock.advance(SoundEngine::retryDelay(1));
            keysTurnsMs(engine, classic, 1);
            ASSERT_TRUE(test::waitFor([&] { return server.connections() == 2; }, 10000));
            lifetime.start();
        }
        EXPECT_LT(lifetime.elapsed(), 1500) << "the engine waited for the sound server as it went";
    }
}

// DORVALI_AUDIO_IDLE=stream and =release give up the stream (and the
// connection) over the idle pause; the first key after it must not wait for
// a server that stopped answering meanwhile. Corked, the output needs no
// answer to play again.
TEST(PulseOutput, AServerThatStopsAnsweringDuringTheIdlePauseHoldsUpNoKey)
{
    for (const Case &c : idleModes) {
        SCOPED_TRACE(c.name);
        EngineOnServer<PulseAudioDevice> rig(c);
        auto &[xdg, server, clock, log, random, device, engine, classic] = rig;
        ASSERT_TRUE(server->ok()) << "no private sound server";
        playKey(engine, classic);
        ASSERT_TRUE(engine.isRunning()) << failures(log).toStdString();
        idlePause(engine, clock);

        server->freeze();
        const qint64 ms = keysTurnsMs(engine, classic, 10);
        EXPECT_LT(ms, 1500) << "10 keys took " << ms << " ms: they waited for the sound server";
        engine.settleOutput();
        // Given up stream or connection: the new one timed out. Corked: it
        // was let go, and plays as soon as the server does.
        EXPECT_EQ(engine.isRunning(), c.cork);

        // It answers again: the output plays once its pause is over.
        server->thaw();
        clock.advance(SoundEngine::retryDelay(1));
        playKey(engine, classic);
        EXPECT_TRUE(test::waitFor([&] { return engine.isRunning(); }, 5000)) << failures(log).toStdString();
    }
}

TEST(PulseOutput, TheOutputIsChosenByTheEnvironmentAndWhatAnswers)
{
    const struct {
        const char *forced;
        const char *sdlDriver;
        LinuxAudioDevice::Choice choice;
    } cases[] = {
        {nullptr, nullptr, LinuxAudioDevice::Choice::automatic},
        {nullptr, "pulseaudio", LinuxAudioDevice::Choice::automatic},
        {nullptr, "dummy", LinuxAudioDevice::Choice::sdl}, // `make test`: silent
        {nullptr, "disk", LinuxAudioDevice::Choice::sdl},
        {"pulse", "dummy", LinuxAudioDevice::Choice::pulse}, // a test that wants the server
        {"sdl", nullptr, LinuxAudioDevice::Choice::sdl},
    };
    for (const auto &c : cases) {
        test::ScopedEnv forced("DORVALI_AUDIO_OUTPUT", c.forced ? QByteArray(c.forced) : QByteArray());
        test::ScopedEnv driver("SDL_AUDIODRIVER", c.sdlDriver ? QByteArray(c.sdlDriver) : QByteArray());
        EXPECT_EQ(LinuxAudioDevice::choiceFromEnvironment(), c.choice)
            << (c.forced ? c.forced : "-") << " " << (c.sdlDriver ? c.sdlDriver : "-");
    }

    // No server answers: SDL plays (here its silent driver).
    test::TempXdg xdg;
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    {
        test::ScopedEnv nowhere("PULSE_SERVER", "unix:/nonexistent/dorvali-test");
        LinuxAudioDevice device(LinuxAudioDevice::Choice::automatic);
        QString error;
        ASSERT_TRUE(device.open([](float *out, int n) { std::fill(out, out + 2 * n, 0.0f); }, &error))
            << error.toStdString();
        EXPECT_FALSE(device.usesPulse());
        device.close();
        // Forced to the server that is not there: a clear failure.
        LinuxAudioDevice forced(LinuxAudioDevice::Choice::pulse);
        EXPECT_FALSE(forced.open([](float *out, int n) { std::fill(out, out + 2 * n, 0.0f); }, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // A server answers: straight to it.
    test::PrivatePulse server;
    ASSERT_TRUE(server.ok());
    LinuxAudioDevice device(LinuxAudioDevice::Choice::automatic);
    QString error;
    ASSERT_TRUE(device.open([](float *out, int n) { std::fill(out, out + 2 * n, 0.0f); }, &error));
    EXPECT_TRUE(device.usesPulse());
}

} // namespace
