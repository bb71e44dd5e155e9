#pragma once
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>

namespace dorvali {

struct Records;

// The one character shown where a figure has no value yet (U+2013).
inline const QString kEnDash = QStringLiteral("\u2013");

// 12,345 in an English locale: the locale's grouped integer format.
QString groupedNumber(const QLocale &locale, qint64 n);
// Plain decimal digits, never grouped.
QString plainNumber(qint64 n);

// "Level 7".
QString levelText(int level);
// "1,234 taps to level 8": what is left of the way to the next level.
QString tapsToNextLevelText(const QLocale &locale, qint64 totalTaps);
// The level bar's value, kept within 0…1 whatever the stored total.
double levelBarValue(double progress);
// "2 days 🔥", "1 day 🔥", or the hint for no streak.
QString streakText(qint64 streak);
// "1,234 of 2,000".
QString todayText(const QLocale &locale, qint64 taps, qint64 goal);
// "1,234 taps".
QString tapsText(const QLocale &locale, qint64 taps);

// Date formats that follow the locale's order of day and month.
// Day and abbreviated month: "Dec 15" or "15 Dec".
QString dayMonthText(const QLocale &locale, const QDate &date);
// Abbreviated weekday, day and abbreviated month: "Mon, Dec 15" or "Mon, 15 Dec".
QString weekdayDayMonthText(const QLocale &locale, const QDate &date);
// Day, abbreviated month and year: "Mar 12, 2025" or "12 Mar 2025".
QString dayMonthYearText(const QLocale &locale, const QDate &date);

// The weekday's one-letter form ("M"): the locale's narrow name, or the
// English letter where the locale has none (the C locale numbers the days).
QString narrowWeekdayText(const QLocale &locale, const QDate &date);

// "Tue 14:00–15:00 · ": the hovered hour of a weekday row (0 Monday).
QString heatmapHourText(int day, int hour);

// One personal-best tile of the Stats page.
struct StatTileValue {
    QString value;
    QString unit;
    QString label;
    QString icon;
    quint32 color;
};
// The four tiles: top speed, best day, longest streak, focus sessions.
std::array<StatTileValue, 4> personalBestTiles(const Records &records, qint64 currentStreak,
                                               const QLocale &locale);

// "Dorvali week 2025-03-14.png": the UTC date of the moment.
QString recapFileName(const QDateTime &now);

} // namespace dorvali
