#include "core/sound/Keyboard.h"
#include "core/sound/SoundEngine.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeMixerClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "platform/linux/SdlAudioDevice.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace dorvali;

namespace {

// The engines here keep the mixer's clock still: a first sound that waits
// for a slow open (a sanitizer build, a busy machine) is not given up, which
// is not what these tests are about.

// A key: its bank ready, the event loop run after it (where the engine asks
// for the output to open) and what the output thread made of that.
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

std::vector<float> readFloats(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    std::vector<float> out(size_t(bytes.size()) / sizeof(float));
    if (!out.empty()) // an empty file, while the device has written nothing yet
        memcpy(out.data(), bytes.constData(), out.size() * sizeof(float));
    return out;
}

TEST(SdlOutput, MixerOutputReachesTheDeviceExactly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("out.raw");
    test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    test::ScopedEnv target("SDL_DISKAUDIOFILE", file.toUtf8());

    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    std::vector<float> sound;
    float left = 0, right = 0;
    {
        SdlAudioDevice device;
        SoundEngine engine(16, device, clock, log, random, &FakeMixerClock::now);
        engine.setVolume(0.5);
        const Recipe classic = Keyboard::named("classic").recipe;
        engine.ensureBank(classic);
        random.fractions = {0.0};
        engine.play(classic, KeyKind::key, 0, true, -0.5f);
        QCoreApplication::processEvents();
        engine.settleOutput();
        ASSERT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
        ASSERT_TRUE(engine.isRunning());
        sound = *engine.voice(0).buffer;
        Mixer::panGains(-0.5f, &left, &right);

        // The disk driver writes in real time, silence too while the device
        // is opened and started: wait until the sound and a few blocks after
        // it are in the file, wherever it starts.
        test::waitFor(
            [&] {
                const std::vector<float> sofar = readFloats(file);
                size_t first = 0;
                while (first < sofar.size() / 2 && sofar[2 * first] == 0.0f && sofar[2 * first + 1] == 0.0f)
                    ++first;
                return first < sofar.size() / 2
                       && sofar.size() / 2 >= first + sound.size() + 16 * SdlAudioDevice::blockFrames;
            },
            30000);
        idlePause(engine, clock);
        EXPECT_FALSE(device.isOpen());
    }

    const std::vector<float> out = readFloats(file);
    ASSERT_GT(out.size(), sound.size() * 2);
    size_t start = 0;
    while (start < out.size() / 2 && out[2 * start] == 0.0f && out[2 * start + 1] == 0.0f)
        ++start;
    ASSERT_LT(start + sound.size(), out.size() / 2) << "the sound did not come out whole";
    EXPECT_EQ(start % SdlAudioDevice::blockFrames, 0u); // a sound starts with a block

    // The gain glides from 0.8 to 0.5 over the first block; after that it is steady.
    for (size_t i = 0; i < sound.size(); ++i) {
        const float *frame = &out[2 * (start + i)];
        ASSERT_TRUE(std::isfinite(frame[0]) && std::isfinite(frame[1]));
        if (start + i < SdlAudioDevice::blockFrames)
            continue;
        ASSERT_EQ(frame[0], std::clamp(sound[i] * left * 0.5f, -1.0f, 1.0f)) << i;
        ASSERT_EQ(frame[1], std::clamp(sound[i] * right * 0.5f, -1.0f, 1.0f)) << i;
    }
    for (size_t i = start + sound.size(); i < out.size() / 2; ++i)
        ASSERT_EQ(out[2 * i], 0.0f) << "after the sound, frame " << i;
}

int countThreads(const QByteArray &prefix);

// Threads of this process whose name starts with `prefix`, once that count
// has settled at `expected` (a new thread names itself a moment after it starts).
int threadsNamed(const QByteArray &prefix, int expected)
{
    int n = -1;
    test::waitFor([&] { return (n = countThreads(prefix)) == expected; }, 10000);
    return n;
}

int countThreads(const QByteArray &prefix)
{
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(t + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith(prefix))
            ++n;
    }
    return n;
}

TEST(SdlOutput, NoAudioThreadRunsWhileIdle)
{
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    SdlAudioDevice device;
    SoundEngine engine(16, device, clock, log, random, &FakeMixerClock::now);
    const Recipe classic = Keyboard::named("classic").recipe;
    EXPECT_EQ(threadsNamed("SDLAudio", 0), 0);
    playKey(engine, classic);
    ASSERT_TRUE(engine.isRunning());
    EXPECT_EQ(threadsNamed("SDLAudio", 1), 1);

    idlePause(engine, clock);
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(threadsNamed("SDLAudio", 0), 0);

    playKey(engine, classic);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(threadsNamed("SDLAudio", 1), 1);
}

TEST(SdlOutput, OpeningLeavesTheTerminationSignalsAlone)
{
    test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    test::ScopedEnv handlers("SDL_NO_SIGNAL_HANDLERS", QByteArray());
    struct sigaction before[2], after[2];
    sigaction(SIGTERM, nullptr, &before[0]);
    sigaction(SIGINT, nullptr, &before[1]);
    {
        SdlAudioDevice device;
        QString error;
        ASSERT_TRUE(device.open([](float *out, int frames) { std::fill(out, out + 2 * frames, 0.0f); }, &error))
            << error.toStdString();
        sigaction(SIGTERM, nullptr, &after[0]);
        sigaction(SIGINT, nullptr, &after[1]);
    }
    EXPECT_EQ(after[0].sa_handler, before[0].sa_handler);
    EXPECT_EQ(after[1].sa_handler, before[1].sa_handler);
}

TEST(SdlOutput, OutputThatCannotOpenIsLoggedAndRetried)
{
    test::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    SdlAudioDevice device;
    SoundEngine engine(16, device, clock, log, random, &FakeMixerClock::now);
    const Recipe classic = Keyboard::named("classic").recipe;

    playKey(engine, classic);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith("Dorvali audio failed to start: "));
    EXPECT_GT(log.lines[0].size(), QString("Dorvali audio failed to start: ").size());
    EXPECT_FALSE(engine.isRunning());

    // Tried again after a pause, logged once per outage.
    clock.advance(SoundEngine::retryDelay(1));
    playKey(engine, classic);
    EXPECT_EQ(log.lines.size(), 1);

    // Once an output exists the next sound after the pause plays.
    test::ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
    clock.advance(SoundEngine::retryDelay(2));
    playKey(engine, classic);
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(engine.isRunning());
}

TEST(SdlOutput, OutputLostWhileRunningIsReopenedByTheNextSound)
{
    test::TempXdg xdg;
    test::ScopedEnv driver("SDL_AUDIODRIVER", "pulseaudio");
    auto server = std::make_unique<test::PrivatePulse>();
    if (!server->ok())
        GTEST_FAIL() << "no private sound server (`make deps` installs what tools/debian-packages.txt lists)";

    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    SdlAudioDevice device;
    SoundEngine engine(16, device, clock, log, random, &FakeMixerClock::now);
    const Recipe classic = Keyboard::named("classic").recipe;
    playKey(engine, classic);
    ASSERT_TRUE(engine.isRunning()) << log.lines.join('\n').toStdString();

    // The sound server goes away under the running output.
    server.reset();
    test::waitFor([&] { return device.isLost(); }, 30000);
    ASSERT_TRUE(device.isLost());
    EXPECT_FALSE(engine.isRunning());

    // It comes back; the next sound opens the output again.
    server = std::make_unique<test::PrivatePulse>();
    ASSERT_TRUE(server->ok());
    playKey(engine, classic);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_FALSE(device.isLost());
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
}

TEST(SdlOutput, SoundServerRestartedWhileIdleIsFoundByTheNextSound)
{
    test::TempXdg xdg;
    test::ScopedEnv driver("SDL_AUDIODRIVER", "pulseaudio");
    auto server = std::make_unique<test::PrivatePulse>();
    if (!server->ok())
        GTEST_FAIL() << "no private sound server (`make deps` installs what tools/debian-packages.txt lists)";

    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    SdlAudioDevice device;
    SoundEngine engine(16, device, clock, log, random, &FakeMixerClock::now);
    const Recipe classic = Keyboard::named("classic").recipe;
    playKey(engine, classic);
    ASSERT_TRUE(engine.isRunning()) << log.lines.join('\n').toStdString();
    idlePause(engine, clock);
    ASSERT_FALSE(device.isOpen());

    // The server restarts while nothing is open; the next sound plays at once.
    server.reset();
    server = std::make_unique<test::PrivatePulse>();
    ASSERT_TRUE(server->ok());
    playKey(engine, classic);
    EXPECT_TRUE(engine.isRunning());
    // Only the first episode's health, no failure.
    EXPECT_TRUE(log.lines.filter("failed").isEmpty()) << log.lines.join('\n').toStdString();
}

} // namespace
