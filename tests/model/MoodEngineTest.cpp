#include "core/MoodEngine.h"
#include <gtest/gtest.h>

using namespace dorvali;

namespace {
// Presses `count` keys, `interval` seconds apart, starting at `start`;
// returns the time of the last press.
double type(MoodEngine &e, double start, int count, double interval, bool isDelete = false)
{
    double t = start;
    for (int i = 0; i < count; ++i) {
        t = start + i * interval;
        e.key(t, isDelete);
    }
    return t;
}
} // namespace

TEST(MoodEngine, DeleteFlurryNeedsEightWithin2_5Seconds)
{
    MoodEngine e(0);
    double t = type(e, 100, 7, 0.2, true);
    EXPECT_EQ(e.mood(t, 12), Mood::happy);
    e.key(t + 0.2, true);  // the eighth
    EXPECT_EQ(e.event, (MoodEngine::Event{Mood::shocked, t + 0.2 + 1.8}));
    EXPECT_TRUE(e.deletes.empty());

    // A letter in between restarts the count.
    MoodEngine f(0);
    t = type(f, 100, 7, 0.1, true);
    f.key(t + 0.1, false);
    t = type(f, t + 0.2, 7, 0.1, true);
    EXPECT_FALSE(f.event.has_value());

    // Deletes spread over more than 2.5 s never pile up.
    MoodEngine g(0);
    type(g, 100, 20, 0.4, true);
    EXPECT_FALSE(g.event.has_value());
}

TEST(MoodEngine, FlurryKeepsARunningEvent)
{
    MoodEngine e(0);
    e.setEvent(Mood::proud, 100, 3);
    const double t = type(e, 100, 8, 0.1, true);
    EXPECT_EQ(e.mood(t, 12), Mood::proud);
    EXPECT_TRUE(e.deletes.empty());
}

TEST(MoodEngine, SustainedAndBurstSpeed)
{
    MoodEngine e(0);
    // 8 presses a second from t = 1000 (a new session: more than 90 s idle).
    double t = 1000;
    for (int i = 0; i < 8 * 20; ++i) {
        t = 1000 + i / 8.0;
        e.key(t, false);
        const double since = t - 1000;
        if (since < 10) {
            EXPECT_EQ(e.wpm(t), 0) << since;
        }
        if (since >= 3) {
            EXPECT_EQ(e.burstWpm(t), 96) << since;
        }
    }
    EXPECT_EQ(e.wpm(t), 96);
    EXPECT_LE(e.taps.size(), 81u);

    MoodEngine one(0);
    one.key(500, false);
    EXPECT_EQ(one.burstWpm(500), 4);
}

TEST(MoodEngine, MoodRulesInOrder)
{
    struct Case {
        const char *name;
        double idle;
        int hour;
        bool caps = false;
        bool cursorNear = false;
        bool inFocus = false;
        Mood expected;
    };
    const Case cases[] = {
        {"asleep even at noon", 301, 12, false, false, false, Mood::asleep},
        {"sleepy at 2 after 100 s", 100, 2, false, false, false, Mood::sleepy},
        {"still sleepy at 2 after 150 s", 150, 2, false, false, false, Mood::sleepy},
        {"bored at 14 after 150 s", 150, 14, false, false, false, Mood::bored},
        {"hour 22 is not sleepy", 10, 22, false, false, false, Mood::happy},
        {"hour 23 is sleepy", 10, 23, false, false, false, Mood::sleepy},
        {"hour 4 is sleepy", 10, 4, false, false, false, Mood::sleepy},
        {"hour 5 is not", 10, 5, false, false, false, Mood::happy},
        {"focus, last key 89 s ago", 89, 14, false, false, true, Mood::focused},
        {"focus, last key 90 s ago", 90, 14, false, false, true, Mood::happy},
        {"caps lock", 1, 14, true, false, false, Mood::ears},
        {"pointer near, 2 s idle", 2, 14, false, true, false, Mood::happy},
        {"pointer near, 3 s idle", 3, 14, false, true, false, Mood::curious},
    };
    for (const Case &c : cases) {
        MoodEngine e(0);
        e.key(1000, false);
        e.taps.clear();
        e.capsLock = c.caps;
        e.cursorNear = c.cursorNear;
        e.inFocus = c.inFocus;
        EXPECT_EQ(e.mood(1000 + c.idle, c.hour), c.expected) << c.name;
    }
}

TEST(MoodEngine, SpeedMoodsCapsLockAndEvents)
{
    MoodEngine e(0);
    const double t = type(e, 1000, 30, 0.1);  // 30 presses in 3 s: 120 wpm
    EXPECT_EQ(e.mood(t, 12), Mood::fire);
    e.capsLock = true;
    EXPECT_EQ(e.mood(t, 12), Mood::ears);
    e.setEvent(Mood::party, t, 5);
    EXPECT_EQ(e.mood(t + 4.9, 12), Mood::party);
    EXPECT_EQ(e.mood(t + 5, 12), Mood::ears);  // an event ends by time alone

    MoodEngine s(0);
    const double u = type(s, 1000, 18, 0.15);  // 18 in 3 s: 72 wpm
    EXPECT_EQ(s.mood(u, 12), Mood::sweating);
}

TEST(MoodEngine, LongSessionIsFocusedAndAGapStartsANewOne)
{
    MoodEngine e(0);
    double t = 100;
    for (; t <= 100 + 1500; t += 30)
        e.key(t, false);
    EXPECT_EQ(e.sessionStart, 100);
    EXPECT_EQ(e.mood(t, 14), Mood::focused);
    e.key(t + 91, false);  // more than 90 s without keys
    EXPECT_EQ(e.sessionStart, t + 91);
    // The clock going back also starts a new session.
    e.key(50, false);
    EXPECT_EQ(e.sessionStart, 50);
}
