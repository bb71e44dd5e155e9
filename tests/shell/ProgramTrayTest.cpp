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

namespace {

QString activeWindow()
{
    const QString id = programOutput(QStringLiteral("xdotool"), {"getactivewindow"});
    return id.isEmpty() ? id : QString::number(id.toULongLong());
}

} // namespace

// With a window manager: "Settings…" from the popover opens the window in the
// middle of the popover's screen, with the keyboard; asked for again while it
// is minimised or behind another window, it comes back in front with the
// keyboard. Ctrl+W and Escape close it.
TEST(Program, SettingsOpenCentredAndComeToTheFront)
{
    QTemporaryDir config, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("SDL_NO_SIGNAL_HANDLERS"), QStringLiteral("1"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));

    WindowManager wm;
    ASSERT_TRUE(wm.ok()) << "openbox did not start (`make deps` installs it)";
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype",
                                            "request", "--height", "24", "--SetDockType", "true",
                                            "--SetPartialStrut", "true", "--transparent", "false"});
    ASSERT_TRUE(trayer.waitForStarted());
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(DORVALI_BINARY), {});
    ASSERT_TRUE(program.waitForStarted());
    // The first run's welcome window is the other window of this desktop.
    XdotoolWindow welcome;
    ASSERT_TRUE(waitFor([&] {
        return !(welcome = firstVisibleWindow({"--name", "^Welcome to Dorvali$"}, 101)).id.isEmpty();
    }, 20000));
    QRect icon;
    ASSERT_TRUE(waitFor([&] { return (icon = trayerWindow()).isValid(); }));
    QTest::qWait(800);
    icon = trayerWindow();

    auto openSettingsFromPopover = [&] {
        programOutput(QStringLiteral("xdotool"), {"mousemove", QString::number(icon.center().x()),
                                                  QString::number(icon.center().y()), "click", "1"});
        if (!waitFor([&] { return windowNamed(QStringLiteral("Dorvali")).isValid(); }))
            return false;
        QTest::qWait(300);
        programOutput(QStringLiteral("xdotool"), {"key", "ctrl+comma"});
        return true;
    };
    auto settingsWindow = [] { return firstVisibleWindow({"--name", "^Dorvali Settings$"}, 101); };

    // Opens centred on the screen (1280 x 800 less the 24-pixel panel).
    ASSERT_TRUE(openSettingsFromPopover());
    XdotoolWindow settings;
    ASSERT_TRUE(waitFor([&] { return !(settings = settingsWindow()).id.isEmpty(); }, 10000));
    QTest::qWait(500);
    settings = settingsWindow();
    const QPoint centre = settings.geometry.center();
    EXPECT_NEAR(centre.x(), 640, 24) << centre.x() << "," << centre.y();
    EXPECT_NEAR(centre.y(), 24 + (800 - 24) / 2, 40) << centre.x() << "," << centre.y();
    EXPECT_TRUE(waitFor([&] { return activeWindow() == settings.id; }, 5000));

    // Behind the welcome window, then minimised: "Settings…" brings it back.
    for (const char *away : {"behind", "minimised"}) {
        SCOPED_TRACE(away);
        // The popover raises the window once more 0.15 s after opening it; a
        // window sent away before that comes straight back.
        spin(1000);
        if (QLatin1String(away) == QLatin1String("behind"))
            programOutput(QStringLiteral("xdotool"), {"windowactivate", "--sync", welcome.id});
        else
            programOutput(QStringLiteral("xdotool"), {"windowminimize", "--sync", settings.id});
        // (A window manager on a busy machine takes its time to move the focus.)
        ASSERT_TRUE(waitFor([&] { return activeWindow() != settings.id; }, 15000));
        ASSERT_TRUE(openSettingsFromPopover());
        EXPECT_TRUE(waitFor([&] { return activeWindow() == settings.id; }, 15000))
            << "active: " << activeWindow().toStdString();
        // (The window manager animates a window back from minimised: the
        // place is read once it has arrived.)
        XdotoolWindow again;
        waitFor([&] {
            again = settingsWindow();
            return again.geometry.topLeft() == settings.geometry.topLeft();
        }, 3000);
        EXPECT_EQ(again.id, settings.id);
        EXPECT_EQ(again.geometry.topLeft(), settings.geometry.topLeft()) << "it stays where it was";
    }

    // Ctrl+W closes it; opened again, so does Escape.
    programOutput(QStringLiteral("xdotool"), {"key", "ctrl+w"});
    EXPECT_TRUE(waitFor([&] { return settingsWindow().id.isEmpty(); }, 5000));
    ASSERT_TRUE(openSettingsFromPopover());
    ASSERT_TRUE(waitFor([&] { return activeWindow() == settingsWindow().id; }, 10000));
    programOutput(QStringLiteral("xdotool"), {"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return settingsWindow().id.isEmpty(); }, 5000));

    program.terminate();
    program.waitForFinished(10000);
    trayer.terminate();
    trayer.waitForFinished(3000);
}
