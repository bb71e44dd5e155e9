#include "mascot/ZubWidget.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeRandom.h"

#include <gtest/gtest.h>

using namespace dorvali;

namespace {

struct LiveZub {
    FakeClock clock;
    FakeRandom random;
    ZubWidget widget{clock, random};

    LiveZub()
    {
        ZubView v(Mood::happy, 0, 0, 120);
        widget.setView(v);
        settle();
    }
    void settle()
    {
        clock.advance(10);
        const_cast<Animator &>(widget.animator()).step();
    }
    void advance(double seconds)
    {
        clock.advance(seconds);
        const_cast<Animator &>(widget.animator()).step();
    }
    ZubView with(auto change)
    {
        ZubView v = widget.view();
        change(v);
        return v;
    }
};

} // namespace

TEST(ZubWidget, StillZubRunsNoTimer)
{
    LiveZub z;
    EXPECT_FALSE(z.widget.animator().timerRunning());
    // A change that animates nothing (the palette) starts nothing.
    z.widget.setView(z.with([](ZubView &v) { v.palette = ZubPalette::fromKeyboard(0x202020, 0x101010); }));
    EXPECT_FALSE(z.widget.animator().isAnimating());
    EXPECT_FALSE(z.widget.animator().timerRunning());
}

TEST(ZubWidget, TheFirstFieldsDoNotAnimate)
{
    FakeClock clock;
    FakeRandom random;
    ZubWidget widget(clock, random);
    ZubView v(Mood::fire, 1234, 80, 70);
    v.lean = -1;
    widget.setView(v);
    EXPECT_FALSE(widget.animator().isAnimating());
    const ZubView p = widget.presentedView();
    EXPECT_DOUBLE_EQ(p.lean, -1);
    EXPECT_DOUBLE_EQ(*p.animation.pillAppearance, 1);
    EXPECT_FALSE(p.animation.fromMood.has_value());
}

TEST(ZubWidget, TickPlaysSquashHopTravelAndPops)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.tick = 1; }));
    EXPECT_TRUE(z.widget.animator().timerRunning());
    z.advance(0.05);
    ZubView p = z.widget.presentedView();
    EXPECT_NEAR(p.animation.squashY, 0.95, 1e-9);
    EXPECT_NEAR(p.animation.squashX, 1.03, 1e-9);
    EXPECT_NEAR(p.animation.topTravel, 0.06 * 120 * 1, 0.2); // close to its 0.045-s peak
    z.advance(0.02);
    p = z.widget.presentedView();
    EXPECT_NEAR(p.animation.popStretch[0], 1.25, 1e-9);
    EXPECT_NEAR(p.animation.popStretch[1], 1.33, 1e-9);
    EXPECT_NEAR(p.animation.popStretch[2], 1.41, 1e-9);
    z.advance(0.09); // 0.16 s: the top of the hop
    EXPECT_NEAR(z.widget.presentedView().animation.hop, 3, 1e-9);
    z.advance(0.3); // past every track
    p = z.widget.presentedView();
    EXPECT_DOUBLE_EQ(p.animation.squashY, 1);
    EXPECT_DOUBLE_EQ(p.animation.hop, 0);
    EXPECT_DOUBLE_EQ(p.animation.topTravel, 0);
    EXPECT_FALSE(z.widget.animator().timerRunning());
}

TEST(ZubWidget, LeanMoodAndPillSpring)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.lean = 1; v.mood = Mood::fire; v.wpm = 80; }));
    ZubView p = z.widget.presentedView();
    EXPECT_NEAR(p.lean, 0, 1e-9);
    ASSERT_TRUE(p.animation.fromMood.has_value());
    EXPECT_EQ(*p.animation.fromMood, Mood::happy);
    EXPECT_NEAR(p.animation.moodProgress, 0, 1e-9);
    EXPECT_NEAR(*p.animation.pillAppearance, 0, 1e-9);
    // The lean spring (0.35 s, 0.45) swings past 1 on its way.
    double peak = 0;
    for (int i = 0; i < 60; ++i) {
        z.advance(0.01);
        peak = std::max(peak, z.widget.presentedView().lean);
    }
    EXPECT_GT(peak, 1.1);
    z.settle();
    p = z.widget.presentedView();
    EXPECT_DOUBLE_EQ(p.lean, 1);
    EXPECT_FALSE(p.animation.fromMood.has_value());
    EXPECT_DOUBLE_EQ(*p.animation.pillAppearance, 1);
    EXPECT_FALSE(z.widget.animator().timerRunning());
}

TEST(ZubWidget, ANewHatGrowsIn)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.hat = Hat::crown; }));
    EXPECT_NEAR(z.widget.presentedView().animation.hatAppearance, 0, 1e-9);
    z.advance(0.1);
    const double mid = z.widget.presentedView().animation.hatAppearance;
    EXPECT_GT(mid, 0);
    z.settle();
    EXPECT_DOUBLE_EQ(z.widget.presentedView().animation.hatAppearance, 1);
    // Taking it off: the crown leaves while nothing comes in.
    z.widget.setView(z.with([](ZubView &v) { v.hat = Hat::sunglasses; }));
    ZubView p = z.widget.presentedView();
    ASSERT_TRUE(p.animation.leavingHat.has_value());
    EXPECT_EQ(*p.animation.leavingHat, Hat::crown);
    z.settle();
    p = z.widget.presentedView();
    EXPECT_FALSE(p.animation.leavingHat.has_value());
    // Glasses to glasses: they sit on the face and simply change.
    z.widget.setView(z.with([](ZubView &v) { v.hat = Hat::nerdGlasses; }));
    EXPECT_FALSE(z.widget.animator().isAnimating());
}

TEST(ZubWidget, BlinksOnlyWhileShownAndWithoutOverride)
{
    LiveZub z;
    EXPECT_FALSE(z.widget.blinkScheduled()); // not shown yet
    z.widget.show();
    EXPECT_TRUE(z.widget.blinkScheduled());
    z.widget.setView(z.with([](ZubView &v) { v.blinkOverride = false; }));
    EXPECT_FALSE(z.widget.blinkScheduled());
    z.widget.setView(z.with([](ZubView &v) { v.blinkOverride.reset(); }));
    EXPECT_TRUE(z.widget.blinkScheduled());
    z.widget.setView(z.with([](ZubView &v) { v.part = ZubView::Part::top; }));
    EXPECT_FALSE(z.widget.blinkScheduled());
    z.widget.setView(z.with([](ZubView &v) { v.part = ZubView::Part::whole; }));
    z.widget.hide();
    EXPECT_FALSE(z.widget.blinkScheduled());
}

TEST(ZubWidget, PaintsAtItsSize)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.wpm = 42; }));
    z.settle();
    z.widget.resize(z.widget.sizeHint());
    const QImage img = z.widget.grab().toImage();
    EXPECT_EQ(img.size(), z.widget.sizeHint() * img.devicePixelRatio());
    // The layout box sits in the middle, with the drawing's margin around it.
    const ZubView &v = z.widget.view();
    EXPECT_EQ(z.widget.sizeHint(), v.drawingSize().toSize());
    const QPointF c = v.bodyRect().center() + QPointF(v.margin(), v.margin());
    EXPECT_EQ(qAlpha(img.pixel(int(c.x()), int(c.y()))), 255);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
}
