/*
 * Checks the exact strings the stats text helpers give for chosen inputs, and that the fonts they
 * rely on can draw. The text tests need no model or window: they pass literal values, with an
 * explicit QLocale where grouping or date order depends on it. The last two tests depend on the
 * fonts installed on the machine, one asking which face was matched and the other counting
 * coloured pixels.
 */
#include "StatsFixture.h"
#include "core/Levels.h"
#include "core/model/Records.h"
#include "formkit/RoundedFont.h"
#include "stats/EmojiFont.h"
#include "stats/StatsText.h"

#include <QFontInfo>
#include <QPainter>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace dorvali;

namespace {
// Both are English, so month and day names agree and a failing date test points at the order of
// the parts.
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
} // namespace

TEST(StatsText, Tiles)
{
    Records r;
    // With no records a speed shows an en dash, while the counts show a plain 0.
    auto tiles = personalBestTiles(r, 0, us);
    EXPECT_EQ(tiles[0].value, QStringLiteral("\u2013"));
    EXPECT_EQ(tiles[1].value, QStringLiteral("0"));
    EXPECT_EQ(tiles[2].value, QStringLiteral("0"));
    EXPECT_EQ(tiles[3].value, QStringLiteral("0"));
    EXPECT_EQ(tiles[3].unit, QString());

    r.bestWPM = 1234;        // digits, never grouped
    r.bestDayTaps = 12345;   // grouped
    r.longestStreak = 4;
    r.focusSessions = 1500;
    tiles = personalBestTiles(r, 9, us);
    EXPECT_EQ(tiles[0].value, QStringLiteral("1234"));
    EXPECT_EQ(tiles[1].value, QStringLiteral("12,345"));
    EXPECT_EQ(tiles[2].value, QStringLiteral("9")) << "the current streak when it is longer";
    EXPECT_EQ(tiles[3].value, QStringLiteral("1500"));
    // The same record of 4 against a current streak of 2: the tile takes the larger of the two.
    EXPECT_EQ(personalBestTiles(r, 2, us)[2].value, QStringLiteral("4"));

    const QStringList labels = {tiles[0].label, tiles[1].label, tiles[2].label, tiles[3].label};
    EXPECT_EQ(labels, (QStringList{"Top speed", "Best day", "Longest streak", "Focus sessions"}));
    EXPECT_EQ(tiles[0].color, 0xE2537Au);
    EXPECT_EQ(tiles[3].icon, QStringLiteral("timer"));
}

TEST(StatsText, LevelStreakAndToday)
{
    EXPECT_EQ(levelText(1), QStringLiteral("Level 1"));
    EXPECT_EQ(tapsToNextLevelText(us, 0), QStringLiteral("250 taps to level 2"));
    // Working back from the threshold of level 8 leaves exactly 1234 taps to go, whatever that
    // threshold is.
    EXPECT_EQ(tapsToNextLevelText(us, tapsForLevel(8) - 1234), QStringLiteral("1,234 taps to level 8"));

    EXPECT_EQ(streakText(0), QStringLiteral("Type 100 keys today to start one"));
    EXPECT_EQ(streakText(1), QStringLiteral("1 day \U0001F525"));
    EXPECT_EQ(streakText(2), QStringLiteral("2 days \U0001F525"));
    EXPECT_EQ(streakText(1200), QStringLiteral("1200 days \U0001F525"));

    // A count beyond the goal is shown as it is, not capped at 2,000.
    EXPECT_EQ(todayText(us, 2500, 2000), QStringLiteral("2,500 of 2,000"));
    EXPECT_EQ(tapsText(us, 1234), QStringLiteral("1,234 taps"));
}

// The level bar never leaves its track, whatever a hand-edited total gives.
TEST(StatsText, LevelBarIsClamped)
{
    EXPECT_EQ(levelBarValue(-0.5), 0.0);
    EXPECT_EQ(levelBarValue(0.25), 0.25);
    EXPECT_EQ(levelBarValue(7.0), 1.0);
    // NaN compares false with every number, so a plain min/max clamp could let it through.
    // Infinity is also expected to give an empty bar, not a full one.
    EXPECT_EQ(levelBarValue(std::nan("")), 0.0);
    EXPECT_EQ(levelBarValue(std::numeric_limits<double>::infinity()), 0.0);
}

TEST(StatsText, DatesFollowTheLocale)
{
    const QDate d(2025, 12, 15);
    EXPECT_EQ(dayMonthText(us, d), QStringLiteral("Dec 15"));
    EXPECT_EQ(dayMonthText(gb, d), QStringLiteral("15 Dec"));
    EXPECT_EQ(weekdayDayMonthText(us, d), QStringLiteral("Mon, Dec 15"));
    EXPECT_EQ(weekdayDayMonthText(gb, d), QStringLiteral("Mon, 15 Dec"));
    EXPECT_EQ(dayMonthYearText(us, QDate(2025, 3, 12)), QStringLiteral("Mar 12, 2025"));
    EXPECT_EQ(dayMonthYearText(gb, QDate(2025, 3, 12)), QStringLiteral("12 Mar 2025"));
}

TEST(StatsText, HeatmapHour)
{
    // Day 0 is Monday and day 6 Sunday, unlike QDate::dayOfWeek(), which runs from 1 to 7.
    EXPECT_EQ(heatmapHourText(1, 14), QStringLiteral("Tue 14:00\u201315:00 \u00B7 "));
    // The last hour ends at 24:00, not at 0:00 of the next day.
    EXPECT_EQ(heatmapHourText(6, 23), QStringLiteral("Sun 23:00\u201324:00 \u00B7 "));
    EXPECT_EQ(heatmapHourText(0, 0), QStringLiteral("Mon 0:00\u20131:00 \u00B7 "));
}

// The proposed file name carries the UTC date, also when the local date differs.
TEST(StatsText, RecapFileNameUsesTheUtcDate)
{
    // Daylight time is UTC-7 here, so 22:30 on the 14th is 05:30 UTC on the 15th.
    const QDateTime lateWest(QDate(2025, 3, 14), QTime(22, 30), QTimeZone("America/Los_Angeles"));
    EXPECT_EQ(recapFileName(lateWest), QStringLiteral("Dorvali week 2025-03-15.png"));
    // Tokyo is UTC+9, so 06:00 on the 14th is 21:00 UTC on the 13th.
    const QDateTime earlyEast(QDate(2025, 3, 14), QTime(6, 0), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(recapFileName(earlyEast), QStringLiteral("Dorvali week 2025-03-13.png"));
    const QDateTime utc(QDate(2025, 3, 14), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(recapFileName(utc), QStringLiteral("Dorvali week 2025-03-14.png"));
}

// The rounded face and the colour emoji come from Debian's font packages.
TEST(StatsFonts, RoundedAndEmojiFacesAreInstalled)
{
    // QFontInfo reports the face actually matched; QFont::family() would only repeat the name
    // asked for.
    EXPECT_EQ(QFontInfo(roundedFont(14, QFont::Bold)).family(), QStringLiteral("Quicksand"))
        << "install fonts-quicksand";
    EXPECT_TRUE(colorEmojiAvailable()) << "install fonts-noto-color-emoji";
}

// The flame of the streak text comes out in colour, not as an empty box.
TEST(StatsFonts, StreakFlameDrawsInColour)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont f = p.font();
    f.setPixelSize(40);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QStringLiteral("\U0001F525"));
    p.end();
    int coloured = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QColor c = image.pixelColor(x, y);
            // White fails the green and blue limits, black fails the red one, and greys have equal
            // channels, so a black outline glyph or box adds nothing to the count.
            if (c.red() > 180 && c.green() < 160 && c.blue() < 100)
                ++coloured;
        }
    EXPECT_GT(coloured, 50) << "the colour emoji face should draw an orange flame";
}
