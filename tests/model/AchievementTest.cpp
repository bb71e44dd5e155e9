#include "core/Achievement.h"
#include "core/sound/Keyboard.h"
#include "core/sound/Noise.h"
#include <gtest/gtest.h>

using namespace dorvali;

namespace {
QSet<QString> keyboardIds()
{
    QSet<QString> ids;
    for (const Keyboard &k : Keyboard::all())
        ids.insert(k.id);
    return ids;
}
QSet<QString> noiseIds()
{
    QSet<QString> ids;
    for (const Noise &n : Noise::all())
        ids.insert(n.id);
    return ids;
}
} // namespace

TEST(Achievements, ThresholdsAreInclusive)
{
    using A = Achievement;
    struct Case {
        const char *name;
        AchievementContext context;
        QSet<A> expected;
    };
    auto ctx = [](auto edit) { AchievementContext c; edit(c); return c; };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"999 taps", ctx([](auto &c) { c.totalTaps = 999; }), {}},
        {"1000 taps", ctx([](auto &c) { c.totalTaps = 1000; }), {A::firstThousand}},
        {"10000 taps", ctx([](auto &c) { c.totalTaps = 10000; }), {A::firstThousand, A::tenThousand}},
        {"million", ctx([](auto &c) { c.totalTaps = 1000000; }),
         {A::firstThousand, A::tenThousand, A::hundredThousand, A::million}},
        {"streak 2", ctx([](auto &c) { c.streak = 2; }), {}},
        {"streak 7", ctx([](auto &c) { c.streak = 7; }), {A::streak3, A::streak7}},
        {"streak 30", ctx([](auto &c) { c.streak = 30; }), {A::streak3, A::streak7, A::streak30}},
        {"59 wpm", ctx([](auto &c) { c.sustainedWPM = 59; }), {}},
        {"100 wpm", ctx([](auto &c) { c.sustainedWPM = 100; }), {A::speed60, A::speed100}},
        {"130 wpm", ctx([](auto &c) { c.sustainedWPM = 130; }), {A::speed60, A::speed100, A::speed130}},
        {"19999 today", ctx([](auto &c) { c.tapsToday = 19999; }), {}},
        {"20000 today", ctx([](auto &c) { c.tapsToday = 20000; }), {A::marathon}},
        {"goal", ctx([](auto &c) { c.goalMet = true; }), {A::goalGetter}},
        {"3 am typing", ctx([](auto &c) { c.hour = 3; c.typedNow = true; }), {A::nightOwl}},
        {"3 am check", ctx([](auto &c) { c.hour = 3; }), {}},
        {"5 am typing", ctx([](auto &c) { c.hour = 5; c.typedNow = true; }), {A::earlyBird}},
        {"4 am typing", ctx([](auto &c) { c.hour = 4; c.typedNow = true; }), {}},
        {"focus", ctx([](auto &c) { c.focusSessions = 1; }), {A::deepWork}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unlockedAchievements(c.context), c.expected) << c.name;
}

TEST(Achievements, ExplorerAndNoiseMakerNeedEveryBuiltInId)
{
    AchievementContext c;
    c.keyboardsTried = keyboardIds();
    c.noisesTried = noiseIds();
    EXPECT_EQ(unlockedAchievements(c), (QSet<Achievement>{Achievement::explorer, Achievement::noiseMaker}));

    c.keyboardsTried.insert(QStringLiteral("custom"));
    EXPECT_TRUE(unlockedAchievements(c).contains(Achievement::explorer));

    c.keyboardsTried.remove(QStringLiteral("retro"));
    c.noisesTried.remove(QStringLiteral("slime"));
    EXPECT_TRUE(unlockedAchievements(c).isEmpty());
}

TEST(Achievements, CatalogueTexts)
{
    EXPECT_EQ(allAchievements().size(), 17u);
    EXPECT_EQ(achievementFromRaw(QStringLiteral("nightOwl")), Achievement::nightOwl);
    EXPECT_EQ(achievementFromRaw(QStringLiteral("NightOwl")), std::nullopt);
    for (Achievement a : allAchievements())
        EXPECT_EQ(achievementFromRaw(achievementRawValue(a)), a);
    EXPECT_EQ(achievementTitle(Achievement::firstThousand), QStringLiteral("Warming up"));
    EXPECT_EQ(achievementDetail(Achievement::firstThousand), QStringLiteral("Type 1,000 keys"));
    EXPECT_EQ(achievementSymbol(Achievement::deepWork), QStringLiteral("brain.head.profile"));
    EXPECT_EQ(achievementRewardHat(Achievement::streak7), Hat::laurel);
    EXPECT_EQ(achievementRewardHat(Achievement::streak30), Hat::none);
}
