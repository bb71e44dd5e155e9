/*
 * Drives the model's periodic tick by hand and checks its effect on focus phases, quiet rules, key
 * permission and seasons. A test moves the fixture's clock or flips a fake's flag, calls
 * heartbeatTick, and then reads the model along with the bubbles and sounds it caused. The sound
 * count only makes sense as a difference, so a baseline is read just before the step under test.
 */
#include "LiveModelFixture.h"

using namespace dorvali;
using dorvali::test::LiveModelTest;

class Heartbeat : public LiveModelTest {
protected:
    void SetUp() override { start(); }
    void at(int hour, int minute)
    {
        clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(hour, minute), QTimeZone("UTC")));
    }
};

TEST_F(Heartbeat, FocusPhaseThenBreakThenNothing)
{
    model->startFocus(25);
    EXPECT_EQ(model->focusLabel(), std::optional<QString>(QStringLiteral("25:00")));
    EXPECT_TRUE(model->moods().inFocus);
    EXPECT_EQ(model->quietReason(), std::optional<QString>(QStringLiteral("Focus · softer")));
    EXPECT_DOUBLE_EQ(model->volumeFactor(), 0.6);
    EXPECT_EQ(bubbles.last(), QStringLiteral("Focus for 25 min. You got this!"));

    // Of 1500 s, 1439.5 are left, and the label shows 24:00: the half second is not cut off to
    // 23:59.
    clock.advance(60.5);
    model->heartbeatTick();
    EXPECT_EQ(model->focusLabel(), std::optional<QString>(QStringLiteral("24:00")));

    const int sounds = soundsPlayed();
    // Brings the elapsed time to exactly 1500 s, so the phase must end at its last instant, not
    // one tick later.
    clock.advance(25 * 60 - 60.5);
    model->heartbeatTick();
    EXPECT_EQ(model->records().focusSessions, 1);
    EXPECT_EQ(model->focusLabel(), std::optional<QString>(QStringLiteral("Break 5:00")));
    EXPECT_EQ(model->mood(), Mood::party);
    EXPECT_EQ(bubbleText(), QStringLiteral("Focus done! Take 5 ☕"));
    EXPECT_FALSE(model->moods().inFocus);
    EXPECT_EQ(model->quietReason(), std::nullopt);
    EXPECT_DOUBLE_EQ(model->volumeFactor(), 1.0);
    EXPECT_EQ(soundsPlayed(), sounds + 1) << "the celebration";
    // The badge is earned in the same tick as the phase end, yet the count above rose by one and
    // the bubble below is unchanged, so it adds neither sound nor text.
    EXPECT_TRUE(model->records().earned.contains(QStringLiteral("deepWork")));
    EXPECT_EQ(bubbleText(), QStringLiteral("Focus done! Take 5 ☕")) << "the badge came silently";

    // The whole 5:00 break. Its end clears the focus but must not count as a second session.
    clock.advance(300);
    model->heartbeatTick();
    EXPECT_FALSE(model->focus());
    EXPECT_FALSE(model->focusLabel());
    EXPECT_EQ(bubbleText(), QStringLiteral("Break’s over. Another round?"));
    EXPECT_EQ(model->records().focusSessions, 1);
}

TEST_F(Heartbeat, AnIdleTickAndAPlainKeyEachReadTheWallClockOnce)
{
    type(3);
    clock.advance(30);
    // This first tick takes up whatever the typing and the 30 s left to do, so the one measured
    // next is idle.
    model->heartbeatTick();
    clock.wallReads = 0;
    model->heartbeatTick();
    EXPECT_EQ(clock.wallReads, 1) << "the tick";
    clock.wallReads = 0;
    type(1);
    EXPECT_EQ(clock.wallReads, 1) << "the key";
}

TEST_F(Heartbeat, FocusEndCelebratesEvenWithSoundsOff)
{
    model->setEnabled(false);
    model->startFocus(15);
    // Read after startFocus, so a sound made by starting would not be counted as the celebration.
    const int sounds = soundsPlayed();
    clock.advance(15 * 60);
    model->heartbeatTick();
    EXPECT_EQ(soundsPlayed(), sounds + 1);
}

TEST_F(Heartbeat, StoppingCountsNoFinishedPhase)
{
    // Stops once in the focus phase and once in the break. In the break the session has already
    // been counted, so the expected number is read just before stopping instead of being fixed at
    // zero.
    for (bool duringBreak : {false, true}) {
        start();
        model->startFocus(15);
        if (duringBreak) {
            clock.advance(15 * 60);
            model->heartbeatTick();
        }
        const qint64 finished = model->records().focusSessions;
        model->stopFocus();
        EXPECT_FALSE(model->focus());
        EXPECT_FALSE(model->moods().inFocus);
        clock.advance(600);
        model->heartbeatTick();
        EXPECT_EQ(model->records().focusSessions, finished);
    }
}

TEST_F(Heartbeat, QuietRulePrecedenceInTheModel)
{
    QuietHours q;
    q.enabled = true;
    // Minutes of the day: 22:00 to 7:00, a window that wraps past midnight. Its end is exclusive:
    // 6:59 is minute 419 and inside, 7:00 is 420 and outside.
    q.start = 1320;
    q.end = 420;
    q.mode = QuietHours::Mode::softer;
    model->setQuietHours(q);
    // Focus runs through all the cases, so both rules apply at night. Quiet hours then win
    // outright with 0.35; the factors are not multiplied to 0.21.
    model->startFocus(60);
    struct Case {
        int hour, minute;
        std::optional<QString> reason;
        double factor;
    };
    const Case cases[] = {
        {23, 30, QStringLiteral("Quiet hours · softer"), 0.35},
        {6, 59, QStringLiteral("Quiet hours · softer"), 0.35},
        {7, 0, QStringLiteral("Focus · softer"), 0.6},
        {21, 59, QStringLiteral("Focus · softer"), 0.6},
    };
    for (const Case &c : cases) {
        at(c.hour, c.minute);
        model->applyQuiet();
        EXPECT_EQ(model->quietReason(), c.reason) << c.hour << ":" << c.minute;
        EXPECT_DOUBLE_EQ(model->volumeFactor(), c.factor);
        EXPECT_FALSE(model->muted());
        EXPECT_FLOAT_EQ(model->sound()->volume(), float(c.factor * model->volume()));
    }
    // The microphone wins over everything, but only while sounds are on.
    micInUse = true;
    // The clock still stands at 21:59 with focus running, so without the microphone this tick
    // would leave the sound at 0.6.
    model->heartbeatTick();
    EXPECT_TRUE(model->micInUse());
    EXPECT_TRUE(model->muted());
    EXPECT_EQ(model->quietReason(), std::optional<QString>(QStringLiteral("Quiet · microphone in use")));
    model->setEnabled(false);
    model->heartbeatTick();
    EXPECT_FALSE(model->micInUse());
}

TEST_F(Heartbeat, PermissionPollStartsAndStopsTheKeyMonitor)
{
    permission.preflightGranted = false;
    permission.probeGranted = false;
    model->heartbeatTick();
    EXPECT_FALSE(model->hasPermission());
    EXPECT_FALSE(keys.isRunning());
    keys.send(KeyEvent{KeyEvent::Type::keyDown, 0, false, 0});
    EXPECT_EQ(model->tapsToday(), 0);

    // Only the probe changes; preflightGranted stays false, so a granted probe alone is enough to
    // start the monitor.
    permission.probeGranted = true;
    model->heartbeatTick();
    EXPECT_TRUE(model->hasPermission());
    EXPECT_TRUE(keys.isRunning());
    keys.send(KeyEvent{KeyEvent::Type::keyDown, 0, false, 0});
    EXPECT_EQ(model->tapsToday(), 1);
}

TEST_F(Heartbeat, SeasonChangesAtMidnightAndCollectsTheOutfit)
{
    clock.setNow(QDateTime(QDate(2026, 10, 31), QTime(23, 59, 30), QTimeZone("UTC")));
    // Started again after the clock is set, so that the model begins in October. The 60 s step
    // then lands on 00:00:30 of the next day.
    start();
    model->heartbeatTick();
    EXPECT_EQ(model->season(), std::optional<Season>(Season::halloween));
    clock.advance(60);
    model->heartbeatTick();
    EXPECT_EQ(model->season(), std::nullopt);

    clock.setNow(QDateTime(QDate(2026, 11, 30), QTime(23, 59, 30), QTimeZone("UTC")));
    // Brings the model to 30 November first; clearing the bubbles afterwards leaves only what the
    // midnight step announces.
    model->heartbeatTick();
    bubbles.clear();
    clock.advance(60);
    model->heartbeatTick();
    EXPECT_EQ(model->season(), std::optional<Season>(Season::winter));
    EXPECT_TRUE(model->ownedHats().contains(Hat::santa));
    EXPECT_EQ(bubbles, QStringList{QStringLiteral("Winter outfit collected: ") + hatDisplayName(Hat::santa)
                                   + QStringLiteral("!")});
}
