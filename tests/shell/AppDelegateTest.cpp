/*
 * Runs the application delegate on fake services and checks what it does at launch, on model
 * changes, when settings are opened and at shutdown. Each delegate test prepares the fakes and the
 * hooks from shell() first, then builds the delegate and calls applicationDidFinishLaunching().
 * After that the model is changed or the delegate called, and the counters and lists kept by the
 * fakes are compared. The popover's placement is tested apart, as plain geometry without a
 * delegate.
 */
#include "ShellFixture.h"

#include "platform/ShutdownSignals.h"
#include "platform/Updater.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/fake/FakeHotkeyRegistry.h"
#include "shell/AppDelegate.h"
#include "shell/BrandTheme.h"
#include "shell/GlobalShortcuts.h"
#include "shell/PopoverWindow.h"
#include "shell/TrayController.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Records calls instead of showing a window. The panel flag is set by the first showPanel() and
// stays set after orderOut(): a hidden panel still exists, it is only out of sight.
struct FakeBuddyWindow final : BuddyWindow {
    bool panel = false;
    int shows = 0, hides = 0;
    QList<double> scales;
    QList<BuddyWindowOptions> options;
    bool hasPanel() const override { return panel; }
    void showPanel() override
    {
        panel = true;
        ++shows;
    }
    void orderOut() override { ++hides; }
    void applyScale(double scale, bool saveFrame, bool evenWhenUnchanged) override
    {
        // Checked inside the fake, so every scale change in these tests must ask to save the frame
        // and to apply even an unchanged scale.
        EXPECT_TRUE(saveFrame);
        EXPECT_TRUE(evenWhenUnchanged);
        scales.append(scale);
    }
    void setPanelOptions(int sharing, unsigned collection) override
    {
        options.append({sharing, collection});
    }
};

// Adds nothing: the test plays the signal by calling onShutdown itself.
struct FakeShutdown final : ShutdownSignals {};

} // namespace

class AppDelegateTest : public ::testing::Test {
protected:
    FakeShellServices fakes;
    // Borrowed: the hook hands the window to its caller, so this is null before the first window
    // is made and must not be used once its owner is gone.
    FakeBuddyWindow *buddy = nullptr;
    int windowsMade = 0;
    int onboardingShown = 0;
    int terminations = 0;

    // Gives a copy that a test may change before it builds the delegate. The hooks capture the
    // fixture, whose counters therefore add up over all delegates of one test.
    ShellServices shell()
    {
        ShellServices s;
        s.tray = false;
        s.makeBuddyWindow = [this](AppModel &) {
            ++windowsMade;
            auto w = std::make_unique<FakeBuddyWindow>();
            buddy = w.get();
            return w;
        };
        s.showOnboarding = [this](AppModel &) { ++onboardingShown; };
        return s;
    }
};

TEST_F(AppDelegateTest, ZubHiddenAtLaunchIsNotBuiltThenShownThroughTheHook)
{
    fakes.store.preset(QStringLiteral("showZub"), false);
    AppDelegate delegate(fakes.services(), shell());
    // A frame left from before launch: without a panel on screen, launching has to clear it.
    delegate.model().setZubFrame(QRectF(1, 2, 3, 4));
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(windowsMade, 1); // the controller always exists after launch
    ASSERT_NE(buddy, nullptr);
    EXPECT_FALSE(buddy->panel);
    EXPECT_FALSE(delegate.model().zubFrame().has_value());

    // Window options while no panel exists change nothing.
    delegate.model().setHideOverFullScreen(true);
    EXPECT_TRUE(buddy->options.isEmpty());

    // The panel comes from the window made at launch, so the count of windows stays at 1.
    delegate.model().setShowZub(true);
    EXPECT_EQ(buddy->shows, 1);
    delegate.model().setZubScale(1.25);
    // Exactly one entry: showing the panel must not have applied a scale by itself.
    EXPECT_EQ(buddy->scales, QList<double>{1.25});
    EXPECT_EQ(windowsMade, 1);
}

TEST_F(AppDelegateTest, WindowOptionValues)
{
    AppDelegate delegate(fakes.services(), shell());
    // Turned on before launch this time, so the panel already exists when the options are changed.
    delegate.model().setShowZub(true);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(buddy->panel);
    struct Case {
        bool hideShare, hideFull;
        int sharing;
        unsigned collection;
    } cases[] = {{false, false, 1, 0x111}, {false, true, 1, 0x11}, {true, false, 0, 0x111},
                 {true, true, 0, 0x11}};
    // The two choices are independent: hiding from sharing takes the first value from 1 to 0,
    // hiding over full screen takes 0x100 out of the second. Only the last entry is compared,
    // because the state between the two setters may have been recorded as well.
    for (const Case &c : cases) {
        delegate.model().setHideInScreenShare(c.hideShare);
        delegate.model().setHideOverFullScreen(c.hideFull);
        ASSERT_FALSE(buddy->options.isEmpty());
        EXPECT_EQ(buddy->options.last(), (BuddyWindowOptions{c.sharing, c.collection}));
    }
    // Hiding orders the panel out and clears the published frame.
    delegate.model().setZubFrame(QRectF(0, 0, 10, 10));
    delegate.model().setShowZub(false);
    EXPECT_EQ(buddy->hides, 1);
    EXPECT_FALSE(delegate.model().zubFrame().has_value());
}

TEST_F(AppDelegateTest, OnboardingGate)
{
    struct Case {
        bool permission;
        // nullopt means the key was never stored, which must count as not onboarded. Only
        // permission together with a stored true skips onboarding.
        std::optional<bool> onboarded;
        int shown;
    } cases[] = {
        {true, true, 0}, {false, true, 1}, {true, std::nullopt, 1}, {true, false, 1}, {false, false, 1},
    };
    for (const Case &c : cases) {
        // Fresh services for each case, or the stored flag of one case would reach the next.
        FakeShellServices local;
        // Both ways of asking for the permission give the same answer, so the result does not hang
        // on which one is used.
        local.permission.preflightGranted = c.permission;
        local.permission.probeGranted = c.permission;
        if (c.onboarded)
            local.store.preset(QStringLiteral("onboarded"), *c.onboarded);
        onboardingShown = 0;
        AppDelegate delegate(local.services(), shell());
        delegate.model().setHasPermission(c.permission);
        delegate.applicationDidFinishLaunching();
        EXPECT_EQ(onboardingShown, c.shown) << c.permission;
    }
}

TEST_F(AppDelegateTest, ShortcutsAreRegisteredAtLaunch)
{
    FakeHotkeyRegistry registry(fakes.store);
    // Stored before the delegate exists; building the delegate must leave it unregistered and
    // launching must register it.
    const HotkeyCombo combo{1, HotkeyCombo::controlBit};
    registry.setCombination(shortcut::toggleSound, combo);
    ShellServices s = shell();
    s.hotkeys = &registry;
    AppDelegate delegate(fakes.services(), s);
    EXPECT_TRUE(registry.held.isEmpty());
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(registry.held, QList<HotkeyCombo>{combo});
}

TEST_F(AppDelegateTest, LightAppearanceWhateverTheDesktop)
{
    // Plays a dark desktop. The palette belongs to the whole application, so the delegate has to
    // replace it.
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    AppDelegate delegate(fakes.services(), shell());
    delegate.applicationDidFinishLaunching();
    // Lightness runs from 0 to 255: the dark palette, at 0 for the window and 255 for its text,
    // would fail both limits.
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 200);
    EXPECT_LT(QApplication::palette().color(QPalette::WindowText).lightness(), 80);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST_F(AppDelegateTest, TerminationSavesStatisticsOnce)
{
    FakeShutdown shutdown;
    ShellServices s = shell();
    s.shutdown = &shutdown;
    // Counts the request instead of ending the test program.
    s.terminate = [this] { ++terminations; };
    AppDelegate delegate(fakes.services(), s);
    delegate.applicationDidFinishLaunching();
    delegate.model().setTapsToday(42);
    // Cleared after the launch and the new tap count, so the writes found below come from the
    // shutdown.
    fakes.store.clearLog();
    // Launching must have installed the handler; the call below needs one.
    ASSERT_TRUE(shutdown.onShutdown);
    shutdown.onShutdown(15); // a terminate request ends the program the ordinary way
    EXPECT_EQ(terminations, 1);
    delegate.applicationWillTerminate();
    // The second call must not save again.
    delegate.applicationWillTerminate();
    EXPECT_EQ(delegate.statisticsSaves(), 1);
    EXPECT_FALSE(fakes.store.writes.isEmpty());
    EXPECT_GE(fakes.store.flushes, 1);
}

TEST_F(AppDelegateTest, SettingsWindowIsMadeOnceAndRaisedAfter)
{
    ShellServices services = shell();
    int built = 0;
    services.fillSettings = [&](AppModel &) -> QWidget * {
        ++built;
        auto *w = new QWidget(nullptr, Qt::Window);
        w->setWindowTitle(QStringLiteral("Dorvali Settings"));
        return w;
    };
    AppDelegate delegate(fakes.services(), services);
    delegate.applicationDidFinishLaunching();
    delegate.openSettings();
    QWidget *first = delegate.settingsWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->hide();
    delegate.openSettings();
    EXPECT_EQ(delegate.settingsWindow(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(built, 1);
    // The window was made without a parent, so the test deletes it.
    delete first;
}

TEST(PopoverPlacement, NextToTheIconAndOnScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize size(362, 500);
    // With the first anchor the centre is x 611, less half the width, 181, gives 430; the gap to
    // the icon is 4, so y is 24 + 4 = 28. Above the bottom panel it is 776 - 4 - 500 = 272. At the
    // right edge x stops at 1280 - 362 = 918. For the last anchor, below would end at 905 and
    // above would start at -104, so y becomes 0.
    struct Case {
        QRect anchor;
        QPoint expected;
    } cases[] = {
        {QRect(600, 0, 24, 24), QPoint(430, 28)},     // top panel: below, centred
        {QRect(600, 776, 24, 24), QPoint(430, 272)},  // bottom panel: above
        {QRect(1270, 0, 10, 24), QPoint(918, 28)},    // right edge: pulled in
        {QRect(0, 776, 24, 24), QPoint(0, 272)},      // left edge
        {QRect(500, 400, 1, 1), QPoint(319, 0)},      // too tall for either side: kept on screen
    };
    for (const Case &c : cases)
        EXPECT_EQ(PopoverWindow::placement(c.anchor, size, screen), c.expected);
}

// Settings opens centred on the screen the popover was last shown on, and an
// open window stays where it is. Run once more on a desktop of two offscreen
// screens (see CMakeLists.txt).
TEST_F(AppDelegateTest, SettingsOpenCentredOnThePopoversScreen)
{
    QList<QScreen *> screens = QGuiApplication::screens();
    // With the variable set, a missing second screen fails the test instead of quietly trying just
    // one.
    if (qEnvironmentVariableIsSet("DORVALI_TEST_TWO_SCREENS")) {
        ASSERT_EQ(screens.size(), 2) << "the platform did not give two screens";
    }
    std::reverse(screens.begin(), screens.end()); // the second screen first
    ShellServices services = shell();
    // shell() leaves the tray off, but the popover is reached through it.
    services.tray = true;
    services.fillSettings = [&](AppModel &) -> QWidget * {
        auto *w = new QWidget(nullptr, Qt::Window);
        w->setFixedSize(320, 240); // smaller than any screen it is tried on
        return w;
    };
    AppDelegate delegate(fakes.services(), services);
    delegate.applicationDidFinishLaunching();
    ASSERT_NE(delegate.tray(), nullptr);
    for (QScreen *screen : std::as_const(screens)) {
        SCOPED_TRACE(screen->name().toStdString());
        const QRect area = screen->availableGeometry();
        PopoverWindow *popover = delegate.tray()->popover();
        popover->showNear(QRect(area.right() - 100, area.top(), 24, 24));
        // Dismissed before settings are opened: the screen has to be remembered, not read from a
        // visible popover.
        popover->dismiss();
        delegate.openSettings();
        QWidget *settings = delegate.settingsWindow();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->screen(), screen);
        // Its frame is centred: the inside may sit a frame's width off.
        EXPECT_LE((settings->geometry().center() - area.center()).manhattanLength(), 6)
            << settings->geometry().center().x() << "," << settings->geometry().center().y();
        // Moved by the user and asked for again while open: it stays.
        settings->move(settings->pos() + QPoint(40, 30));
        // The move is 70 by the same measure, far beyond the tolerance, so centring the open
        // window again could not go unnoticed.
        const QPoint moved = settings->pos();
        delegate.openSettings();
        EXPECT_EQ(settings->pos(), moved);
        // Hidden, so that the next round opens the same window anew and has to centre it on the
        // other screen.
        settings->hide();
    }
    delete delegate.settingsWindow();
}
