/*
 * Holds the fixed texts of the recap card and sheet as inline static strings, so any number of
 * source files can include this header and still share one definition of each. The texts are plain
 * literals and do not follow a locale.
 */
#pragma once
#include <QString>

namespace dorvali {

// The recap card's and the recap sheet's own texts.
struct RecapStrings {
    static inline const QString title = QStringLiteral("MY WEEK ON DORVALI");
    // The sheet's window title, for the window list and task switcher.
    static inline const QString windowTitle = QStringLiteral("Weekly Recap");
    static inline const QString levelPrefix = QStringLiteral("Lv ");
    static inline const QString tapsThisWeek = QStringLiteral("taps this week");
    static inline const QString topWpm = QStringLiteral("top wpm");
    static inline const QString dayStreak = QStringLiteral("day streak");
    static inline const QString busiestDay = QStringLiteral("busiest day");
    static inline const QString footer = QStringLiteral("Keyboard sounds + a tiny desk buddy");
    static inline const QString done = QStringLiteral("Done");
    static inline const QString copyImage = QStringLiteral("Copy Image");
    static inline const QString copied = QStringLiteral("Copied!");
    static inline const QString saveImage = QStringLiteral("Save Image\u2026");
    // recapFileName() joins the ISO date and ".png" straight onto this, so the trailing space is
    // the only gap before the date.
    static inline const QString fileNamePrefix = QStringLiteral("Dorvali week ");
    // Qt file dialogs read the pattern in the parentheses as the filter, so it must survive any
    // rewording.
    static inline const QString pngFilter = QStringLiteral("PNG image (*.png)");
    static inline const QString saveFailed = QStringLiteral("Dorvali: could not save recap image: ");
};

} // namespace dorvali
