#include "mascot/anim/Animator.h"
#include "mascot/anim/KeyframeTrack.h"
#include "mascot/anim/Spring.h"
#include "mascot/anim/TimingCurve.h"
#include "platform/fake/FakeClock.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace dorvali;

TEST(TimingCurve, NamedCurvesHitTheirEndsAndShapes)
{
    for (const TimingCurve &c : {TimingCurve::linear(), TimingCurve::easeIn(), TimingCurve::easeOut(),
                                 TimingCurve::easeInEaseOut()}) {
        EXPECT_DOUBLE_EQ(c.value(0), 0);
        EXPECT_DOUBLE_EQ(c.value(1), 1);
        EXPECT_DOUBLE_EQ(c.value(-1), 0);
        EXPECT_DOUBLE_EQ(c.value(2), 1);
        double last = 0;
        for (double t = 0.05; t < 1; t += 0.05) { // monotonic
            EXPECT_GE(c.value(t), last);
            last = c.value(t);
        }
    }
    EXPECT_NEAR(TimingCurve::linear().value(0.3), 0.3, 1e-9);
    EXPECT_NEAR(TimingCurve::easeInEaseOut().value(0.5), 0.5, 1e-9);
    EXPECT_NEAR(TimingCurve::easeInEaseOut().value(0.2) + TimingCurve::easeInEaseOut().value(0.8), 1, 1e-9);
    EXPECT_LT(TimingCurve::easeIn().value(0.5), 0.5);  // slow start
    EXPECT_GT(TimingCurve::easeOut().value(0.5), 0.5); // slow end
    // A known point of the ease-in curve (0.42, 0, 1, 1): at s = 0.5 the curve
    // sits at x = 0.6575, y = 0.5.
    EXPECT_NEAR(TimingCurve::easeIn().value(0.6575), 0.5, 1e-6);
}

TEST(Spring, StepResponseOvershootAndSettling)
{
    struct Case { double response, damping, overshoot; };
    const Case cases[] = {
        {0.5, 1.0, 0.0},                                          // spring A: no overshoot
        {0.5, 0.7, std::exp(-M_PI * 0.7 / std::sqrt(1 - 0.49))},  // spring B: about 4.6 %
        {0.35, 0.45, std::exp(-M_PI * 0.45 / std::sqrt(1 - 0.45 * 0.45))}, // lean: about 20.5 %
        {0.22, 0.45, std::exp(-M_PI * 0.45 / std::sqrt(1 - 0.45 * 0.45))},
        {0.3, 1.0, 0.0},                                          // pill
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.response << "/" << c.damping);
        const Spring s(c.response, c.damping);
        EXPECT_DOUBLE_EQ(s.progress(0), 0);
        EXPECT_NEAR(s.overshoot(), c.overshoot, 1e-12);
        double peak = 0;
        for (double t = 0; t < 10 * c.response; t += c.response / 1000)
            peak = std::max(peak, s.progress(t));
        EXPECT_NEAR(peak - 1, c.overshoot, 1e-4);
        EXPECT_NEAR(s.progress(20 * c.response), 1, 1e-6);
        const double settle = s.settlingTime(0.001);
        EXPECT_GT(settle, 0);
        for (double t = settle; t < settle + 5 * c.response; t += c.response / 50)
            EXPECT_LT(std::abs(1 - s.progress(t)), 0.001);
    }
    // Stiffness and damping for unit mass follow from response and fraction.
    const Spring s(0.5, 0.7);
    EXPECT_NEAR(s.stiffness(), std::pow(2 * M_PI / 0.5, 2), 1e-9);
    EXPECT_NEAR(s.dampingCoefficient(), 4 * M_PI * 0.7 / 0.5, 1e-9);
}

TEST(KeyframeTrack, SquashTracksLastAndEndWhereTheySay)
{
    const Spring a(0.5, 1), b(0.5, 0.7);
    KeyframeTrack y;
    y.cubic(0.95, 0.05).spring(1.025, 0.12, a).spring(1.0, 0.25, b);
    KeyframeTrack hop;
    hop.cubic(0, 0.06).cubic(3, 0.1).spring(0, 0.2, a);

    EXPECT_NEAR(y.duration(), 0.42, 1e-12);
    EXPECT_NEAR(hop.duration(), 0.36, 1e-12);
    EXPECT_DOUBLE_EQ(y.value(0, 1), 1);
    EXPECT_NEAR(y.value(0.05, 1), 0.95, 1e-12);      // first key frame reached exactly
    EXPECT_DOUBLE_EQ(y.value(0.42, 1), 1.0);         // ends on its last value
    EXPECT_DOUBLE_EQ(y.value(5, 1), 1.0);
    EXPECT_NEAR(hop.value(0.16, 0), 3, 1e-12);       // the 3-pt hop at 0.16 s
    EXPECT_NEAR(hop.value(0.36, 0), 0, 1e-9);
    // Each spring key frame reaches its value when its time is up, without a jump.
    EXPECT_NEAR(y.value(0.17, 1), 1.025, 1e-9);
    EXPECT_NEAR(y.value(0.1699999, 1), 1.025, 1e-4);
    EXPECT_NEAR(hop.value(0.3599999, 0), 0, 1e-4);
    // Spring B settles from 1.025 toward 1 within its 0.25 s, too soon to swing past.
    double lowest = 2;
    for (double t = 0.17; t < 0.42; t += 0.001)
        lowest = std::min(lowest, y.value(t, 1));
    EXPECT_GE(lowest, 1.0 - 1e-9);
    EXPECT_LT(y.value(0.3, 1), 1.025);
    // A track starts from the value of the moment, not from its rest value.
    EXPECT_DOUBLE_EQ(hop.value(0, 2.5), 2.5);
    EXPECT_NEAR(hop.value(0.03, 2.5), 1.25, 1e-9);
}

TEST(Animator, SpringsBlendAndTheTimerStopsWhenStill)
{
    FakeClock clock;
    Animator anim(clock);
    anim.setModelValue("lean", 0);
    EXPECT_FALSE(anim.timerRunning());
    EXPECT_DOUBLE_EQ(anim.presentationValue("lean"), 0);

    anim.springTo("lean", 1, Spring(0.35, 0.45));
    EXPECT_TRUE(anim.timerRunning());
    EXPECT_DOUBLE_EQ(anim.modelValue("lean"), 1);
    EXPECT_NEAR(anim.presentationValue("lean"), 0, 1e-12); // starts where it was
    clock.advance(0.1);
    const double mid = anim.presentationValue("lean");
    EXPECT_GT(mid, 0);
    // A new change under the same key carries on from the present value.
    anim.springTo("lean", -1, Spring(0.35, 0.45));
    EXPECT_NEAR(anim.presentationValue("lean"), mid, 1e-12);
    clock.advance(0.2);
    anim.step();
    EXPECT_TRUE(anim.isAnimating());
    clock.advance(5);
    anim.step();
    EXPECT_FALSE(anim.isAnimating());
    EXPECT_FALSE(anim.timerRunning());
    EXPECT_DOUBLE_EQ(anim.presentationValue("lean"), -1);
}

TEST(Animator, KeyframesReplaceByKeyAndReturnToTheModelValue)
{
    FakeClock clock;
    Animator anim(clock);
    anim.setModelValue("hop", 0);
    KeyframeTrack up;
    up.linear(10, 1);
    anim.addKeyframes("hop", "hop", up);
    clock.advance(0.5);
    EXPECT_NEAR(anim.presentationValue("hop"), 5, 1e-9);
    // Same key: replaces, starting from the present value.
    KeyframeTrack down;
    down.linear(0, 1);
    anim.addKeyframes("hop", "hop", down);
    EXPECT_NEAR(anim.presentationValue("hop"), 5, 1e-9);
    clock.advance(0.5);
    EXPECT_NEAR(anim.presentationValue("hop"), 2.5, 1e-9);
    // A track that ends elsewhere is removed at its end: back to the model value.
    KeyframeTrack away;
    away.linear(7, 0.2);
    anim.addKeyframes("other", "hop", away);
    clock.advance(1);
    anim.step();
    EXPECT_FALSE(anim.isAnimating());
    EXPECT_DOUBLE_EQ(anim.presentationValue("hop"), 0);
}
