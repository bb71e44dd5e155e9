/*
 * Feeds key strokes straight into the model and checks counting, sound choice, daily goal, day
 * change, records, levels and saving. A press passes through handleKey, which updates the counters
 * and may play sounds, show bubbles, set a mood or write to the store; modifiers take their own
 * path and are not counted. Tests place the counters just below a threshold and press across it,
 * since typing thousands of taps would be slow. Bubbles, sounds and store writes pile up during a
 * test, so they are cleared or read beforehand wherever only the next step matters.
 */
#include "LiveModelFixture.h"

#include "core/Levels.h"
#include "core/model/DayKey.h"

#include <limits>

using namespace dorvali;
using dorvali::test::LiveModelTest;

class KeyHandling : public LiveModelTest {
protected:
    void SetUp() override { start(); }
};

TEST_F(KeyHandling, DisabledKeyPressChangesNothing)
{
    model->setEnabled(false);
    const int before = soundsPlayed();
    model->handleKey(stroke());
    model->handleModifier(stroke(KeyKind::modifier, 56));
    EXPECT_EQ(model->tick(), 0);
    EXPECT_EQ(model->tapsToday(), 0);
    EXPECT_EQ(model->totalTaps(), 0);
    EXPECT_EQ(soundsPlayed(), before);
    // Caps Lock still reaches the buddy.
    model->handleCapsLock(true);
    EXPECT_EQ(model->mood(), Mood::ears);
}

TEST_F(KeyHandling, MutedPressesAreCountedButSilent)
{
    // Covers practically the whole day, and the assert below proves the mute is in force; without
    // it, a count of zero sounds would say nothing.
    QuietHours all;
    all.enabled = true;
    all.start = 0;
    all.end = 1439;
    all.mode = QuietHours::Mode::mute;
    model->setQuietHours(all);
    ASSERT_TRUE(model->muted());
    // One tap short of the goal, so the single key press reaches it. The modifier that follows
    // adds no tap, and the goal's bubble still appears although its sound does not.
    model->setTapsToday(model->dailyGoal() - 1);
    model->handleKey(stroke());
    model->handleModifier(stroke(KeyKind::modifier, 56));
    EXPECT_EQ(model->tapsToday(), model->dailyGoal());
    EXPECT_EQ(model->tick(), 1);
    EXPECT_EQ(soundsPlayed(), 0) << "neither the key, the modifier nor the celebration";
    EXPECT_TRUE(bubbles.contains(QStringLiteral("Daily goal reached! 2,000 taps")));
}

TEST_F(KeyHandling, NoiseBindingChoosesNoiseOrKeyboard)
{
    struct Case {
        NoiseBinding binding;
        KeyKind kind;
        bool noise;
    };
    // Each binding sends its own key kind to the noise and leaves the others to the keyboard; all
    // takes every kind listed here, none takes no Enter.
    const Case cases[] = {
        {NoiseBinding::all, KeyKind::key, true},      {NoiseBinding::all, KeyKind::space, true},
        {NoiseBinding::all, KeyKind::enter, true},    {NoiseBinding::all, KeyKind::deleteKey, true},
        {NoiseBinding::deleteKey, KeyKind::deleteKey, true},
        {NoiseBinding::deleteKey, KeyKind::key, false},
        {NoiseBinding::deleteKey, KeyKind::space, false},
        {NoiseBinding::space, KeyKind::space, true},  {NoiseBinding::enter, KeyKind::space, false},
        {NoiseBinding::none, KeyKind::enter, false},
    };
    // Both recipes are taken up front, and each press is compared with both, so a sound that
    // matched neither or both would fail.
    const Recipe noise = Noise::named(model->noiseID()).recipe;
    const Recipe board = model->currentKeyboard().recipe;
    for (const Case &c : cases) {
        model->setNoiseBinding(c.binding);
        const int before = soundsPlayed();
        model->handleKey(stroke(c.kind));
        ASSERT_EQ(soundsPlayed(), before + 1);
        EXPECT_EQ(lastSoundFrom(noise, c.kind), c.noise)
            << int(c.binding) << " kind " << int(c.kind);
        EXPECT_EQ(lastSoundFrom(board, c.kind), !c.noise)
            << int(c.binding) << " kind " << int(c.kind);
    }
    // Modifiers never play the noise, whatever the binding.
    model->setNoiseBinding(NoiseBinding::all);
    model->handleModifier(stroke(KeyKind::modifier, 56));
    EXPECT_TRUE(lastSoundFrom(board, KeyKind::modifier));
    model->setModifierSounds(false);
    const int before = soundsPlayed();
    model->handleModifier(stroke(KeyKind::modifier, 56));
    EXPECT_EQ(soundsPlayed(), before);
    // Ten cases make ten taps; the two modifier presses in between added nothing.
    EXPECT_EQ(model->tapsToday(), int(std::size(cases))) << "modifiers are never counted";
}

TEST_F(KeyHandling, PanIsRecordedRawButPlayedOnlyInStereo)
{
    model->setStereo(false);
    model->handleKey(stroke(KeyKind::key, 0, 0.45f));
    EXPECT_FLOAT_EQ(model->lastPan(), 0.45f);
    const SoundEngine &e = *model->sound();
    // nextVoice is the slot the next sound will use, so the last one played sits one before it.
    // Adding voiceCount - 1 before the modulo steps back without going negative: with 8 voices and
    // next at 0, (0 + 8 - 1) % 8 is 7.
    EXPECT_FLOAT_EQ(e.voice((e.nextVoice() + e.voiceCount() - 1) % e.voiceCount()).pan, 0.0f);
    model->setStereo(true);
    model->handleKey(stroke(KeyKind::key, 0, 0.45f));
    EXPECT_FLOAT_EQ(e.voice((e.nextVoice() + e.voiceCount() - 1) % e.voiceCount()).pan, 0.45f);
}

TEST_F(KeyHandling, DailyGoalIsAnnouncedOnceAtExactlyTheGoal)
{
    // The first press makes 1999 and stays quiet; the second makes 2000 and announces.
    model->setTapsToday(1998);
    model->handleKey(stroke());
    EXPECT_TRUE(bubbles.isEmpty());
    const int before = soundsPlayed();
    model->handleKey(stroke());
    ASSERT_FALSE(bubbles.isEmpty());
    EXPECT_EQ(bubbles.first(), QStringLiteral("Daily goal reached! 2,000 taps"));
    // The first goal ever also earns its badge, whose bubble comes after.
    EXPECT_EQ(bubbles.last(), QStringLiteral("🏅 ") + achievementTitle(Achievement::goalGetter));
    EXPECT_TRUE(model->records().earned.contains(QStringLiteral("goalGetter")));
    EXPECT_EQ(soundsPlayed(), before + 3) << "key, goal celebration, badge celebration";
    EXPECT_EQ(model->mood(), Mood::proud) << "the badge's mood replaces the goal's";

    bubbles.clear();
    model->handleKey(stroke());
    EXPECT_TRUE(bubbles.isEmpty()) << "the 2001st tap announces nothing";
    model->setDailyGoal(100); // lowered below today's count: not announced today
    model->handleKey(stroke());
    EXPECT_TRUE(bubbles.isEmpty());
}

TEST_F(KeyHandling, GoalMoodLastsFiveSeconds)
{
    model->setTapsToday(1999);
    // With the badge already earned, reaching the goal does not bring the badge's proud mood,
    // which would replace the goal mood measured here.
    model->setRecords([&] {
        Records r = model->records();
        r.earned.insert(QStringLiteral("goalGetter"), 1.0);
        return r;
    }());
    model->handleKey(stroke());
    EXPECT_EQ(model->mood(), Mood::goal);
    // The checks fall at 4.9 s and 5.1 s, on either side of the limit. refreshMood is what lets an
    // expired mood go, so it is called before each look.
    clock.advance(4.9);
    model->refreshMood();
    EXPECT_EQ(model->mood(), Mood::goal);
    clock.advance(0.2);
    model->refreshMood();
    EXPECT_NE(model->mood(), Mood::goal);
}

TEST_F(KeyHandling, FirstPressAfterMidnightStartsANewDay)
{
    struct Case {
        qint64 previousBest;
        QString previousBestDay;
        qint64 expectedBest;
        QString expectedBestDay;
    };
    const Case cases[] = {
        {2, QStringLiteral("2026-01-01"), 3, QStringLiteral("2026-03-10")},
        {3, QStringLiteral("2026-01-01"), 3, QStringLiteral("2026-01-01")}, // a tie keeps the older day
    };
    for (const Case &c : cases) {
        clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(23, 59, 50), QTimeZone("UTC")));
        // Each case gets an empty store and a new model, or the taps and best day of the case
        // before would carry over.
        model.reset();
        store = MemoryPreferencesStore();
        start();
        Records r = model->records();
        r.bestDayTaps = c.previousBest;
        r.bestDay = c.previousBestDay;
        model->setRecords(r);
        // Three presses one second apart from 23:59:50 all stay before midnight, so the old day
        // ends with 3.
        type(3, 1.0);
        // Cleared after the typing, so the history write found below can only come from the day
        // change.
        store.clearLog();
        clock.setNow(QDateTime(QDate(2026, 3, 11), QTime(0, 0, 1), QTimeZone("UTC")));
        // The press itself closes the old day: its 3 taps go to the history and are compared with
        // the best day, and only then does the press count as the first of the new day, in hour
        // slot 0.
        model->handleKey(stroke());
        EXPECT_EQ(model->history().value(QStringLiteral("2026-03-10")), 3);
        EXPECT_EQ(model->countingDay(), QStringLiteral("2026-03-11"));
        EXPECT_EQ(model->tapsToday(), 1);
        EXPECT_EQ(model->records().bestDayTaps, c.expectedBest);
        EXPECT_EQ(model->records().bestDay, c.expectedBestDay);
        EXPECT_TRUE(store.writes.contains(QStringLiteral("history"))) << "the day change saves";
        EXPECT_EQ(model->records().hourly.value(QStringLiteral("2026-03-11")).value(0), 1);
    }
}

TEST_F(KeyHandling, ClockMovedBackOntoAStoredDayKeepsThatDaysTotal)
{
    clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(23, 59, 50), QTimeZone("UTC")));
    model.reset();
    store = MemoryPreferencesStore();
    start();
    type(5, 1.0);
    clock.setNow(QDateTime(QDate(2026, 3, 11), QTime(0, 0, 5), QTimeZone("UTC")));
    type(2, 1.0);
    EXPECT_EQ(model->history().value(QStringLiteral("2026-03-10")), 5);

    // The clock steps back to the evening before: that day goes on from 5.
    clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(23, 59, 58), QTimeZone("UTC")));
    model->handleKey(stroke());
    EXPECT_EQ(model->countingDay(), QStringLiteral("2026-03-10"));
    // The stored 5 is taken up again and this press makes 6. Starting from zero would later
    // overwrite the day's history with a smaller total.
    EXPECT_EQ(model->tapsToday(), 6);
    EXPECT_EQ(model->history().value(QStringLiteral("2026-03-11")), 2);

    // And forward again: the next day keeps its 2 and adds to them.
    clock.setNow(QDateTime(QDate(2026, 3, 11), QTime(0, 1), QTimeZone("UTC")));
    model->handleKey(stroke());
    // Leaving the 10th a second time replaces its stored 5 with 6, while the 11th resumes at 2 and
    // reaches 3.
    EXPECT_EQ(model->history().value(QStringLiteral("2026-03-10")), 6);
    EXPECT_EQ(model->tapsToday(), 3);
}

TEST_F(KeyHandling, ChecksEveryTwentyFiveAndSavesEveryFiftyTaps)
{
    // Two presses a second: too slow for any speed badge to join in.
    const auto type = [this](int n) { LiveModelTest::type(n, 0.5); };
    // The 20th press brings the lifetime total to 1000, a multiple of 25, yet no check runs until
    // the 25th press, at 1005. The rhythm therefore does not follow the lifetime total.
    model->setTotalTaps(980);
    store.clearLog();
    type(24);
    EXPECT_FALSE(model->records().earned.contains(QStringLiteral("firstThousand")))
        << "1000 taps were reached but no check ran yet";
    EXPECT_EQ(store.writes.count(QStringLiteral("tapsDay")), 0);
    type(1);
    EXPECT_TRUE(model->records().earned.contains(QStringLiteral("firstThousand")));
    // Cleared after the badge, so the single tapsDay write counted below belongs to the 50th
    // press. A save writes that key once, which makes it a fair count of saves.
    store.clearLog();
    type(25);
    EXPECT_EQ(store.writes.count(QStringLiteral("tapsDay")), 1);
    EXPECT_EQ(store.values().value(QStringLiteral("tapsToday")).toLongLong(), 50);
    EXPECT_EQ(store.values().value(QStringLiteral("totalTaps")).toLongLong(), 1030);
    // Takes the day to 99 taps with no further save; the next press is the 100th and saves again.
    type(49);
    EXPECT_EQ(store.writes.count(QStringLiteral("tapsDay")), 1);
    type(1);
    EXPECT_EQ(store.writes.count(QStringLiteral("tapsDay")), 2);
}

TEST_F(KeyHandling, SpeedRecordWaitsForAPauseOnlyAfterARealBest)
{
    struct Case {
        qint64 previousBest;
        bool announced;
    };
    // Both cases store the new best of 46, but only the one that had 40 before leaves a record
    // waiting to be announced; 20 is too low to count as a real best.
    for (const Case c : {Case{40, true}, Case{20, false}}) {
        start();
        Records r = model->records();
        r.bestWPM = c.previousBest;
        model->setRecords(r);
        // The earlier presses are put straight into the mood tracker's list, so they shape the
        // speed without being counted as taps. At 0.13 s apart the oldest is 4.81 s back, well
        // inside the window. The speed is 38 presses / 5 per word * 6 = 45.6.
        clock.advance(11); // the first 10 s of a session never count
        // 37 presses in the last 10 s, then one more: 38 give 45.6, taken to 46.
        for (int i = 37; i >= 1; --i)
            model->moods().taps.push_back(clock.monotonic() - 0.13 * i);
        model->handleKey(stroke());
        EXPECT_EQ(model->records().bestWPM, 46);
        EXPECT_EQ(model->pendingRecord().has_value(), c.announced);
        bubbles.clear();
        clock.advance(1.4);
        model->heartbeatTick(); // typing paused for 1.4 s only
        EXPECT_TRUE(bubbles.isEmpty());
        // Makes the pause 1.6 s. The announcement waits for a tick after typing has stopped, so it
        // does not interrupt, and the limit lies between 1.4 s and this.
        clock.advance(0.2);
        model->heartbeatTick();
        if (c.announced) {
            EXPECT_EQ(bubbles, QStringList{QStringLiteral("New best: 46 wpm!")});
            EXPECT_EQ(model->mood(), Mood::proud);
            EXPECT_FALSE(model->pendingRecord());
        } else {
            EXPECT_TRUE(bubbles.isEmpty());
        }
    }
}

TEST_F(KeyHandling, BackwardClockStepCannotFakeASpeed)
{
    // Past the first 10 s of the session, so speeds do count here and a false one would show up in
    // the records.
    clock.advance(11);
    type(10, 0.5);
    // The wall clock jumps an hour back; the typing rhythm is on the steady clock.
    clock.setNow(clock.now().addSecs(-3600));
    type(5, 0.5);
    // Fifteen presses in a 10 s window are 15 / 5 * 6 = 18 wpm, so an honest reading stays clear
    // of 30.
    EXPECT_LT(model->records().bestWPM, 30);
    EXPECT_FALSE(model->pendingRecord());
}

TEST_F(KeyHandling, CrossingALevelCelebratesAndNamesTheHat)
{
    model->setTotalTaps(tapsForLevel(2) - 1);
    const int before = soundsPlayed();
    model->handleKey(stroke());
    // The hat is looked up through its unlock rule rather than named, so the test holds if another
    // hat is given to level 2. The assert catches a table with no such hat.
    Hat levelTwo = Hat::none;
    for (Hat h : allHats()) {
        if (hatUnlock(h).kind == HatUnlock::Kind::level && hatUnlock(h).value == 2) {
            levelTwo = h;
            break;
        }
    }
    ASSERT_NE(levelTwo, Hat::none);
    EXPECT_EQ(bubbles, QStringList{QStringLiteral("Level 2! New hat: ") + hatDisplayName(levelTwo)});
    EXPECT_EQ(model->mood(), Mood::party);
    // The key's own sound and one celebration.
    EXPECT_EQ(soundsPlayed(), before + 2);
    EXPECT_FALSE(model->ownedHats().contains(levelTwo)) << "level hats come by level, not ownership";
}

TEST_F(KeyHandling, CountersAtTheTopOfTheirRangeDoNotWrap)
{
    // A statistics file can hold any integer; a press must not turn the
    // totals negative (and so lose them at the next save).
    const qint64 top = std::numeric_limits<qint64>::max();
    model->setTotalTaps(top);
    model->setTapsToday(top);
    // Pressed twice: the first shows that the addition stops at the top, the second that the
    // counters stay there. Overflow of a signed integer is undefined in C++, so the limit has to
    // be checked before adding.
    model->handleKey(stroke());
    model->handleKey(stroke());
    EXPECT_EQ(model->totalTaps(), top);
    EXPECT_EQ(model->tapsToday(), top);
    model->saveStats();
    EXPECT_EQ(store.intValue(QStringLiteral("totalTaps")), top);
    EXPECT_EQ(model->history().value(model->countingDay()), top);
}

TEST_F(KeyHandling, SaveKeepsThirtyDaysOfHistoryAndTwentyEightOfHourly)
{
    QMap<QString, qint64> h;
    h.insert(QStringLiteral("2026-02-07"), 5); // 31 days before 2026-03-10
    h.insert(QStringLiteral("2026-02-08"), 6); // exactly 30
    model->setHistory(h);
    Records r = model->records();
    // Exactly 28 days before 2026-03-10 is 2026-02-10, which stays; the 9th is 29 days back and
    // goes. The daily best speeds follow the same limit as the hourly counts.
    r.hourly.insert(QStringLiteral("2026-02-09"), QList<qint64>(24, 1));
    r.hourly.insert(QStringLiteral("2026-02-10"), QList<qint64>(24, 1));
    r.dayBestWPM.insert(QStringLiteral("2026-02-09"), 40);
    r.dayBestWPM.insert(QStringLiteral("2026-02-10"), 41);
    model->setRecords(r);
    model->setTapsToday(7);
    store.clearLog();
    model->saveStats();
    // Saving trims the model's own history, not just the stored copy, and adds today's entry from
    // tapsToday. The keys are ISO dates in a sorted map, so they come out oldest first.
    EXPECT_EQ(model->history().keys(),
              (QStringList{QStringLiteral("2026-02-08"), QStringLiteral("2026-03-10")}));
    EXPECT_EQ(model->records().hourly.keys(), QStringList{QStringLiteral("2026-02-10")});
    EXPECT_EQ(model->records().dayBestWPM.keys(), QStringList{QStringLiteral("2026-02-10")});
    // Fixes the exact set and order of the keys written: each once, with nothing else touched by a
    // save.
    EXPECT_EQ(store.writes, (QStringList{"history", "tapsToday", "tapsDay", "totalTaps", "records",
                                         "ownedHats"}));
    const QVariantMap stored = store.values().value(QStringLiteral("history")).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("2026-03-10")).toLongLong(), 7);
    EXPECT_FALSE(stored.contains(QStringLiteral("2026-02-07")));
}
