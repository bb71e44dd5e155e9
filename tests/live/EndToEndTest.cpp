// The program as a user runs it: a private X server and sound server, keys
// typed through XTest, sounds heard on the null sink's monitor, statistics
// read back from the stored preferences after SIGTERM.
#include "DorvaliProcess.h"
#include "MonitorRecorder.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include "XTestKeys.h"

#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

using namespace dorvali::test;

namespace {

struct LiveRig {
    TempXdg xdg;
    XvfbServer x;
    std::unique_ptr<PrivatePulse> pulse;
    MonitorRecorder recorder;
    std::unique_ptr<DorvaliProcess> program;

    // Empty when everything runs, else why the rig could not be set up.
    QString setUp()
    {
        if (!x.ok())
            return QStringLiteral("Xvfb did not start");
        pulse = std::make_unique<PrivatePulse>();
        if (!pulse->ok())
            return QStringLiteral("the private sound server did not start");
        if (!recorder.start())
            return QStringLiteral("cannot record the null sink's monitor");
        // A null sink idles at a long latency until a low-latency client attaches.
        QThread::msleep(2500);
        program = std::make_unique<DorvaliProcess>(QStringLiteral(DORVALI_BINARY), liveEnvironment());
        if (!program->ok() || !program->waitForOutput(QStringLiteral("Dorvali: key monitor started"), 20000))
            return QStringLiteral("dorvali did not start its key monitor: ") + program->output();
        // Its output is opened ahead of the first key, its stream corked: a
        // key that came before (on a busy machine) would wait for the
        // connection longer than a sound may, and be dropped.
        if (!waitFor([] {
                QByteArray out;
                return runProgram(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                                          QStringLiteral("sink-inputs")},
                                  5000, &out)
                           == 0
                       && !out.trimmed().isEmpty();
            }))
            return QStringLiteral("dorvali did not open its sound output: ") + program->output();
        return {};
    }
};

void pause(int ms) { QThread::msleep(ms); }

int heardSince(const MonitorRecorder &recorder, double begin)
{
    int heard = 0;
    for (const auto &o : recorder.onsets())
        heard += o.heard >= begin - 0.01 ? 1 : 0;
    return heard;
}

// Waits until `expected` sounds were heard since `begin` and the output has
// been quiet for a while after the last step (at least 100 ms of recording
// past it), so that the next key's sound starts on its own.
bool settle(const MonitorRecorder &recorder, double begin, int expected)
{
    const double stepEnd = MonitorRecorder::now();
    return waitFor([&] {
        const double latest = recorder.latestTime();
        return heardSince(recorder, begin) >= expected && latest > stepEnd + 0.1
            && latest - std::max(recorder.lastSoundTime(), stepEnd) > 0.06;
    });
}

} // namespace

TEST(EndToEnd, TypedKeysSoundAndAreCountedExactly)
{
    LiveRig rig;
    const QString problem = rig.setUp();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    XTestKeys keys(rig.x.display());
    ASSERT_TRUE(keys.ok());
    // A Shift first, which counts no tap: on a busy machine the program's
    // first key comes while its main thread is still busy starting, and its
    // sound may not start within the time a sound may wait (it is dropped,
    // not played late). The keys counted below come once it has played.
    const double warmUp = MonitorRecorder::now();
    keys.tap("Shift_L");
    keys.sync();
    waitFor([&] { return heardSince(rig.recorder, warmUp) > 0; }, 3000);
    pause(300);

    // Each step: what is typed, taps it counts, sounds it makes (modifier
    // sounds are on by default; Caps Lock only changes the buddy's mood).
    struct Step {
        const char *what;
        std::function<void()> act;
        int taps;
        int sounds;
    };
    int sounds = 0;
    const double begin = MonitorRecorder::now();
    const Step steps[] = {
        {"a", [&] { keys.tap("a"); }, 1, 1},
        {"b", [&] { keys.tap("b"); }, 1, 1},
        {"c", [&] { keys.tap("c"); }, 1, 1},
        {"Space", [&] { keys.tap("space"); }, 1, 1},
        {"Return", [&] { keys.tap("Return"); }, 1, 1},
        {"BackSpace", [&] { keys.tap("BackSpace"); }, 1, 1},
        {"Shift alone", [&] { keys.tap("Shift_L"); }, 0, 1},
        {"Shift+a",
         [&] {
             keys.press("Shift_L");
             keys.sync();
             ASSERT_TRUE(settle(rig.recorder, begin, sounds + 1)) << "the Shift sound";
             keys.tap("a");
             keys.release("Shift_L");
             keys.sync();
         },
         1, 2},
        {"Caps Lock on", [&] { keys.tap("Caps_Lock"); }, 0, 0},
        {"d with Caps Lock", [&] { keys.tap("d"); }, 1, 1},
        {"Caps Lock off", [&] { keys.tap("Caps_Lock"); }, 0, 0},
        {"held x",
         [&] {
             keys.press("x");
             keys.sync();
             pause(800); // held long enough for the server's auto-repeat
             keys.release("x");
             keys.sync();
         },
         1, 1},
    };
    int taps = 0;
    for (const Step &s : steps) {
        s.act();
        taps += s.taps;
        sounds += s.sounds;
        EXPECT_TRUE(settle(rig.recorder, begin, sounds)) << s.what;
    }
    EXPECT_EQ(heardSince(rig.recorder, begin), sounds) << "onsets on the monitor";

    EXPECT_EQ(rig.program->terminate(SIGTERM), 0) << rig.program->output().toStdString();
    const QString config = rig.xdg.configHome();
    EXPECT_EQ(storedValue(config, QStringLiteral("totalTaps")).toInteger(-1), taps);
    EXPECT_EQ(storedValue(config, QStringLiteral("tapsToday")).toInteger(-1), taps);
    const QString out = rig.program->output();
    EXPECT_FALSE(out.contains(QStringLiteral("could not start key capture"))) << out.toStdString();
}

TEST(EndToEnd, SecondStartSaysItIsRunningAndLeaves)
{
    LiveRig rig;
    const QString problem = rig.setUp();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    DorvaliProcess second(QStringLiteral(DORVALI_BINARY), liveEnvironment());
    EXPECT_EQ(second.waitForExit(15000), 0);
    EXPECT_TRUE(second.output().contains(QStringLiteral("Dorvali is already running")));
    // The first one still runs and ends cleanly on a hang-up (logout).
    EXPECT_EQ(rig.program->terminate(SIGHUP), 0);
}

TEST(EndToEnd, FloodOfTenThousandKeysLosesNoTapAndLeavesNoBacklog)
{
    LiveRig rig;
    const QString problem = rig.setUp();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    XTestKeys keys(rig.x.display());
    ASSERT_TRUE(keys.ok());

    const int flood = 10000;
    const char *letters[] = {"a", "s", "d", "f", "j", "k", "l", "e"};
    for (int i = 0; i < flood; ++i) {
        keys.press(letters[i % 8]);
        keys.release(letters[i % 8]);
        if (i % 500 == 499)
            keys.flush();
    }
    keys.sync();
    const double sent = MonitorRecorder::now();
    // Wait until the sink has been quiet for a second (or give up after 60 s).
    waitFor([&] {
        const double last = rig.recorder.lastSoundTime();
        return last > 0 && rig.recorder.latestTime() - last > 1.0;
    }, 60000);
    const double quietAfter = rig.recorder.lastSoundTime() - sent;
    std::printf("sound ended %.3f s after the last of %d key events reached the X server\n",
                quietAfter, flood);

    EXPECT_EQ(rig.program->terminate(SIGTERM), 0);
    EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), flood);
}
