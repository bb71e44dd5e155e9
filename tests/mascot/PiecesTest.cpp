#include "core/Hat.h"
#include "core/Mood.h"
#include "mascot/HatRules.h"
#include "mascot/ZubView.h"
#include "mascot/hats/HatView.h"

#include <gtest/gtest.h>
#include <set>

using namespace dorvali;

TEST(HatRules, SixteenHatsCoverThePops)
{
    const std::set<Hat> onTop = {Hat::partyHat, Hat::beanie, Hat::crown, Hat::cap, Hat::catEars,
                                 Hat::wizard, Hat::chef, Hat::pirate, Hat::topHat, Hat::halo,
                                 Hat::laurel, Hat::nightcap, Hat::propeller, Hat::headphones,
                                 Hat::santa, Hat::witch};
    for (Hat h : allHats())
        EXPECT_EQ(hatHidesPops(h), onTop.count(h) == 1) << hatRawValue(h).toStdString();
}

TEST(HatRules, PopsNeedAMoodThatShowsThemAndAnUncoveredHead)
{
    for (Mood m : allMoods)
        for (Hat h : allHats())
            EXPECT_EQ(popsShown(m, h), moodShowsPops(m) && !hatHidesPops(h));
    EXPECT_TRUE(popsShown(Mood::happy, Hat::sunglasses));
    EXPECT_FALSE(popsShown(Mood::happy, Hat::crown));
    EXPECT_FALSE(popsShown(Mood::focused, Hat::none));
}

TEST(HatRules, PopTintBySeason)
{
    EXPECT_FALSE(popTint(std::nullopt).has_value());
    EXPECT_EQ(popTint(Season::winter), 0x4F9EE0u);
    EXPECT_EQ(popTint(Season::halloween), 0xE8772Eu);
    EXPECT_EQ(popTint(Season::valentine), 0xE24F85u);
}

TEST(ZubViewRules, HeadbandGlassesEarCupsAndBlink)
{
    ZubView v(Mood::focused, 0, 0, 120);
    // Focused without a hat: the headband alone.
    EXPECT_TRUE(v.showsHeadband());
    EXPECT_FALSE(v.showsWornHatOnBand());
    // Wearing the headband: just that one.
    v.hat = Hat::headband;
    EXPECT_FALSE(v.showsHeadband());
    EXPECT_TRUE(v.showsWornHatOnBand());
    // Wearing a crown: both.
    v.hat = Hat::crown;
    EXPECT_TRUE(v.showsHeadband());
    EXPECT_TRUE(v.showsWornHatOnBand());
    v.mood = Mood::happy;
    EXPECT_FALSE(v.showsHeadband());

    // Glasses sit on the face, not on the band, and go while the eyes close.
    for (Hat g : {Hat::sunglasses, Hat::nerdGlasses, Hat::heartGlasses}) {
        v.hat = g;
        v.mood = Mood::happy;
        v.blinkOverride.reset();
        v.blinkState = false;
        EXPECT_FALSE(v.showsWornHatOnBand());
        EXPECT_TRUE(v.showsGlasses());
        v.blinkState = true;
        EXPECT_FALSE(v.showsGlasses());
        v.blinkOverride = false; // the override wins over the own blink
        EXPECT_TRUE(v.showsGlasses());
        v.blinkOverride = true;
        EXPECT_FALSE(v.showsGlasses());
        v.blinkOverride = false;
        v.mood = Mood::asleep;
        EXPECT_FALSE(v.showsGlasses());
    }

    v.mood = Mood::ears;
    v.hat = Hat::none;
    EXPECT_TRUE(v.showsEarCups());
    v.hat = Hat::headphones;
    EXPECT_FALSE(v.showsEarCups());
    v.mood = Mood::happy;
    v.hat = Hat::none;
    EXPECT_FALSE(v.showsEarCups());
}

TEST(ZubViewRules, OwnBlinkOnlyAsAWholeWithoutOverride)
{
    ZubView v(Mood::happy, 0, 0, 120);
    EXPECT_TRUE(v.runsOwnBlink());
    v.blinkOverride = false;
    EXPECT_FALSE(v.runsOwnBlink());
    v.blinkOverride.reset();
    for (auto part : {ZubView::Part::skirt, ZubView::Part::top, ZubView::Part::pops, ZubView::Part::pill}) {
        v.part = part;
        EXPECT_FALSE(v.runsOwnBlink());
    }
}

TEST(ZubViewRules, LayoutFollowsTheSizeAndThePillRow)
{
    ZubView v(Mood::happy, 0, 42, 120);
    EXPECT_DOUBLE_EQ(v.layoutSize().width(), 156);
    EXPECT_DOUBLE_EQ(v.layoutSize().height(), 150 + 26);
    EXPECT_EQ(v.bodyRect(), QRectF(18, 54, 120, 96));
    EXPECT_NEAR(v.topRect().top(), 54 + 0.035 * 96, 1e-9);
    EXPECT_NEAR(v.topRect().width(), 96, 1e-9);
    EXPECT_NEAR(v.topRect().height(), 67.2, 1e-9);
    EXPECT_EQ(v.foot(), QPointF(78, 150));
    EXPECT_DOUBLE_EQ(v.pillRect().top(), 156);
    EXPECT_DOUBLE_EQ(v.pillRect().height(), 20);
    v.showsPill = false;
    EXPECT_DOUBLE_EQ(v.layoutSize().height(), 150);
    EXPECT_TRUE(v.pillRect().isEmpty());
    // A small buddy with a long pill label grows to the pill's width.
    ZubView small(Mood::happy, 0, 0, 15);
    small.pillText = QStringLiteral("Focus 24:59");
    EXPECT_GT(small.layoutSize().width(), 1.3 * 15);
    EXPECT_DOUBLE_EQ(small.characterRect().center().x(), small.layoutSize().width() / 2);
}
