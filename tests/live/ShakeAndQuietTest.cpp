#include "core/QuietRules.h"
#include "core/ShakeDetector.h"

#include <gtest/gtest.h>

using namespace dorvali;

TEST(ShakeDetector, SixQuickReversalsMakeAShake)
{
    ShakeDetector s;
    double t = 0.0;
    double x = 500;
    bool shaken = false;
    EXPECT_FALSE(s.registerMove(x, t));
    // right, then six changes of direction, 50 ms apart: all inside 0.7 s.
    for (int i = 0; i < 7 && !shaken; ++i) {
        x += (i % 2 == 0) ? 20 : -20;
        t += 0.05;
        shaken = s.registerMove(x, t);
        if (i < 6) {
            EXPECT_FALSE(shaken) << "step " << i;
        }
    }
    EXPECT_TRUE(shaken);
    EXPECT_TRUE(s.reversals.empty());
    EXPECT_EQ(s.direction, 0);
    // A shake starts over from zero: the next reversal alone does nothing.
    EXPECT_FALSE(s.registerMove(x - 20, t + 0.05));
}

TEST(ShakeDetector, SlowOrShortMovesNeverShake)
{
    struct Case {
        const char *name;
        double step;
        double dt;
    };
    const Case cases[] = {
        {"steps below 12 points", 11.9, 0.02},
        {"reversals spread over more than 0.7 s", 30, 0.2},
    };
    for (const Case &c : cases) {
        ShakeDetector s;
        double x = 0, t = 0;
        s.registerMove(x, t);
        for (int i = 0; i < 40; ++i) {
            x += (i % 2 == 0) ? c.step : -c.step;
            t += c.dt;
            EXPECT_FALSE(s.registerMove(x, t)) << c.name << " at move " << i;
        }
    }
}

TEST(ShakeDetector, ShortStepKeepsDirectionButMovesReference)
{
    ShakeDetector s;
    s.registerMove(0, 0);
    s.registerMove(20, 0.01); // right
    s.registerMove(25, 0.02); // too short: only the reference moves
    EXPECT_EQ(*s.lastX, 25);
    EXPECT_EQ(s.direction, 1);
    EXPECT_TRUE(s.reversals.empty());
}

TEST(QuietRules, WindowContainsWithWrapPastMidnight)
{
    struct Case {
        int start, end, minute;
        bool inside;
    };
    const Case cases[] = {
        {1320, 420, 23 * 60 + 30, true},  // 23:30 in 22:00-07:00
        {1320, 420, 6 * 60 + 59, true},   // 06:59
        {1320, 420, 7 * 60, false},       // 07:00 ends it
        {1320, 420, 21 * 60 + 59, false}, // 21:59 not yet
        {1320, 420, 1320, true},          // start is inside
        {540, 1020, 540, true},           // 09:00-17:00
        {540, 1020, 1020, false},
        {540, 1020, 539, false},
        {600, 600, 600, false},           // start == end: never
        {600, 600, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quietWindowContains(c.start, c.end, c.minute), c.inside)
            << c.start << "-" << c.end << " at " << c.minute;
}

TEST(QuietRules, FirstRuleThatAppliesWins)
{
    QuietInputs all;
    all.micInUse = true;
    all.mutedAppName = QStringLiteral("Zoom");
    all.quietHoursEnabled = true;
    all.quietStart = 0;
    all.quietEnd = 1439;
    all.minuteOfDay = 600;
    all.quietHoursMute = true;
    all.focusPhaseRunning = true;
    all.focusSofter = true;

    const QuietOutcome mic = evaluateQuiet(all);
    EXPECT_EQ(mic, (QuietOutcome{QStringLiteral("Quiet · microphone in use"), true, 1.0}));

    QuietInputs in = all;
    in.micInUse = false;
    EXPECT_EQ(evaluateQuiet(in), (QuietOutcome{QStringLiteral("Quiet in Zoom"), true, 1.0}));

    in.mutedAppName.reset();
    EXPECT_EQ(evaluateQuiet(in), (QuietOutcome{QStringLiteral("Quiet hours"), true, 0.35}));
    in.quietHoursMute = false;
    EXPECT_EQ(evaluateQuiet(in),
              (QuietOutcome{QStringLiteral("Quiet hours · softer"), false, 0.35}));

    in.quietStart = in.quietEnd; // an empty window never applies
    EXPECT_EQ(evaluateQuiet(in), (QuietOutcome{QStringLiteral("Focus · softer"), false, 0.6}));

    in.focusSofter = false;
    EXPECT_EQ(evaluateQuiet(in), (QuietOutcome{std::nullopt, false, 1.0}));
    in.focusSofter = true;
    in.focusPhaseRunning = false; // a break is not softer
    EXPECT_EQ(evaluateQuiet(in), (QuietOutcome{std::nullopt, false, 1.0}));
}
