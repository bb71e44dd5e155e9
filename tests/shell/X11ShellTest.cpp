#include "WaitFor.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"

#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/linux/LocalSocketInstance.h"
#include "platform/linux/X11HotkeyRegistry.h"
#include "shell/AppDelegate.h"
#include "shell/GlobalShortcuts.h"
#include "shell/MenuBarIcon.h"
#include "shell/MenuView.h"
#include "shell/PopoverWindow.h"
#include "shell/TrayController.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QPainter>
#include <QImage>

using namespace dorvali;
using dorvali::test::waitFor;
using namespace dorvali::test;

namespace {

int xdotool(const QStringList &args)
{
    return runProgram(QStringLiteral("xdotool"), args, 10000);
}

// S with Ctrl and Alt.
const HotkeyCombo kCtrlAltS{1, HotkeyCombo::controlBit | HotkeyCombo::optionBit};

} // namespace

TEST(X11Hotkeys, ShortcutFiresOnReleaseOncePerPress)
{
    MemoryPreferencesStore store;
    FakeLogSink log;
    X11HotkeyRegistry registry(store, &log);
    ASSERT_TRUE(registry.isConnected());
    int fired = 0;
    registry.setCombination(shortcut::toggleSound, kCtrlAltS);
    registry.onKeyUp(shortcut::toggleSound, [&] { ++fired; });
    ASSERT_TRUE(registry.isActive(shortcut::toggleSound));

    ASSERT_EQ(xdotool({"keydown", "ctrl+alt+s"}), 0);
    QTest::qWait(300);
    EXPECT_EQ(fired, 0); // not on press
    ASSERT_EQ(xdotool({"keyup", "s"}), 0);
    xdotool({"keyup", "ctrl+alt"});
    ASSERT_TRUE(waitFor([&] { return fired == 1; }));

    // With Caps Lock on it still works.
    xdotool({"key", "Caps_Lock"});
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    ASSERT_TRUE(waitFor([&] { return fired == 2; }));
    xdotool({"key", "Caps_Lock"});
    QTest::qWait(200);
    EXPECT_EQ(fired, 2);

    // Another combination is not taken.
    xdotool({"key", "ctrl+alt+d"});
    QTest::qWait(300);
    EXPECT_EQ(fired, 2);
}

TEST(X11Hotkeys, CombinationHeldByAnotherProgramIsLoggedAndLeftAlone)
{
    MemoryPreferencesStore storeA, storeB;
    FakeLogSink logA, logB;
    X11HotkeyRegistry first(storeA, &logA);
    int firstFired = 0;
    first.setCombination(shortcut::toggleZub, kCtrlAltS);
    first.onKeyUp(shortcut::toggleZub, [&] { ++firstFired; });
    ASSERT_TRUE(first.isActive(shortcut::toggleZub));

    X11HotkeyRegistry second(storeB, &logB); // its own connection: another client
    second.setCombination(shortcut::toggleZub, kCtrlAltS);
    second.onKeyUp(shortcut::toggleZub, [] {});
    EXPECT_FALSE(second.isActive(shortcut::toggleZub));
    ASSERT_FALSE(logB.lines.isEmpty());
    EXPECT_TRUE(logB.lines.last().contains(QStringLiteral("held by another program")));

    xdotool({"key", "ctrl+alt+s"});
    ASSERT_TRUE(waitFor([&] { return firstFired == 1; }));
}

TEST(X11Hotkeys, ReleaseReadWhileAnotherShortcutIsTakenStillFires)
{
    MemoryPreferencesStore store;
    X11HotkeyRegistry registry(store);
    int fired = 0;
    registry.setCombination(shortcut::toggleSound, kCtrlAltS);
    registry.onKeyUp(shortcut::toggleSound, [&] { ++fired; });
    ASSERT_TRUE(registry.isActive(shortcut::toggleSound));

    // The press and release wait on the connection; taking another shortcut
    // before the event loop runs reads them off it along with the reply.
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    registry.onKeyUp(shortcut::toggleFocus, [] {});
    registry.setCombination(shortcut::toggleFocus,
                            HotkeyCombo{2, HotkeyCombo::controlBit | HotkeyCombo::optionBit});
    EXPECT_TRUE(waitFor([&] { return fired == 1; }, 3000));
}

class X11ShellTest : public ShellModelTest {};

TEST_F(X11ShellTest, GlobalShortcutTogglesSounds)
{
    AppModel &m = make();
    X11HotkeyRegistry registry(fakes.store, &fakes.log);
    registry.setCombination(shortcut::toggleSound, kCtrlAltS);
    registerGlobalShortcuts(registry, m);
    m.setEnabled(true);
    xdotool({"key", "ctrl+alt+s"});
    ASSERT_TRUE(waitFor([&] { return !m.enabled(); }));
    xdotool({"key", "ctrl+alt+s"});
    ASSERT_TRUE(waitFor([&] { return m.enabled(); }));
}

TEST(X11Tray, ClickOnTheTrayIconOpensThePopoverNextToIt)
{
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"),
                 {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                  "--SetDockType", "true", "--expand", "true", "--transparent", "false"});
    ASSERT_TRUE(trayer.waitForStarted());
    ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

    FakeShellServices fakes;
    ShellServices shell;
    AppDelegate delegate(fakes.services(), shell);
    delegate.applicationDidFinishLaunching();
    TrayController *tray = delegate.tray();
    ASSERT_NE(tray, nullptr);
    const bool placed = waitFor([&] { return !tray->icon()->geometry().isEmpty(); });
    ASSERT_TRUE(placed) << tray->icon()->isVisible() << " "
                        << tray->icon()->geometry().width() << "x" << tray->icon()->geometry().height();
    // The tray host embeds the icon at its origin first, then moves it into
    // the panel at the top right.
    ASSERT_TRUE(waitFor([&] { return tray->icon()->geometry().left() > 0; }))
        << tray->icon()->geometry().left();
    QTest::qWait(300); // and lets it settle there
    const QRect icon = tray->icon()->geometry();
    int activations = 0;
    QObject::connect(tray->icon(), &QSystemTrayIcon::activated, [&] { ++activations; });

    const QPoint c = icon.center();
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return tray->popoverOpen(); }))
        << activations << " icon " << icon.x() << "," << icon.y() << " " << icon.width() << "x"
        << icon.height();
    const QRect pop = tray->popover()->frameGeometry();
    EXPECT_GE(pop.top(), icon.bottom()); // under the icon of a top panel
    EXPECT_LE(pop.top() - icon.bottom(), 12);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(pop));
    EXPECT_LE(std::abs(pop.center().x() - icon.center().x()),
              std::max(0, pop.center().x() - (1280 - pop.width() / 2)) + pop.width() / 2);

    // A click outside closes it; Escape too.
    xdotool({"mousemove", "200", "700", "click", "1"});
    ASSERT_TRUE(waitFor([&] { return !tray->popoverOpen(); }));
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return tray->popoverOpen(); }));
    QTest::qWait(200);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !tray->popoverOpen(); }));

    // A second click on the icon closes the open popover and leaves it closed.
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return tray->popoverOpen(); }));
    QTest::qWait(300);
    const int before = activations;
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return !tray->popoverOpen(); }));
    QTest::qWait(600); // whatever the click still delivers has arrived by now
    EXPECT_FALSE(tray->popoverOpen()) << "activations since: " << activations - before;

    tray->icon()->hide();
    trayer.terminate();
    trayer.waitForFinished(3000);
}

TEST(X11Tray, SecondStartOpensTheRunningInstancesPopover)
{
    QTemporaryDir runtime;
    LocalSocketInstance instance(runtime.path());
    ASSERT_TRUE(instance.claim(QByteArray()));
    FakeShellServices fakes;
    ShellServices shell;
    shell.instance = &instance;
    AppDelegate delegate(fakes.services(), shell); // no tray host here
    delegate.applicationDidFinishLaunching();
    ASSERT_NE(delegate.tray(), nullptr);
    EXPECT_FALSE(delegate.tray()->popoverOpen());

    // A second program start finds the instance taken and asks it to open.
    QProcess second;
    second.start(QStringLiteral(SHELL_SECOND_START), {runtime.path()});
    ASSERT_TRUE(waitFor([&] { return delegate.tray()->popoverOpen(); }));
    ASSERT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 3); // it did not become the instance
    delegate.tray()->closePopover();
}

// Pictures of the popover in its main states, for people to look at.
TEST(X11Screenshots, PopoverStates)
{
    AppDelegate::forceLightAppearance(); // as the program looks
    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    struct State {
        const char *file;
        std::function<void(AppModel &, FakeShellServices &)> set;
    } states[] = {
        {"popover-sounds-on.png", [](AppModel &m, FakeShellServices &) {
             m.setEnabled(true);
         }},
        {"popover-sounds-off.png", [](AppModel &m, FakeShellServices &) {
             m.setEnabled(false);
         }},
        {"popover-focus-running.png", [](AppModel &m, FakeShellServices &f) {
             m.setFocus(FocusSession{FocusSession::Phase::focus, f.clock.now().addSecs(1140), 25});
             m.setFocusLabel(QStringLiteral("19:00"));
             m.setQuietReason(QStringLiteral("Softer while you focus"));
         }},
        {"popover-permission-missing.png", [](AppModel &m, FakeShellServices &) {
             m.setHasPermission(false);
         }},
    };
    for (const State &s : states) {
        FakeShellServices fakes;
        AppModel model(fakes.services());
        model.setHasPermission(true);
        model.setTotalTaps(5200);
        model.setTapsToday(1234);
        model.setKeyboardID(model.allKeyboards().at(1).id);
        s.set(model, fakes);
        PopoverWindow popover(model);
        bool painted = false;
        QObject::connect(&popover, &PopoverWindow::painted, [&] { painted = true; });
        popover.showNear(QRect(900, 0, 24, 24));
        ASSERT_TRUE(waitFor([&] { return painted; }));
        QTest::qWait(100);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(popover.winId());
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + QLatin1String(s.file)));
        popover.close();
    }
}

// The tray icon on a light and on a dark panel, enabled and dimmed.
TEST(X11Screenshots, TrayIconOnLightAndDarkPanels)
{
    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    const QImage icon = menuBarIconAsset(22, 4);
    QImage sheet(4 * 32 * 4, 32 * 4, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(4);
    QPainter p(&sheet);
    const QColor panels[] = {QColor(240, 240, 240), QColor(240, 240, 240), QColor(40, 40, 44),
                             QColor(40, 40, 44)};
    for (int i = 0; i < 4; ++i) {
        p.fillRect(QRectF(i * 32, 0, 32, 32), panels[i]);
        p.setOpacity(i % 2 ? 0.45 : 1.0);
        p.drawImage(QPointF(i * 32 + 5, 5), icon);
        p.setOpacity(1);
    }
    p.end();
    EXPECT_TRUE(sheet.save(dir + QStringLiteral("/tray-icon.png")));
}
