#include "WaitFor.h"
#include "TestEnvironment.h"
#include "XdotoolWindows.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace dorvali::test;

// The built program on the private X server of this test run, with a tray host.
namespace {

// Geometry of the first visible window whose name matches exactly.
QRect windowNamed(const QString &name)
{
    return firstVisibleWindow({QStringLiteral("--name"), QStringLiteral("^%1$").arg(name)}, 101).geometry;
}

QRect trayerWindow()
{
    return firstVisibleWindow({QStringLiteral("--class"), QStringLiteral("trayer")}, 16).geometry;
}

} // namespace

TEST(Program, TrayClickSecondStartAndQuit)
{
    QTemporaryDir config, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("SDL_NO_SIGNAL_HANDLERS"), QStringLiteral("1"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));

    QProcess trayer;
    trayer.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype",
                                            "request", "--height", "24", "--SetDockType", "true",
                                            "--transparent", "false"});
    ASSERT_TRUE(trayer.waitForStarted());

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(DORVALI_BINARY), {});
    ASSERT_TRUE(program.waitForStarted());

    // The icon sits in the tray host; a click on it opens the popover under it.
    QRect icon;
    ASSERT_TRUE(waitFor([&] { return (icon = trayerWindow()).isValid(); }));
    QTest::qWait(800);
    icon = trayerWindow();
    programOutput(QStringLiteral("xdotool"), {"mousemove", QString::number(icon.center().x()),
                                    QString::number(icon.center().y()), "click", "1"});
    QRect popover;
    ASSERT_TRUE(waitFor([&] { return (popover = windowNamed(QStringLiteral("Dorvali"))).isValid(); }));
    EXPECT_GE(popover.top(), icon.bottom() - 2);
    EXPECT_LE(popover.top(), icon.bottom() + 16);
    EXPECT_GE(popover.left(), 0);
    EXPECT_LE(popover.right(), 1279);

    // Escape closes it.
    programOutput(QStringLiteral("xdotool"), {"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !windowNamed(QStringLiteral("Dorvali")).isValid(); }));

    // A second start opens the running one's popover and leaves.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(DORVALI_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("already running"));
    ASSERT_TRUE(waitFor([&] { return windowNamed(QStringLiteral("Dorvali")).isValid(); }));
    programOutput(QStringLiteral("xdotool"), {"key", "Escape"});

    // Terminating saves the statistics on the way out.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    bool statsSaved = false;
    for (const QFileInfo &f : QDir(config.path() + QStringLiteral("/dorvali")).entryInfoList(QDir::Files)) {
        QFile file(f.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("\"tapsDay\""))
            statsSaved = true;
    }
    EXPECT_TRUE(statsSaved);

    trayer.terminate();
    trayer.waitForFinished(3000);
}
