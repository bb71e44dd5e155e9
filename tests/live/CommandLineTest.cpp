// The program's arguments, as a user first tries them: help and version
// answer and leave without a display; a mistake is said in one short message.
#include "TestEnvironment.h"
#include "shell/CommandLine.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {

struct Case {
    QStringList args;
    int exitCode;
    const char *out; // expected in standard output ("" for none)
    const char *err; // expected in standard error ("" for none)
};

} // namespace

// Run with the X platform and no display at all: anything that opened the
// window system (or started the program) would abort or hang instead.
TEST(CommandLine, AnswersWithoutADisplayAndExitCodes)
{
    const QList<Case> cases{
        {{"--help"}, 0, "Usage: dorvali [options]", ""},
        {{"-h"}, 0, "-v, --version", ""},
        {{"--version"}, 0, "dorvali " DORVALI_VERSION "\n", ""},
        {{"-v"}, 0, "dorvali " DORVALI_VERSION "\n", ""},
        {{"--bogus"}, 2, "", "dorvali: unknown option '--bogus'"},
        {{"-x"}, 2, "", "Try 'dorvali --help'"},
        {{"stray"}, 2, "", "unexpected argument 'stray'"},
        {{"--bogus", "--help"}, 2, "", "unknown option"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir config, runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DORVALI_BINARY), c.args);
        ASSERT_TRUE(p.waitForStarted(10000));
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(3000);
            FAIL() << "still running: the arguments were ignored";
        }
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode) << err.toStdString();
        if (*c.out)
            EXPECT_TRUE(out.contains(QString::fromUtf8(c.out))) << out.toStdString();
        else
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        if (*c.err) {
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << err.toStdString();
            EXPECT_LE(err.count(QLatin1Char('\n')), 2) << "a short message, not the help";
        } else {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        }
        // Nothing of the program's own was started or written.
        EXPECT_TRUE(QDir(config.path()).isEmpty());
    }
}

// Qt's own options still reach QApplication, with their values.
TEST(CommandLine, LeavesQtsOwnOptionsToQt)
{
    for (const QStringList &args :
         {QStringList{}, QStringList{"-platform", "offscreen"}, QStringList{"--platform=offscreen"},
          QStringList{"-session", "1234abcd", "-reverse"}, QStringList{"-display", ":7"}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(parseCommandLine(args).action, CommandLine::Action::run);
    }
    // A value-taking option at the end lacks its value.
    EXPECT_EQ(parseCommandLine({"-session"}).exitCode, 2);
}
