/*
 * Turns model figures and dates into the texts of the Stats page and the recap. These are free
 * functions without state: each result depends only on the arguments and the fixed strings.
 * Quantities such as taps go through groupedNumber() and follow the locale, while levels, streaks
 * and hours go through plainNumber() and stay ungrouped. The date functions share dateOrder(),
 * which derives the order of day, month and year from the locale's short format.
 */
#include "stats/StatsText.h"

#include "core/Levels.h"
#include "core/model/Records.h"
#include "stats/RecapStrings.h"
#include "stats/StatsStrings.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace dorvali {

QString groupedNumber(const QLocale &locale, qint64 n)
{
    return locale.toString(n);
}

QString plainNumber(qint64 n)
{
    return QString::number(n);
}

QString levelText(int level)
{
    return StatsStrings::levelPrefix + plainNumber(level);
}

QString tapsToNextLevelText(const QLocale &locale, qint64 totalTaps)
{
    // The same next level supplies both the threshold and the number shown, so the two cannot
    // disagree: at level 7, the taps still missing to level 8 are followed by "8".
    const int next = levelForTaps(totalTaps) + 1;
    return groupedNumber(locale, tapsForLevel(next) - totalTaps) + StatsStrings::tapsToLevel +
           plainNumber(next);
}

double levelBarValue(double progress)
{
    // std::clamp() would pass NaN through, because comparisons with NaN are false. Infinity also
    // ends up as an empty bar here, not a full one.
    if (!std::isfinite(progress))
        return 0;
    return std::clamp(progress, 0.0, 1.0);
}

QString streakText(qint64 streak)
{
    if (streak <= 0)
        return StatsStrings::startStreak;
    return plainNumber(streak) + QStringLiteral(" day") +
           (streak == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" \U0001F525");
}

QString todayText(const QLocale &locale, qint64 taps, qint64 goal)
{
    return groupedNumber(locale, taps) + StatsStrings::of + groupedNumber(locale, goal);
}

QString tapsText(const QLocale &locale, qint64 taps)
{
    return groupedNumber(locale, taps) + StatsStrings::taps;
}

namespace {
enum class DateOrder { dayFirst, monthFirst, yearFirst };

// The order of the locale's own short date ("M/d/yy", "dd/MM/yyyy", "yyyy/MM/dd").
DateOrder dateOrder(const QLocale &locale)
{
    // Only the first position of each letter counts. "dd/MM/yyyy" gives d 0, M 3, y 6 and so day
    // first; "M/d/yy" gives M 0, d 2, y 4 and so month first. The search is case-sensitive, so a
    // capital M is needed.
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype y = f.indexOf(QLatin1Char('y'));
    const qsizetype m = f.indexOf(QLatin1Char('M'));
    const qsizetype d = f.indexOf(QLatin1Char('d'));
    // A missing letter has index -1, which would look like the earliest position, so absence is
    // tested before positions are compared.
    if (y >= 0 && (m < 0 || y < m) && (d < 0 || y < d))
        return DateOrder::yearFirst;
    if (m >= 0 && d >= 0 && m < d)
        return DateOrder::monthFirst;
    return DateOrder::dayFirst;
}
} // namespace

QString dayMonthText(const QLocale &locale, const QDate &date)
{
    // Year-first locales share the month-first form, since without the year their order is month,
    // then day.
    return locale.toString(date, dateOrder(locale) == DateOrder::dayFirst
                                     ? QStringLiteral("d MMM")
                                     : QStringLiteral("MMM d"));
}

QString weekdayDayMonthText(const QLocale &locale, const QDate &date)
{
    return locale.toString(date, QStringLiteral("ddd, ")) + dayMonthText(locale, date);
}

QString dayMonthYearText(const QLocale &locale, const QDate &date)
{
    switch (dateOrder(locale)) {
    case DateOrder::dayFirst: return locale.toString(date, QStringLiteral("d MMM yyyy"));
    case DateOrder::monthFirst: return locale.toString(date, QStringLiteral("MMM d, yyyy"));
    case DateOrder::yearFirst: return locale.toString(date, QStringLiteral("yyyy MMM d"));
    }
    return {};
}

QString narrowWeekdayText(const QLocale &locale, const QDate &date)
{
    const int day = date.dayOfWeek();
    const QString name = locale.standaloneDayName(day, QLocale::NarrowFormat);
    // A name made only of digits, or an empty one, fails this test and falls through to English.
    // An invalid date has day 0, which yields an empty name there too.
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetter(); }))
        return name;
    return QLocale(QLocale::English).standaloneDayName(day, QLocale::NarrowFormat);
}

QString heatmapHourText(int day, int hour)
{
    // Only the day is clamped; the hour is used as given. Day 1 with hour 23 reads "Tue
    // 23:00–24:00 · ", and the trailing separator lets the caller append the count.
    return StatsStrings::weekdays[size_t(std::clamp(day, 0, 6))] + QLatin1Char(' ') +
           plainNumber(hour) + QStringLiteral(":00\u2013") + plainNumber(hour + 1) +
           QStringLiteral(":00 \u00B7 ");
}

std::array<StatTileValue, 4> personalBestTiles(const Records &records, qint64 currentStreak,
                                               const QLocale &locale)
{
    // Only a top speed of 0 is shown as a dash; the other figures show 0 as a number. The longest
    // streak takes the larger of record and current streak, so a record of 5 during a streak of 8
    // reads 8.
    return {{
        {records.bestWPM == 0 ? kEnDash : plainNumber(records.bestWPM), StatsStrings::wpm,
         StatsStrings::topSpeed, QStringLiteral("hare.fill"), 0xE2537A},
        {groupedNumber(locale, records.bestDayTaps), StatsStrings::tapsUnit, StatsStrings::bestDay,
         QStringLiteral("calendar"), 0x2FA596},
        {plainNumber(std::max(records.longestStreak, currentStreak)), StatsStrings::days,
         StatsStrings::longestStreak, QStringLiteral("flame.fill"), 0xF08A3C},
        {plainNumber(records.focusSessions), QString(), StatsStrings::focusSessions,
         QStringLiteral("timer"), 0x7A5AF0},
    }};
}

QString recapFileName(const QDateTime &now)
{
    // Uses the UTC date, which can differ from the local one: 23:30 on 14 March at UTC-5 gives
    // 2025-03-15. The ISO form keeps the name the same in every locale.
    return RecapStrings::fileNamePrefix + now.toUTC().date().toString(Qt::ISODate) +
           QStringLiteral(".png");
}

} // namespace dorvali
