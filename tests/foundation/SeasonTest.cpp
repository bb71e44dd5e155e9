#include "core/Season.h"

#include <gtest/gtest.h>

using namespace dorvali;

TEST(Season, WindowsByDate)
{
    struct Case { int month, day; std::optional<Season> want; };
    const Case cases[] = {
        {12, 1, Season::winter}, {12, 31, Season::winter}, {1, 6, Season::winter},
        {1, 7, std::nullopt}, {2, 6, std::nullopt}, {2, 7, Season::valentine},
        {2, 14, Season::valentine}, {2, 15, std::nullopt}, {10, 19, std::nullopt},
        {10, 20, Season::halloween}, {10, 31, Season::halloween}, {11, 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(currentSeason(QDate(2026, c.month, c.day)), c.want) << c.month << "-" << c.day;
    EXPECT_EQ(currentSeason(QDate()), std::nullopt);
}
