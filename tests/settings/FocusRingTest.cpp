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
#include "stats/StatsTabs.h"

#include <QApplication>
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
