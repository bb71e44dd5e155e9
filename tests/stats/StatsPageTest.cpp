/*
 * Checks the Stats page by itself and then, with Awards, inside the settings window. Tests change
 * the model by setting its fields or by sending keys, then read the page's labels, chart and heat
 * map. A change only marks the page stale: the model is read when the page is shown, at the next
 * frame while it is visible, or at once through flush(). Tests that count those reads wait for the
 * stale flag to clear before they look at the counter or the text.
 */
#include "LayoutChecks.h"
#include "Screenshots.h"
#include "StatsFixture.h"
#include "core/KeyStroke.h"
#include "core/Levels.h"
#include "mascot/ZubWidget.h"
#include "settings/SettingsPages.h"
#include "stats/StatsTabs.h"
#include "settings/SettingsWindow.h"
#include "shell/BrandButton.h"
#include "shell/LevelBar.h"
#include "shell/ViewRefresh.h"
#include "stats/DaysChart.h"
#include "stats/Heatmap.h"
#include "stats/StatTile.h"
#include "stats/StatsSettings.h"
#include "stats/AwardsSettings.h"
#include "settings/ZubPreviewCard.h"
#include "settings/ZubSettings.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Adds a month of made-up typing and a way to take full-height pictures. The numbers come from
// fixed formulas, so every run sees the same page.
class StatsPageTest : public StatsModelTest {
protected:
    // A month of varied typing: weekday mornings and evenings, quiet weekends.
    void fillMonth()
    {
        // make() must have run before this, as the model is used straight away.
        AppModel &m = *model;
        QMap<QString, qint64> history;
        Records rec = m.records();
        for (int ago = 1; ago <= 30; ++ago) {
            const QDate d = today().addDays(-ago);
            const bool weekend = d.dayOfWeek() >= 6;
            // Weekends get 150 to 549 taps and weekdays 1,200 to 3,799. Yesterday, Monday 9 March,
            // gets 1200 + 613 = 1,813; the Sunday before it gets 150 + 74 = 224.
            const qint64 taps = weekend ? 150 + (ago * 37) % 400 : 1200 + (ago * 613) % 2600;
            history.insert(dayKey(d), taps);
            QList<qint64> hours(24, 0);
            // Only 08:00 to 22:00 is filled, and weekends get their base of 14 from 13:00 on. The
            // hours are not meant to add up to the day's count: 9 March has 1,813 taps but 1,575
            // in its hours.
            for (int h = 8; h < 23; ++h)
                hours[h] = (weekend ? (h > 12 ? 14 : 0) : ((h % 5) + 1) * 30) + (ago * h) % 23;
            // Four whole weeks of hours, four of each weekday, while the daily counts go back 30
            // days.
            if (ago <= 28)
                rec.hourly.insert(dayKey(d), hours);
            // Daily speeds run from 50 to 89, below the all-time best of 94 set further down.
            rec.dayBestWPM.insert(dayKey(d), 50 + (ago * 7) % 40);
        }
        m.setHistory(history);
        rec.bestWPM = 94;
        // Higher than any day generated above, so the tile can only get this figure from the
        // records, not from the history.
        rec.bestDayTaps = 12345;
        rec.longestStreak = 11;
        rec.focusSessions = 6;
        rec.earned.insert(QStringLiteral("firstThousand"), 1.7e9);
        m.setRecords(rec);
        m.setTapsToday(1234);
        // Set by hand, not summed from the history. Tests that send keys count on from 61,800, and
        // from 1,234 for today.
        m.setTotalTaps(61800);
    }

    // The page at its full height, and in the settings window as a user sees it.
    void shoot(StatsSettings &page, const QString &name)
    {
        page.resize(640, 560);
        // The content is laid out at the real width first, because its wanted height is read only
        // after that.
        QCoreApplication::processEvents();
        const int full = page.scrollArea()->widget()->sizeHint().height();
        page.resize(640, full);
        EXPECT_TRUE(saveScreenshots(&page, name));
        page.resize(640, 560);
    }
};

// A model nobody has typed into. Best speed shows a dash because there is none yet, while counts
// show 0, and the chart still has its 14 days.
TEST_F(StatsPageTest, NewUser)
{
    make();
    fakes.store.clearLog();
    StatsSettings page(*model);
    EXPECT_TRUE(preferenceWrites().isEmpty()) << "opening the page writes nothing";
    EXPECT_EQ(page.levelTitle()->text(), QStringLiteral("Level 1"));
    EXPECT_EQ(page.levelBar()->value(), 0.0);
    EXPECT_EQ(page.tapsToLevel()->text(), QStringLiteral("250 taps to level 2"));
    ASSERT_EQ(page.tiles().size(), 4);
    EXPECT_EQ(page.tiles()[0]->tile().value, QStringLiteral("\u2013"));
    EXPECT_EQ(page.tiles()[1]->tile().value, QStringLiteral("0"));
    EXPECT_EQ(page.tiles()[2]->tile().value, QStringLiteral("0"));
    EXPECT_EQ(page.tiles()[3]->tile().value, QStringLiteral("0"));
    EXPECT_EQ(page.streakValue()->text(), QStringLiteral("Type 100 keys today to start one"));
    EXPECT_EQ(page.todayValue()->text(), QStringLiteral("0 of 2,000"));
    EXPECT_EQ(page.allTimeValue()->text(), QStringLiteral("0"));
    EXPECT_EQ(page.chart()->data().days.size(), 14);
    EXPECT_FALSE(page.chart()->data().showsGoalLine());
    EXPECT_EQ(page.heatmap()->data().readoutLead(), QStringLiteral("Fills in as you type"));
    EXPECT_FALSE(page.showRecap());
    EXPECT_EQ(page.recapButton()->text(), QStringLiteral("Weekly recap"));
    EXPECT_EQ(page.recapButton()->symbol(), QStringLiteral("square.and.arrow.up"));
    shoot(page, QStringLiteral("stats-new-user"));
}

TEST_F(StatsPageTest, MonthOfHistoryAndTypingWhileOpen)
{
    make();
    fillMonth();
    fakes.store.clearLog();
    StatsSettings page(*model);
    EXPECT_TRUE(preferenceWrites().isEmpty());
    // The level is worked out from the taps, so the test does not depend on where the level steps
    // lie.
    const int level = levelForTaps(61800);
    EXPECT_EQ(page.levelTitle()->text(), QStringLiteral("Level %1").arg(level));
    EXPECT_EQ(page.tiles()[0]->tile().value, QStringLiteral("94"));
    EXPECT_EQ(page.tiles()[1]->tile().value, QStringLiteral("12,345"));
    EXPECT_EQ(page.todayValue()->text(), QStringLiteral("1,234 of 2,000"));
    EXPECT_EQ(page.allTimeValue()->text(), QStringLiteral("61,800"));
    shoot(page, QStringLiteral("stats-month"));

    // Typing elsewhere: the figures follow without reopening the page (at
    // the next frame).
    page.show();
    model->setTapsToday(2500);
    // Exactly the first tap count of the next level, which is why the bar below stands at 0 again.
    model->setTotalTaps(tapsForLevel(level + 1));
    // Reads the model now instead of waiting for the frame.
    page.viewRefresh()->flush();
    // Going past the goal is shown as it is, not cut off at 2,000.
    EXPECT_EQ(page.todayValue()->text(), QStringLiteral("2,500 of 2,000"));
    EXPECT_EQ(page.levelTitle()->text(), QStringLiteral("Level %1").arg(level + 1));
    EXPECT_EQ(page.levelBar()->value(), 0.0);
    EXPECT_EQ(page.chart()->data().days.last().taps, 2500);
    EXPECT_NE(page.streakValue()->text(), QStringLiteral("Type 100 keys today to start one"));
    EXPECT_TRUE(page.streakValue()->text().endsWith(QStringLiteral(" \U0001F525")));

    Records rec = model->records();
    rec.addHourlyTap(dayKey(today()), 14);
    // records() gave a copy, so the added tap is not in the model yet and this is still the old
    // count. Row 1 is Tuesday, counting from Monday as 0.
    const qint64 before = page.heatmap()->data().grid[1][14];
    model->setRecords(rec);
    page.viewRefresh()->flush();
    EXPECT_EQ(page.heatmap()->data().grid[1][14], before + 1) << "Tuesday, 14:00";
}

// Key presses while the page is hidden (its window closed, another tab
// shown) read nothing; showing it reads everything once, before it is
// painted. While shown, the fields one key press changes are read once.
TEST_F(StatsPageTest, HiddenPageReadsNothingUntilShownAndOnceAFrameWhileShown)
{
    AppModel &m = make();
    m.setEnabled(true);
    fillMonth();
    StatsSettings page(*model);
    ViewRefresh *refresh = page.viewRefresh();
    for (int i = 0; i < 200; ++i)
        m.handleKey(KeyStroke{KeyKind::key, 0, false, i % 40});
    QCoreApplication::processEvents();
    // Building the page does not count as a refresh, and 200 keys only leave it stale.
    EXPECT_EQ(refresh->refreshes(), 0);
    EXPECT_TRUE(refresh->stale());
    EXPECT_FALSE(page.buddy()->animator().isAnimating());

    page.show();
    EXPECT_EQ(refresh->refreshes(), 1);
    EXPECT_FALSE(refresh->stale());
    // 1,234 + 200 taps today and 61,800 + 200 in all: the single read on showing catches up with
    // every key missed.
    EXPECT_EQ(page.todayValue()->text(), QStringLiteral("1,434 of 2,000"));
    EXPECT_EQ(page.allTimeValue()->text(), QStringLiteral("62,000"));

    // One key moves taps today, all-time taps and the records: one read.
    m.handleKey(KeyStroke{KeyKind::key, 0, false, 3});
    EXPECT_EQ(refresh->refreshes(), 1) << "nothing read before the event loop turns";
    // The wait ends as soon as the page has read the model; the second is only an upper bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !refresh->stale(); }, 1000));
    EXPECT_EQ(refresh->refreshes(), 2);
    EXPECT_EQ(page.allTimeValue()->text(), QStringLiteral("62,001"));
    // A burst of keys within one frame: one read.
    for (int i = 0; i < 50; ++i)
        m.handleKey(KeyStroke{KeyKind::key, 0, false, i % 40});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !refresh->stale(); }, 1000));
    EXPECT_EQ(refresh->refreshes(), 3);
    EXPECT_EQ(page.allTimeValue()->text(), QStringLiteral("62,051"));

    page.hide();
    for (int i = 0; i < 50; ++i)
        m.handleKey(KeyStroke{KeyKind::key, 0, false, i % 40});
    QCoreApplication::processEvents();
    // Hidden again, the page stays at three reads whatever is typed.
    EXPECT_EQ(refresh->refreshes(), 3);
}

TEST_F(StatsPageTest, HoveredBarAndCell)
{
    make();
    fillMonth();
    StatsSettings page(*model);
    page.resize(640, 560);
    QCoreApplication::processEvents();
    const int full = page.scrollArea()->widget()->sizeHint().height();
    page.resize(640, full);
    QCoreApplication::processEvents();

    DaysChart *chart = page.chart();
    // Built from the chart's own data and width, so the points worked out here fall on the bars as
    // the chart places them.
    const DaysChartLayout cl(chart->data(), chart->width());
    // 11.5 slots from the left is the middle of the slot with index 11. Index 13 is today, so this
    // is two days ago.
    chart->hoverAt(QPointF(cl.plot.left() + 11.5 * cl.slotWidth(), cl.plot.center().y()));
    ASSERT_TRUE(chart->data().selectedEntry());
    EXPECT_EQ(chart->data().selectedEntry()->date.date(), today().addDays(-2));

    Heatmap *map = page.heatmap();
    map->hoverAt(HeatmapLayout(map->width()).cell(1, 14).center());
    ASSERT_TRUE(map->data().hover);
    EXPECT_TRUE(map->data().readoutLead().startsWith(QStringLiteral("Tue 14:00")));
    EXPECT_TRUE(saveScreenshots(&page, QStringLiteral("stats-hover")));

    // Through real pointer events: moving over the chart, then leaving it.
    QTest::mouseMove(chart, cl.barRect(chart->data().days[3]).center().toPoint());
    // The hover is cleared by a direct call, so the check does not hang on a leave event arriving.
    chart->clearHover();
    EXPECT_FALSE(chart->data().selected);
}

// A hand-edited file: negative and absurd counts stay inside the bars and squares.
TEST_F(StatsPageTest, OddStoredCountsStayInside)
{
    make();
    QMap<QString, qint64> history;
    history.insert(dayKey(today().addDays(-3)), -5000);
    // An eighth of the largest qint64: absurd as a count, yet it can be added up eight times
    // without overflow.
    history.insert(dayKey(today().addDays(-2)), std::numeric_limits<qint64>::max() / 8);
    model->setHistory(history);
    Records rec;
    QList<qint64> hours(24, 0);
    hours[3] = -40;
    hours[9] = std::numeric_limits<qint64>::max() / 64;
    rec.hourly.insert(dayKey(today()), hours);
    model->setRecords(rec);
    model->setTotalTaps(-20);
    StatsSettings page(*model);
    EXPECT_EQ(page.levelBar()->value(), 0.0);
    // A negative count gets no shade at all, rather than the faintest one.
    EXPECT_FALSE(page.heatmap()->data().shade(-40));
    // Drawing the page takes the odd counts through the painting code too. The picture is there to
    // be looked at; the test only checks that it was saved.
    shoot(page, QStringLiteral("stats-odd-counts"));
}

// The Stats tab inside the settings window.
TEST_F(StatsPageTest, InTheSettingsWindow)
{
    make();
    fillMonth();
    SettingsContext context;
    // The context holds a plain pointer. The window is a local of the test and goes before the
    // fixture's model does.
    context.model = model.get();
    context.statsPage = makeStatsPage;
    context.awardsPage = makeAwardsPage;
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow(context));
    window->selectTab(SettingsTab::Stats);
    EXPECT_TRUE(qobject_cast<StatsSettings *>(window->page(SettingsTab::Stats)));
    EXPECT_TRUE(saveScreenshots(window.get(), QStringLiteral("window-stats")));
    window->selectTab(SettingsTab::Awards);
    EXPECT_TRUE(saveScreenshots(window.get(), QStringLiteral("window-awards")));
}

// Once the settings window has been opened (every page built) and closed,
// typing costs its pages nothing: no page reads the model and no preview
// bounces. Shown again, the tab on screen reads the model once and the
// others wait for their turn; the tab shown follows a key once a frame.
TEST_F(StatsPageTest, AClosedSettingsWindowDoesNoWorkPerKey)
{
    AppModel &m = make();
    m.setEnabled(true);
    fillMonth();
    SettingsContext context;
    context.model = model.get();
    context.statsPage = makeStatsPage;
    context.awardsPage = makeAwardsPage;
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow(context));
    window->show();
    auto *stats = qobject_cast<StatsSettings *>(window->page(SettingsTab::Stats));
    auto *awards = qobject_cast<AwardsSettings *>(window->page(SettingsTab::Awards));
    auto *zub = qobject_cast<ZubSettings *>(window->page(SettingsTab::Zub));
    ASSERT_TRUE(stats && awards && zub);
    window->selectTab(SettingsTab::Stats);
    // Zub is the tab on screen when the window closes, so its preview is the one most likely to be
    // still moving.
    window->selectTab(SettingsTab::Zub);
    window->close();
    QCoreApplication::processEvents();
    // Counts are taken after closing, since the visits above may have caused reads. Only
    // differences from here on matter.
    const int statsBefore = stats->viewRefresh()->refreshes();
    const int awardsBefore = awards->viewRefresh()->refreshes();
    const Animator &preview = zub->preview()->zub()->animator();
    // A bounce already under way may run out first. After this, any movement must come from the
    // keys.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.isAnimating(); }, 3000));

    for (int i = 0; i < 300; ++i)
        m.handleKey(KeyStroke{KeyKind::key, 0, false, i % 40});
    QCoreApplication::processEvents();
    EXPECT_EQ(stats->viewRefresh()->refreshes(), statsBefore);
    EXPECT_EQ(awards->viewRefresh()->refreshes(), awardsBefore);
    EXPECT_FALSE(preview.isAnimating()) << "the closed Zub tab's preview bounced";

    // Chosen while the window is still closed, so the page is read once when it appears and Zub is
    // not shown in between.
    window->selectTab(SettingsTab::Stats);
    window->show();
    EXPECT_EQ(stats->viewRefresh()->refreshes(), statsBefore + 1);
    EXPECT_EQ(awards->viewRefresh()->refreshes(), awardsBefore) << "a tab not shown waits";
    // 61,800 + 300 keys typed while the window was closed.
    EXPECT_EQ(stats->allTimeValue()->text(), QStringLiteral("62,100"));
    for (int i = 0; i < 100; ++i)
        m.handleKey(KeyStroke{KeyKind::key, 0, false, i % 40});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stats->viewRefresh()->stale(); }, 1000));
    EXPECT_EQ(stats->viewRefresh()->refreshes(), statsBefore + 2);
    EXPECT_EQ(awards->viewRefresh()->refreshes(), awardsBefore);
    EXPECT_FALSE(preview.isAnimating());
    window->selectTab(SettingsTab::Awards);
    // Its first turn on screen: one read covers all 400 keys typed since the window closed.
    EXPECT_EQ(awards->viewRefresh()->refreshes(), awardsBefore + 1);
}

} // namespace

// The Stats and Awards pages at the settings window's own size: every piece
// inside its card and clear of the card's padding, no label cut short.
TEST_F(StatsPageTest, PagesFitTheirCardsInTheWindow)
{
    make();
    fillMonth();
    SettingsContext context;
    context.model = model.get();
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow(context));
    for (SettingsTab tab : {SettingsTab::Stats, SettingsTab::Awards}) {
        window->selectTab(tab);
        window->show();
        // Lets the layout settle after the change of tab before positions are measured.
        QCoreApplication::processEvents();
        // Faults are joined one to a line and compared with an empty string, so a failure prints
        // the whole list at once.
        EXPECT_EQ(layoutFaults(window->page(tab), {}, {QStringLiteral("dorvali::ZubWidget")}).join(QLatin1Char('\n')).toStdString(), "")
            << "tab " << int(tab);
    }
}
