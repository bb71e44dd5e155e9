#include "InputTestSupport.h"
#include "TestEnvironment.h"
#include "platform/linux/PulseMicrophoneProbe.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace dorvali;
using dorvali::test::waitFor;

namespace {

// A folder standing in for /proc/asound with the given substream states.
void addSubstream(const QTemporaryDir &root, const QString &relative, const char *state)
{
    QDir(root.path()).mkpath(relative);
    QFile f(QDir(root.path()).filePath(relative + QStringLiteral("/status")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(state);
}

} // namespace

TEST(MicrophoneProbe, ReadsCaptureStreamsUnderProcAsound)
{
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, const char *>> substreams;
        bool inUse;
    };
    const Case cases[] = {
        {"no sound card", {}, false},
        {"capture closed", {{"card0/pcm0c/sub0", "closed\n"}}, false},
        {"capture prepared", {{"card0/pcm0c/sub0", "state: PREPARED\nowner_pid   : 42\n"}}, false},
        {"capture running", {{"card0/pcm0c/sub0", "state: RUNNING\nowner_pid   : 42\n"}}, true},
        {"playback running only", {{"card0/pcm0p/sub0", "state: RUNNING\n"}}, false},
        {"second card's second substream",
         {{"card0/pcm0c/sub0", "closed\n"}, {"card1/pcm2c/sub1", "state: RUNNING\n"}}, true},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        for (auto [path, state] : c.substreams)
            addSubstream(root, QString::fromLatin1(path), state);
        EXPECT_EQ(PulseMicrophoneProbe::captureRunning(root.path()), c.inUse) << c.what;
        PulseMicrophoneProbe probe({root.path(), false, 100});
        EXPECT_EQ(probe.isMicrophoneInUse(), c.inUse) << c.what;
    }
    PulseMicrophoneProbe missing({QStringLiteral("/nonexistent/asound"), false, 100});
    EXPECT_FALSE(missing.isMicrophoneInUse());
}

TEST(MicrophoneProbe, NoSoundServerCountsAsNotInUse)
{
    const QByteArray old = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    QTemporaryDir emptyProc;
    PulseMicrophoneProbe probe({emptyProc.path(), true, 200});
    EXPECT_FALSE(probe.isMicrophoneInUse());
    EXPECT_FALSE(probe.isMicrophoneInUse());
    if (old.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", old);
}

TEST(MicrophoneProbe, TheCardLevelCheckServesOnlyWhenNoSoundServerAnswers)
{
    // A card whose capture stream runs, as a sound server holding it open leaves it.
    QTemporaryDir proc;
    addSubstream(proc, QStringLiteral("card0/pcm0c/sub0"), "state: RUNNING\n");
    {
        const QByteArray old = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
        PulseMicrophoneProbe probe({proc.path(), true, 200});
        EXPECT_TRUE(waitFor([&] { return probe.isMicrophoneInUse(); })) << "no sound server: the card decides";
        if (old.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", old);
    }
    test::TempXdg xdg;
    test::PrivatePulse pulse;
    ASSERT_TRUE(pulse.ok()) << "PulseAudio did not start";
    PulseMicrophoneProbe probe({proc.path(), true, 2000});
    EXPECT_FALSE(probe.isMicrophoneInUse()) << "nothing known yet";
    test::spin(500);
    EXPECT_FALSE(probe.isMicrophoneInUse()) << "the server's default input is idle";
}

// A sound server that takes the connection and never says a word holds up
// no call: until its time to answer is out nothing is known (not in use),
// then it counts as no server and the card decides.
TEST(MicrophoneProbe, ASoundServerThatNeverAnswersHoldsUpNoCall)
{
    const struct {
        const char *what;
        bool cardRecording;
    } cases[] = {{"nothing records from the card", false}, {"a capture stream runs on the card", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::SilentSoundServer server;
        ASSERT_TRUE(server.ok());
        QTemporaryDir proc;
        if (c.cardRecording)
            addSubstream(proc, QStringLiteral("card0/pcm0c/sub0"), "state: RUNNING\n");
        QElapsedTimer ending;
        {
            PulseMicrophoneProbe probe({proc.path(), true, 250});
            // Calls as the heartbeat makes them, only closer together.
            std::vector<bool> answers;
            qint64 slowestNs = 0;
            QElapsedTimer run;
            run.start();
            while (run.elapsed() < 1000) {
                QElapsedTimer call;
                call.start();
                answers.push_back(probe.isMicrophoneInUse());
                slowestNs = std::max(slowestNs, call.nsecsElapsed());
                test::spin(20);
            }
            EXPECT_LT(double(slowestNs) / 1e6, 50.0) << "a call waited for the sound server (ms)";
            EXPECT_FALSE(answers.front()) << "nothing is known at the first call";
            EXPECT_EQ(answers.back(), c.cardRecording) << "past its time to answer the card decides";
            EXPECT_TRUE(waitFor([&] { return server.connections() >= 1; })) << "the server was never asked";
            ending.start();
        }
        EXPECT_LT(ending.elapsed(), 1000) << "ending the probe waited for the sound server";
    }
}

TEST(MicrophoneProbe, FollowsARecordingOnTheSoundServersDefaultInput)
{
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
        GTEST_FAIL() << "pactl and parec are needed (`make deps` installs what tools/debian-packages.txt lists)";
    test::TempXdg xdg;
    test::PrivatePulse pulse;
    if (!pulse.ok())
        GTEST_FAIL() << "PulseAudio did not start (`make deps` installs what tools/debian-packages.txt lists)";
    QTemporaryDir emptyProc;
    PulseMicrophoneProbe probe({emptyProc.path(), true, 2000});

    auto record = [](const QString &device) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("parec"), {QStringLiteral("-d"), device, QStringLiteral("--raw")});
        p->setStandardOutputFile(QProcess::nullDevice());
        EXPECT_TRUE(p->waitForStarted(3000));
        return p;
    };
    auto stop = [](std::unique_ptr<QProcess> &p) {
        p->terminate();
        if (!p->waitForFinished(3000))
            p->kill();
        p->waitForFinished(1000);
    };

    // The monitor of the output is the default input here: recording it is no microphone.
    EXPECT_FALSE(probe.isMicrophoneInUse());
    auto monitorRecorder = record(QStringLiteral("nullsink.monitor"));
    test::spin(700);
    EXPECT_FALSE(probe.isMicrophoneInUse());
    stop(monitorRecorder);

    ASSERT_EQ(test::runProgram(QStringLiteral("pactl"), {QStringLiteral("load-module"),
                                                         QStringLiteral("module-null-source"),
                                                         QStringLiteral("source_name=mic")}),
              0);
    ASSERT_EQ(test::runProgram(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), QStringLiteral("mic")}),
              0);
    EXPECT_TRUE(waitFor([&] { return !probe.isMicrophoneInUse(); }));
    auto micRecorder = record(QStringLiteral("mic"));
    EXPECT_TRUE(waitFor([&] { return probe.isMicrophoneInUse(); }, 8000));
    stop(micRecorder);
    EXPECT_TRUE(waitFor([&] { return !probe.isMicrophoneInUse(); }, 8000));
}
