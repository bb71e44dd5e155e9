/*
 * Launches a real script through the shell and reads back how it was called, then checks what the
 * window controller does when a relaunch works or fails. The first test passes its results through
 * a file named in an environment variable. The second uses lambdas for relaunching and quitting,
 * so it starts no process.
 */
#include "OnboardingFixture.h"
#include "WaitFor.h"
#include "onboarding/OnboardingWindowController.h"
#include "platform/Relauncher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace dorvali;
using namespace dorvali::test;

// A program path full of shell syntax reaches the new program as one word.
TEST(OnboardingRelaunch, HostilePathArrivesAsOneArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("started-as"));
    const QString marker = dir.filePath(QStringLiteral("pwned"));
    const QString hostile = QStringLiteral("it's \"my\" app; touch %1 $(touch %1)\nnext line").arg(marker);
    // A file name cannot hold a slash, so those of the marker path become underscores and the
    // whole text stays one folder name. The replace works on a copy because it changes its string
    // in place.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QString(hostile).replace(QLatin1Char('/'), QLatin1Char('_'))));
    const QString program =
        dir.filePath(QString(hostile).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral("/dorvali"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s|%d' \"$0\" \"$#\" > \"$ONBOARDING_RELAUNCH_OUT\"\n");
    // Closing flushes the script before the launch, and Linux refuses to run a file still open for
    // writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("ONBOARDING_RELAUNCH_OUT", out.toLocal8Bit());

    ASSERT_TRUE(relaunchViaShell(program));
    // The shell creates the file before printf fills it: wait for its whole line.
    dorvali::test::waitFor([&] {
        QFile written(out);
        return written.open(QIODevice::ReadOnly) && written.readAll().contains('|');
    }, 10000);
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(result.readAll()), program + QStringLiteral("|0"));
    EXPECT_FALSE(QFile::exists(marker));
    qunsetenv("ONBOARDING_RELAUNCH_OUT");
}

TEST_F(OnboardingTest, RelaunchQuitsOnlyWhenTheNewProgramStarted)
{
    makeModel();
    struct Case {
        bool started;
        int quits;
        bool logged;
    };
    for (const Case c : {Case{true, 1, false}, Case{false, 0, true}}) {
        // Both rounds share this log: without the clear, a line from one round could count in the
        // next.
        fakes.log.lines.clear();
        int quits = 0;
        OnboardingServices s;
        s.clock = &fakes.clock;
        s.random = &fakes.random;
        s.log = &fakes.log;
        s.relaunch = [&] { return c.started; };
        s.terminate = [&] { ++quits; };
        OnboardingWindowController controller(*model, s);
        controller.relaunchApp();
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(fakes.log.lines.contains(QStringLiteral("Dorvali: relaunch failed")), c.logged);
    }
}
