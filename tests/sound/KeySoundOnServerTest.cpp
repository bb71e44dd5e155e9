// Every key's sound whole on the sound servers users have: the sound engine on
// the sound-server output against a private PulseAudio and a private PipeWire
// (its pulse server), each with a null sink whose monitor is recorded by a
// client that asks for more latency than the output, so that the sink runs at
// the output's own, as on a desktop where nothing else plays.
#include "core/sound/Keyboard.h"
#include "core/sound/SoundEngine.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "platform/linux/PulseAudioDevice.h"
#include "KeySounds.h"
#include "MonitorRecorder.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <random>

using namespace dorvali;

namespace {

float loudest(const SoundBuffer &b)
{
    float p = 0;
    for (float s : *b)
        p = std::max(p, std::abs(s));
    return p;
}

void sleepMs(int ms)
{
    QThread::msleep(ms);
    QCoreApplication::processEvents();
}

template <typename Server>
void everyKeySoundWhole()
{
    test::TempXdg xdg;
    Server server;
    ASSERT_TRUE(server.ok()) << "the private sound server did not start";
    test::MonitorRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "cannot record the null sink's monitor";
    ASSERT_TRUE(test::waitFor([&] { return recorder.latestTime() > 0; }, 5000));

    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    PulseAudioDevice device;
    SoundEngine engine(16, device, clock, log, random);
    const Recipe classic = Keyboard::named("classic").recipe;
    engine.ensureBank(classic);
    // The output up before the first key, so that no key waits for its open.
    engine.start();
    engine.settleOutput();
    ASSERT_TRUE(engine.isRunning()) << log.lines.join("\n").toStdString();
    sleepMs(500);

    std::vector<test::KeySound> keys;
    const auto key = [&] {
        const int voice = engine.nextVoice();
        test::KeySound k;
        k.sentAt = test::MonitorRecorder::now();
        engine.play(classic, KeyKind::key, int(keys.size()), false, 0);
        QCoreApplication::processEvents(); // where the engine asks for the output to start
        k.wholePeak = loudest(engine.voice(voice).buffer) * engine.volume() * std::cos(float(M_PI) / 4);
        keys.push_back(k);
    };
    // Keys at every phase of the server's period, then the first key after
    // each of two idle pauses (the stream corked and played again).
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> jitter(0, 40);
    for (int i = 0; i < 60; ++i) {
        key();
        sleepMs(90 + jitter(gen));
    }
    for (int pause = 0; pause < 2; ++pause) {
        clock.advance(SoundEngine::idleSeconds);
        engine.runIdleCheck();
        engine.settleOutput();
        sleepMs(700);
        key();
        sleepMs(300);
        engine.settleOutput();
    }
    sleepMs(300);
    clock.advance(SoundEngine::idleSeconds);
    engine.runIdleCheck();
    engine.settleOutput();

    const test::KeySoundCount count = test::judge(recorder, keys);
    QString detail;
    for (size_t i = 0; i < keys.size(); ++i) {
        const test::KeySound &k = keys[i];
        if (!k.heard || k.peak < 0.9f * k.wholePeak || k.peak > 1.1f * k.wholePeak)
            detail += QStringLiteral("key %1: %2, peak %3 of %4\n")
                          .arg(i)
                          .arg(k.heard ? QStringLiteral("heard after %1 ms").arg(k.heardMs, 0, 'f', 1)
                                       : QStringLiteral("missing"))
                          .arg(k.peak)
                          .arg(k.wholePeak);
    }
    EXPECT_EQ(count.cut, 0) << detail.toStdString();
    EXPECT_EQ(count.missing, 0) << detail.toStdString();
    EXPECT_EQ(count.loud, 0) << detail.toStdString();
    EXPECT_EQ(count.whole, int(keys.size()));
    // The health line of each stretch tells what was lost: here nothing.
    const QStringList health = log.lines.filter(QStringLiteral("Dorvali audio: "));
    ASSERT_EQ(health.size(), 3) << log.lines.join("\n").toStdString();
    uint64_t dropped = 0;
    for (const QString &line : health)
        dropped += line.section(QLatin1String(", "), 3, 3).section(QLatin1Char(' '), 0, 0).toULongLong();
    EXPECT_EQ(dropped, uint64_t(count.missing)) << health.join("\n").toStdString();
    EXPECT_EQ(engine.health().droppedSounds, uint64_t(count.missing));
}

TEST(KeySoundOnServer, EveryKeySoundIsWholeOnPulseAudio)
{
    everyKeySoundWhole<test::PrivatePulse>();
}

TEST(KeySoundOnServer, EveryKeySoundIsWholeOnPipeWire)
{
    everyKeySoundWhole<test::PrivatePipeWire>();
}

} // namespace
