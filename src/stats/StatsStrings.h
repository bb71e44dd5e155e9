/*
 * Collects the fixed texts of the Stats page, its chart and its heat map. Several are fragments
 * that the functions in StatsText.cpp join directly to numbers, so their leading and trailing
 * spaces are part of the wording. They are English literals and do not change with the locale,
 * even where the numbers beside them do.
 */
#pragma once
#include <QString>
#include <array>

namespace dorvali {

// The Stats page's own texts, with the fourteen-day chart and the heat map.
struct StatsStrings {
    static inline const QString levelPrefix = QStringLiteral("Level ");
    // Stands between two numbers in tapsToNextLevelText(), hence a space at both ends.
    static inline const QString tapsToLevel = QStringLiteral(" taps to level ");
    static inline const QString weeklyRecap = QStringLiteral("Weekly recap");
    static inline const QString personalBests = QStringLiteral("Personal bests");
    static inline const QString lastDays = QStringLiteral("Last 14 days");
    static inline const QString whenYouType = QStringLiteral("When you type");
    static inline const QString heatmapFooter =
        QStringLiteral("The last four weeks, by hour. Only counts are kept, never keys.");
    static inline const QString streak = QStringLiteral("Streak");
    static inline const QString today = QStringLiteral("Today");
    static inline const QString allTime = QStringLiteral("All time");
    // Shown by streakText() in place of a count of zero or less. The 100 is literal text, not
    // taken from a constant.
    static inline const QString startStreak = QStringLiteral("Type 100 keys today to start one");
    static inline const QString of = QStringLiteral(" of ");
    // Has a leading space because tapsText() appends it to the number.
    static inline const QString taps = QStringLiteral(" taps");
    // Tiles: unit and label.
    static inline const QString wpm = QStringLiteral("wpm");
    // Has no space, unlike the text above: the tile paints its unit separately and adds its own
    // gap.
    static inline const QString tapsUnit = QStringLiteral("taps");
    static inline const QString days = QStringLiteral("days");
    static inline const QString topSpeed = QStringLiteral("Top speed");
    static inline const QString bestDay = QStringLiteral("Best day");
    static inline const QString longestStreak = QStringLiteral("Longest streak");
    static inline const QString focusSessions = QStringLiteral("Focus sessions");
    // Chart: the plotted values' names, read to screen readers.
    static inline const QString chartDay = QStringLiteral("Day");
    static inline const QString chartTaps = QStringLiteral("Taps");
    static inline const QString chartGoal = QStringLiteral("Goal");
    static inline const QString chartHint = QStringLiteral("Hover a bar to see that day");
    // Heat map.
    static inline const QString heatmapHint = QStringLiteral("Hover a square to see that hour");
    static inline const QString heatmapEmpty = QStringLiteral("Fills in as you type");
    // Index 0 is Monday. heatmapHourText() indexes this directly after clamping the day to 0 to 6,
    // so the array needs all seven entries in this order.
    static inline const std::array<QString, 7> weekdays = {
        QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
        QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};
};

} // namespace dorvali
