// Tab through the settings window: every control the keyboard reaches, on
// every page, shows the brand's focus ring (its pixels change strongly all
// the way round when it takes the focus).
#include "FocusWalk.h"
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "core/model/AppRule.h"
#include "formkit/FormKit.h"
#include "platform/Updater.h"
#include "platform/fake/FakeAppCatalog.h"
#include "platform/fake/FakeHotkeyRegistry.h"
#include "settings/GeneralPage.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"
#include "settings/SoundChoices.h"
#include "stats/StatsTabs.h"

#include <QApplication>
#include <QSet>
#include <QTabBar>
#include <QTest>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class SettingsFocusTest : public SettingsTest {
protected:
    // Every page with everything it can show: the update checks, the
    // shortcut recorders, a per-app rule.
    Updater updater{QString(), QStringLiteral("0")};
    FakeHotkeyRegistry hotkeys{fakes.store};
    FakeAppCatalog apps;
    std::unique_ptr<SettingsWindow> open()
    {
        return showSettings({model.get(), &updater, &hotkeys, &apps, makeStatsPage, makeAwardsPage});
    }
};

// What a page shows now.
QSet<QWidget *> shownWidgets(QWidget *page)
{
    QSet<QWidget *> shown;
    for (QWidget *w : page->findChildren<QWidget *>())
        if (w->isVisibleTo(page->window()))
            shown.insert(w);
    return shown;
}

} // namespace

// The window as it opens: the first Tab shows where the keyboard is.
TEST_F(SettingsFocusTest, TheFirstTabAfterOpeningShowsTheRing)
{
    make();
    auto window = open();
    const QList<FocusStop> first = walkTab(window.get(), 1);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(faintStops(first), "");
    EXPECT_TRUE(saveScreenshots(window.get(), QStringLiteral("focus-first-tab")));
}

// Every page in turn, Tab all the way round from the tab row; the editor of
// "Mine", a missing permission and a running focus timer bring their rows.
TEST_F(SettingsFocusTest, EveryTabStopOfEveryPageShowsTheRing)
{
    fakes.permission.preflightGranted = false;
    fakes.permission.probeGranted = false;
    make();
    model->setKeyboardID(QStringLiteral("custom"));
    model->setQuietHours({true, 22 * 60, 7 * 60, QuietHours::Mode::softer});
    model->startFocus(25);
    model->setAppRule(AppRule::mute(), QStringLiteral("org.example.Tool"));
    apps.installed.insert(QStringLiteral("org.example.Tool"),
                          InstalledApp{QStringLiteral("org.example.Tool"), QStringLiteral("Tool"), {}});
    auto window = open();
    for (const SettingsTabInfo &t : SettingsWindow::tabList()) {
        SCOPED_TRACE(t.label.toStdString());
        ASSERT_NE(showTab(*window, t.tab), nullptr);
        window->tabs()->tabBar()->setFocus(Qt::TabFocusReason);
        const QList<FocusStop> stops = walkTab(window.get());
        EXPECT_GE(stops.size(), 2);
        EXPECT_EQ(faintStops(stops), "");
    }
    // The goal stepper and a slider, ringed.
    auto *general = static_cast<GeneralPage *>(showTab(*window, SettingsTab::General));
    general->dailyGoal()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(saveScreenshots(window.get(), QStringLiteral("focus-daily-goal")));
    general->volume()->slider()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(saveScreenshots(window.get(), QStringLiteral("focus-volume-slider")));
}

// The Sounds page once more with a built-in keyboard chosen, which brings
// "Use it" to the header of "Make your own" (the walk above chose "Mine",
// where it hides): Tab stops at it, and at whatever else came with the
// built-in keyboard, and every stop shows the ring.
TEST_F(SettingsFocusTest, TheSoundsPageWithABuiltInKeyboardRingsUseIt)
{
    make();
    QString builtIn;
    for (const Keyboard &k : model->allKeyboards())
        if (builtIn.isEmpty() && k.id != customKeyboardID())
            builtIn = k.id;
    ASSERT_FALSE(builtIn.isEmpty());
    model->setKeyboardID(customKeyboardID());
    auto window = open();
    QWidget *page = showTab(*window, SettingsTab::Sounds);
    ASSERT_NE(page, nullptr);
    const QSet<QWidget *> withMine = shownWidgets(page);
    model->setKeyboardID(builtIn);
    QCoreApplication::processEvents();
    const QSet<QWidget *> cameWithBuiltIn = shownWidgets(page) - withMine;
    auto *useIt = page->findChild<QWidget *>(QStringLiteral("useIt"));
    ASSERT_NE(useIt, nullptr);
    ASSERT_TRUE(cameWithBuiltIn.contains(useIt)) << "\"Use it\" does not show with " << builtIn.toStdString();

    window->tabs()->tabBar()->setFocus(Qt::TabFocusReason);
    const QList<FocusStop> stops = walkTab(window.get());
    QSet<QWidget *> stopped;
    for (const FocusStop &s : stops)
        stopped.insert(s.widget);
    EXPECT_TRUE(stopped.contains(useIt)) << "Tab does not stop at \"Use it\"";
    for (QWidget *w : cameWithBuiltIn) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            EXPECT_TRUE(stopped.contains(w)) << describe(w).toStdString() << " is not a Tab stop";
        }
    }
    EXPECT_EQ(faintStops(stops), "");

    // "Use it" ringed, as Tab leaves it.
    useIt->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(saveScreenshots(window.get(), QStringLiteral("focus-use-it")));
}
