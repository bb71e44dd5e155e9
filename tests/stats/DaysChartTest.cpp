#include "StatsFixture.h"
#include "stats/DaysChart.h"

#include "shell/TextStyle.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

using namespace dorvali;
using namespace dorvali::test;

namespace {

DaysChartData chartOf(const QList<qint64> &taps, std::optional<qint64> goal,
                      const QDateTime &now = QDateTime(QDate(2026, 3, 10), QTime(14, 0),
                                                       QTimeZone("UTC")))
{
    DaysChartData d;
    for (int i = 0; i < taps.size(); ++i)
        d.days.append({now.addDays(i - (taps.size() - 1)), taps[i]});
    d.goal = goal;
    d.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return d;
}

QList<qint64> fourteen(qint64 v)
{
    return QList<qint64>(14, v);
}

} // namespace

// The y scale reaches a round number at or above both the tallest bar and a
// drawn goal line; bars stand on the plot's floor and never leave it.
TEST(DaysChart, ScaleAndBars)
{
    struct Case {
        QList<qint64> taps;
        std::optional<qint64> goal;
        double atLeast;
    } cases[] = {
        {fourteen(0), 2000, 1},                 // no goal line: the goal does not count
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1500}, 2000, 2000},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4321}, 2000, 4321},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, std::nullopt, 3},
    };
    for (const Case &c : cases) {
        const DaysChartData d = chartOf(c.taps, c.goal);
        const DaysChartLayout l(d, 500);
        EXPECT_GE(l.yMax, c.atLeast);
        EXPECT_LE(l.yMax, c.atLeast * 2 + 1) << "the scale is not wastefully tall";
        EXPECT_EQ(std::fmod(l.yMax, l.yStep), 0.0);
        EXPECT_EQ(l.slotCount, 14);
        const QRectF top = l.barRect(d.days.last());
        EXPECT_DOUBLE_EQ(top.bottom(), l.plot.bottom());
        EXPECT_GE(top.top(), l.plot.top());
    }

    // Hand-edited counts: a negative day has no bar, an absurd one reaches the top only.
    const DaysChartData odd = chartOf({-500, 0, 1000, std::numeric_limits<qint64>::max() / 4}, 2000);
    const DaysChartLayout l(odd, 500);
    EXPECT_DOUBLE_EQ(l.barRect(odd.days[0]).height(), 0);
    EXPECT_DOUBLE_EQ(l.barRect(odd.days[1]).height(), 0);
    EXPECT_GE(l.barRect(odd.days[3]).top(), l.plot.top());
    EXPECT_GT(l.barRect(odd.days[3]).height(), l.plot.height() / 3);
}

// The goal line: only with a goal and at least one day above zero.
TEST(DaysChart, GoalLineRule)
{
    EXPECT_FALSE(chartOf(fourteen(0), 2000).showsGoalLine());
    EXPECT_TRUE(chartOf({0, 0, 1}, 2000).showsGoalLine());
    EXPECT_FALSE(chartOf({5000, 3000}, std::nullopt).showsGoalLine());
    EXPECT_FALSE(chartOf({-4, 0}, 10).showsGoalLine());
}

// Hover: a point over the plot selects the calendar day of its slot; the
// read-out and the bars' strength follow; outside the plot nothing is selected.
TEST(DaysChart, HoverMapping)
{
    DaysChartData d = chartOf({100, 2000, 1999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, 2000);
    const DaysChartLayout l(d, 560);
    for (int i = 0; i < 14; ++i) {
        const qreal x = l.plot.left() + (i + 0.5) * l.slotWidth();
        for (qreal dx : {-0.45 * l.slotWidth(), 0.0, 0.45 * l.slotWidth()}) {
            const auto day = l.dayAt(QPointF(x + dx, l.plot.center().y()));
            ASSERT_TRUE(day);
            EXPECT_EQ(*day, d.days[i].date.date());
        }
    }
    EXPECT_FALSE(l.dayAt(QPointF(l.plot.right() + 5, l.plot.center().y())));
    EXPECT_FALSE(l.dayAt(QPointF(l.plot.center().x(), l.readout.center().y())));

    EXPECT_EQ(d.readoutDate(), QStringLiteral("Hover a bar to see that day"));
    for (int i = 0; i < 14; ++i)
        EXPECT_TRUE(d.barHighlighted(i));

    d.selected = d.days[1].date.date();
    EXPECT_EQ(d.readoutDate(), QStringLiteral("Thu, Feb 26"));
    EXPECT_EQ(d.readoutTaps(), QStringLiteral("2,000 taps"));
    EXPECT_TRUE(d.selectedReachedGoal()) << "taps equal to the goal";
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(d.barHighlighted(i), i == 1);

    d.selected = d.days[2].date.date();
    EXPECT_FALSE(d.selectedReachedGoal()) << "one tap below the goal";
    d.goal.reset();
    d.selected = d.days[1].date.date();
    EXPECT_FALSE(d.selectedReachedGoal()) << "never without a goal";

    // A selected day with no entry reads the hint; every bar at full strength.
    d.selected = d.days.last().date.date().addDays(3);
    EXPECT_FALSE(d.selectedEntry());
    EXPECT_EQ(d.readoutDate(), QStringLiteral("Hover a bar to see that day"));
    EXPECT_TRUE(d.barHighlighted(0));
}

// Every second day carries a label, from the oldest.
TEST(DaysChart, AxisLabelsEverySecondDay)
{
    const DaysChartData d = chartOf(fourteen(10), 2000);
    const QList<QDate> labelled = DaysChartLayout(d, 500).labelledDays();
    ASSERT_EQ(labelled.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(labelled[i], d.days[2 * i].date.date());
}

// Fourteen days across the spring change of clocks are still fourteen
// calendar days, one slot each, and each hovers to its own day.
TEST(DaysChart, AcrossADaylightSavingChange)
{
    const QDateTime now(QDate(2024, 4, 5), QTime(0, 30), QTimeZone("Europe/Berlin"));
    const DaysChartData d = chartOf(fourteen(10), 100, now);
    const DaysChartLayout l(d, 560);
    EXPECT_EQ(l.slotCount, 14);
    QSet<QDate> seen;
    for (int i = 0; i < 14; ++i) {
        const auto day = l.dayAt(QPointF(l.plot.left() + (i + 0.5) * l.slotWidth(), l.plot.center().y()));
        ASSERT_TRUE(day);
        EXPECT_EQ(*day, d.days[i].date.date());
        seen.insert(*day);
    }
    EXPECT_EQ(seen.size(), 14);
    EXPECT_TRUE(seen.contains(QDate(2024, 3, 31)));
}

// The model's fourteen days across the change: the bars' days are the
// calendar days before today, none missing, none twice.
class DaysChartModelTest : public StatsModelTest {};
TEST_F(DaysChartModelTest, RecentDaysAcrossADaylightSavingChange)
{
    fakes.clock.setNow(QDateTime(QDate(2024, 4, 5), QTime(0, 30), QTimeZone("Europe/Berlin")));
    make();
    const auto days = model->recentDays(14);
    ASSERT_EQ(days.size(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(days[i].date.date(), QDate(2024, 4, 5).addDays(i - 13));
}

// The bars paint only inside the plot, whatever the counts.
TEST(DaysChart, PaintStaysInsideThePlot)
{
    const DaysChartData d = chartOf({-9000, std::numeric_limits<qint64>::max(), 5, 0}, -40);
    const qreal w = 300;
    const DaysChartLayout l(d, w);
    QImage image(int(w), int(l.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintDaysChart(p, d, w);
    p.end();
    // Above the plot (between read-out and plot) nothing is drawn.
    for (int y = int(l.readout.bottom()) + 1; y < int(l.plot.top()) - 1; ++y)
        for (int x = 0; x < int(l.plot.right()); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

// The y labels are never cut: their column is as wide as the widest label,
// whatever the scale reaches, and the plot gives way.
TEST(DaysChart, YLabelsAreNeverCut)
{
    const QFont axis = styleFont(TextStyle::Caption2);
    for (qint64 peak : {3LL, 1500LL, 12345LL, 480000LL, 98765432LL}) {
        QList<qint64> taps = fourteen(peak / 3);
        taps[6] = peak;
        const DaysChartData d = chartOf(taps, 2000);
        const DaysChartLayout l(d, 400);
        ASSERT_FALSE(l.yLabels.isEmpty());
        for (const QString &label : l.yLabels) {
            EXPECT_LE(QFontMetricsF(axis).horizontalAdvance(label), l.yLabelWidth) << label.toStdString();
            EXPECT_EQ(QFontMetricsF(axis).elidedText(label, Qt::ElideRight, l.yLabelWidth + 0.5), label);
        }
        EXPECT_LE(l.plot.right() + DaysChartLayout::kYLabelGap + l.yLabelWidth, 400.0 + 1e-9);
    }
    // 12,345 taps on the busiest day: the scale reads up to 15,000.
    QList<qint64> taps = {900, 4000, 7600, 12345, 3000, 0, 5200, 8800, 2100, 6400, 9900, 300, 4500, 7000};
    DaysChartData d = chartOf(taps, 10000);
    const DaysChartLayout l(d, 520);
    EXPECT_EQ(l.yLabels.last(), QStringLiteral("15,000"));
    for (qreal dpr : {1.0, 2.0}) {
        QImage image(QSize(520, int(std::ceil(l.height()))) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        QPainter p(&image);
        paintDaysChart(p, d, 520);
        p.end();
        EXPECT_TRUE(saveArtifact(image, QStringLiteral("chart-12345@%1x.png").arg(int(dpr))));
    }
}

// Screen readers meet one element per bar, named by the values the chart
// plots ("Day", "Taps"), and one for the goal line ("Goal"); they follow
// the data.
TEST(DaysChart, BarsAndGoalReachScreenReaders)
{
    DaysChart chart;
    chart.resize(400, 160);
    const DaysChartData d = chartOf({0, 1234, 2000}, 2000);
    chart.setData(d.days, d.goal, d.locale);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&chart);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::Chart);
    ASSERT_EQ(iface->childCount(), 4);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("Day: Sun, Mar 8, Taps: 0"));
    EXPECT_EQ(iface->child(1)->text(QAccessible::Name), QStringLiteral("Day: Mon, Mar 9, Taps: 1,234"));
    EXPECT_EQ(iface->child(3)->text(QAccessible::Name), QStringLiteral("Goal: 2,000"));
    EXPECT_EQ(iface->indexOfChild(iface->child(2)), 2);
    EXPECT_EQ(iface->child(1)->parent(), iface);

    // No goal: the bars alone.
    chart.setData(d.days, std::nullopt, d.locale);
    EXPECT_EQ(iface->childCount(), 3);
    EXPECT_EQ(iface->child(2)->text(QAccessible::Name), QStringLiteral("Day: Tue, Mar 10, Taps: 2,000"));
    EXPECT_EQ(iface->child(3), nullptr);
}
