#include "core/Achievement.h"
#include "core/Hat.h"
#include "core/Levels.h"
#include "core/Season.h"
#include <gtest/gtest.h>
#include <limits>

using namespace dorvali;

TEST(Levels, ThresholdsAndLevelsAtTheirBoundaries)
{
    const struct { int level; int64_t taps; } thresholds[] = {
        {-3, 0}, {1, 0}, {2, 250}, {3, 1414}, {4, 3897}, {5, 8000}, {10, 60750},
        {15, 183341}, {21, 447213}, {30, 1132230}, {40, 2374660}};
    for (const auto &t : thresholds)
        EXPECT_EQ(tapsForLevel(t.level), t.taps) << "level " << t.level;

    const struct { int64_t taps; int level; } levels[] = {
        {-5, 1}, {0, 1}, {249, 1}, {250, 2}, {1413, 2}, {1414, 3}, {1000000, 28},
        {2374659, 39}, {2374660, 40}};
    for (const auto &l : levels)
        EXPECT_EQ(levelForTaps(l.taps), l.level) << "taps " << l.taps;
}

TEST(Levels, EveryTotalLiesBetweenItsLevelAndTheNext)
{
    for (int64_t t = 0; t < 3000000; t += (t < 20000 ? 1 : 997)) {
        const int level = levelForTaps(t);
        ASSERT_LE(tapsForLevel(level), t) << t;
        ASSERT_LT(t, tapsForLevel(level + 1)) << t;
    }
}

TEST(Levels, ExtremeTotalsStayInRange)
{
    const int64_t top = std::numeric_limits<int64_t>::max();
    const int level = levelForTaps(top);
    EXPECT_GT(level, 1000000);
    EXPECT_LE(tapsForLevel(level), top);
    EXPECT_EQ(tapsForLevel(std::numeric_limits<int>::max()), top);
}

TEST(Levels, LegacyGrantIsCumulative)
{
    using S = QSet<Hat>;
    const struct { int oldLevel; S hats; } cases[] = {
        {0, {}}, {1, {}}, {2, {Hat::bow}}, {4, {Hat::bow, Hat::partyHat}},
        {7, {Hat::bow, Hat::partyHat, Hat::sunglasses}},
        {11, {Hat::bow, Hat::partyHat, Hat::sunglasses, Hat::beanie}},
        {12, {Hat::bow, Hat::partyHat, Hat::sunglasses, Hat::beanie, Hat::crown}},
        {50, {Hat::bow, Hat::partyHat, Hat::sunglasses, Hat::beanie, Hat::crown}}};
    for (const auto &c : cases)
        EXPECT_EQ(legacyHats(c.oldLevel), c.hats) << c.oldLevel;
    EXPECT_EQ(legacyLevelForTaps(4900), 8);
    EXPECT_EQ(legacyLevelForTaps(90000), 31);
    EXPECT_EQ(legacyLevelForTaps(-10), 1);
}

TEST(Hats, RawValuesGroupsNamesAndUnlockTexts)
{
    EXPECT_EQ(hatFromRaw(QStringLiteral("partyHat")), Hat::partyHat);
    EXPECT_EQ(hatFromRaw(QStringLiteral("PartyHat")), std::nullopt);
    EXPECT_EQ(hatFromRaw(QString()), std::nullopt);
    for (Hat h : allHats())
        EXPECT_EQ(hatFromRaw(hatRawValue(h)), h);

    EXPECT_EQ(hatGroupFromRaw(QStringLiteral("Seasonal")), HatGroup::season);
    EXPECT_EQ(hatGroupFromRaw(QStringLiteral("season")), std::nullopt);

    int counts[3] = {};
    for (Hat h : allHats())
        ++counts[int(hatGroup(h))];
    EXPECT_EQ(counts[int(HatGroup::level)], 15);
    EXPECT_EQ(counts[int(HatGroup::award)], 5);
    EXPECT_EQ(counts[int(HatGroup::season)], 3);

    EXPECT_EQ(hatUnlockText(Hat::halo), QStringLiteral("Level 40"));
    EXPECT_EQ(hatUnlockText(Hat::none), QString());
    EXPECT_EQ(hatUnlockText(Hat::witch), QStringLiteral("Late October"));
    EXPECT_EQ(hatUnlockText(Hat::heartGlasses), QString::fromUtf8("Feb 7\u201314"));
    EXPECT_EQ(hatUnlockText(Hat::nerdGlasses), QStringLiteral("Speed demon"));
    EXPECT_EQ(hatDisplayName(Hat::chef), QString::fromUtf8("Chef\u2019s hat"));
    EXPECT_EQ(hatDisplayName(Hat::none), QStringLiteral("No hat"));
    EXPECT_EQ(hatDisplayName(Hat::propeller), QStringLiteral("Propeller cap"));
}

TEST(Hats, AwardHatsAndBadgeRewardsAgree)
{
    for (Hat h : allHats()) {
        const HatUnlock rule = hatUnlock(h);
        if (rule.kind == HatUnlock::Kind::award) {
            EXPECT_EQ(achievementRewardHat(Achievement(rule.value)), h) << hatRawValue(h).toStdString();
        }
    }
    for (Achievement a : allAchievements()) {
        const Hat reward = achievementRewardHat(a);
        if (reward != Hat::none) {
            EXPECT_EQ(hatUnlock(reward).kind, HatUnlock::Kind::award);
        }
    }
}

TEST(Hats, Availability)
{
    const QSet<Hat> none;
    const QSet<Hat> legacy = legacyHats(12);  // crown granted by the old scheme
    EXPECT_TRUE(hatAvailable(Hat::none, 0, none));
    EXPECT_TRUE(hatAvailable(Hat::bow, 250, none));
    EXPECT_FALSE(hatAvailable(Hat::bow, 249, none));
    EXPECT_FALSE(hatAvailable(Hat::crown, 0, none));
    EXPECT_TRUE(hatAvailable(Hat::crown, 0, legacy));
    // Award and season hats need ownership whatever the level.
    EXPECT_FALSE(hatAvailable(Hat::laurel, 100000000, none));
    EXPECT_FALSE(hatAvailable(Hat::santa, 100000000, none));
    EXPECT_TRUE(hatAvailable(Hat::santa, 0, {Hat::santa}));
}

TEST(Seasons, WindowsAndOutfits)
{
    const struct { int m, d; std::optional<Season> s; } cases[] = {
        {12, 1, Season::winter}, {12, 31, Season::winter}, {1, 6, Season::winter},
        {1, 7, std::nullopt}, {2, 6, std::nullopt}, {2, 7, Season::valentine},
        {2, 14, Season::valentine}, {2, 15, std::nullopt}, {10, 19, std::nullopt},
        {10, 20, Season::halloween}, {10, 31, Season::halloween}, {11, 1, std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(currentSeason(QDate(2025, c.m, c.d)), c.s) << c.m << "-" << c.d;
    EXPECT_EQ(currentSeason(QDate()), std::nullopt);
    EXPECT_EQ(seasonHat(Season::winter), Hat::santa);
    EXPECT_EQ(seasonHat(Season::halloween), Hat::witch);
    EXPECT_EQ(seasonHat(Season::valentine), Hat::heartGlasses);
    EXPECT_EQ(seasonHat(std::nullopt), Hat::none);
}
