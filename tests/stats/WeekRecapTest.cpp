/*
 * Checks how a week's day counts and best speeds are reduced to a recap: total, busiest day, best
 * speed, streak and level. The plain tests hand makeWeekRecap lists built around a fixed moment,
 * so each rule is tried without a model. The fixture tests then go through the overload that takes
 * an AppModel, to show that it picks the right seven days and passes on the model's own streak and
 * level.
 */
#include "StatsFixture.h"
#include "core/Levels.h"
#include "stats/WeekRecap.h"

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Gives index i the date i - 6 days from `now`: with 10 March as today, index 0 is 4 March and
// index 6 is 10 March.
QList<AppModel::DayTaps> week(const QDateTime &now, const std::array<qint64, 7> &taps)
{
    QList<AppModel::DayTaps> days;
    for (int i = 0; i < 7; ++i)
        days.append({now.addDays(i - 6), taps[size_t(i)]});
    return days;
}

// One row of the table: the input week and speeds, then the expected results. `busiestIndex`
// points into `taps` and is empty when no day has a count above zero.
struct WeekCase {
    const char *name;
    std::array<qint64, 7> taps;           // oldest first, today last
    std::map<int, qint64> speedsByAgo;    // dayBestWPM entries, by days before today
    qint64 total;
    std::optional<int> busiestIndex;
    qint64 bestWPM;
};

} // namespace

// The summary rule over a table of weeks.
TEST(WeekRecap, TableOfWeeks)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(14, 0), QTimeZone("UTC"));
    // The week runs from 4 to 10 March, so a speed keyed 7 lies on 3 March, just outside it. In
    // the tie row 500 stands at indexes 1 and 3, and 1 is expected. Negative counts still enter
    // the total (-50 - 3 = -53) but never make a busiest day.
    const WeekCase cases[] = {
        {"no taps", {0, 0, 0, 0, 0, 0, 0}, {}, 0, std::nullopt, 0},
        {"no taps, a speed on one of the days", {0, 0, 0, 0, 0, 0, 0}, {{3, 55}}, 0, std::nullopt, 55},
        {"tie goes to the oldest", {10, 500, 20, 500, 0, 499, 7}, {}, 1536, 1, 0},
        {"only today", {0, 0, 0, 0, 0, 0, 42}, {}, 42, 6, 0},
        {"busiest first day", {900, 1, 2, 3, 4, 5, 6}, {}, 921, 0, 0},
        {"best of the seven speeds", {1, 1, 1, 1, 1, 1, 1}, {{0, 40}, {2, 72}, {6, 61}}, 7, 0, 72},
        {"eight days ago does not count", {5, 0, 0, 0, 0, 0, 0}, {{7, 200}, {1, 30}}, 5, 0, 30},
        {"only a speed eight days ago", {0, 0, 0, 0, 0, 0, 0}, {{7, 200}}, 0, std::nullopt, 0},
        {"hand-edited negative counts", {-50, -3, 0, 0, 0, 0, 0}, {}, -53, std::nullopt, 0},
    };
    for (const WeekCase &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, qint64> speeds;
        for (const auto &[ago, wpm] : c.speedsByAgo)
            speeds.insert(dayKey(now.date().addDays(-ago)), wpm);
        const auto days = week(now, c.taps);
        const WeekRecap r = makeWeekRecap(days, speeds, 3, 5000);
        EXPECT_EQ(r.days.size(), 7);
        EXPECT_EQ(r.total, c.total);
        EXPECT_EQ(r.bestWPM, c.bestWPM);
        // An assertion that stops the test, because both optionals are dereferenced below.
        ASSERT_EQ(r.busiest.has_value(), c.busiestIndex.has_value());
        if (c.busiestIndex) {
            EXPECT_EQ(r.busiest->date, days[*c.busiestIndex].date);
            EXPECT_EQ(r.busiest->taps, c.taps[size_t(*c.busiestIndex)]);
        }
        EXPECT_EQ(r.streak, 3);
        EXPECT_EQ(r.level, levelForTaps(5000));
    }
}

TEST(WeekRecap, NoDaysAndAbsurdCounts)
{
    const WeekRecap empty = makeWeekRecap({}, {}, 0, 0);
    EXPECT_EQ(empty.total, 0);
    EXPECT_FALSE(empty.busiest);
    EXPECT_EQ(empty.level, 1);

    // A hand-edited history with counts near the range's end: the total
    // stops at the edge instead of wrapping round to a negative number.
    const QDateTime now(QDate(2026, 3, 10), QTime(14, 0), QTimeZone("UTC"));
    // This is 2^62 - 1: two of them sum to one below the maximum, and the third would overflow.
    // The final 1 checks that a total already at the edge stays there.
    const qint64 huge = std::numeric_limits<qint64>::max() / 2;
    const WeekRecap r = makeWeekRecap(week(now, {huge, huge, huge, 0, 0, 0, 1}), {}, 0, 0);
    EXPECT_EQ(r.total, std::numeric_limits<qint64>::max());
}

class WeekRecapModelTest : public StatsModelTest {};

// Built from the model: its last seven days with today's live count, its
// streak and its level.
TEST_F(WeekRecapModelTest, FromTheModel)
{
    AppModel &m = make();
    // The largest count of all, so it would show up in both the total and the busiest day if the
    // window were too wide.
    setTaps(8, 9000);  // outside the week
    setTaps(6, 120);
    setTaps(3, 400);
    setTaps(1, 150);
    setTaps(0, 400);   // ties with three days ago: the older wins
    // `rec` is a copy; the model sees the two speeds only once setRecords hands it back.
    Records rec = m.records();
    rec.dayBestWPM.insert(dayKey(today().addDays(-8)), 140);
    rec.dayBestWPM.insert(dayKey(today().addDays(-3)), 66);
    m.setRecords(rec);
    // Set apart from the daily counts, which add up to far less: the level must come from this
    // lifetime total.
    m.setTotalTaps(12000);

    const WeekRecap r = makeWeekRecap(m);
    ASSERT_EQ(r.days.size(), 7);
    EXPECT_EQ(r.days.first().date.date(), today().addDays(-6));
    EXPECT_EQ(r.days.last().date.date(), today());
    EXPECT_EQ(r.total, 120 + 400 + 150 + 400);
    EXPECT_EQ(r.bestWPM, 66);
    ASSERT_TRUE(r.busiest);
    EXPECT_EQ(r.busiest->date.date(), today().addDays(-3));
    EXPECT_EQ(r.streak, m.currentStreak());
    // Nothing was set for two days ago, so the run ends there despite the 400 taps of the day
    // before that.
    EXPECT_EQ(r.streak, 2); // today and yesterday
    EXPECT_EQ(r.level, levelForTaps(12000));
}

TEST_F(WeekRecapModelTest, FreshModel)
{
    const WeekRecap r = makeWeekRecap(make());
    EXPECT_EQ(r.days.size(), 7);
    EXPECT_EQ(r.total, 0);
    EXPECT_FALSE(r.busiest);
    EXPECT_EQ(r.bestWPM, 0);
    EXPECT_EQ(r.streak, 0);
    EXPECT_EQ(r.level, 1);
}
