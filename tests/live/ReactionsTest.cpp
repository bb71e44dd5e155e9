#include "LiveModelFixture.h"
#include <QCoreApplication>

using namespace dorvali;
using dorvali::test::LiveModelTest;

class Reactions : public LiveModelTest {
protected:
    void SetUp() override { start(); }
    // A buddy 120 points wide centred at (500, 300).
    void placeBuddy() { model->setZubFrame(QRectF(440, 260, 120, 80)); }
};

TEST_F(Reactions, FireRemarkHasAThreeMinuteCooldown)
{
    const auto burst = [&] {
        type(28, 0.1); // 28 presses within 3 s: 112 wpm
        EXPECT_EQ(model->mood(), Mood::fire);
        clock.advance(10);
        model->refreshMood();
        EXPECT_NE(model->mood(), Mood::fire);
    };
    burst();
    burst();
    EXPECT_EQ(bubbles.count(QStringLiteral("On fire! 🔥")), 1);
    clock.advance(181);
    burst();
    EXPECT_EQ(bubbles.count(QStringLiteral("On fire! 🔥")), 2);
}

TEST_F(Reactions, RemarkCooldownRunsWhileBubblesAreOff)
{
    model->setSpeechBubbles(false);
    model->say(QStringLiteral("zone"), QStringLiteral("In the zone 🎯"), 1800);
    EXPECT_FALSE(model->bubble());
    model->setSpeechBubbles(true);
    clock.advance(60);
    model->say(QStringLiteral("zone"), QStringLiteral("In the zone 🎯"), 1800);
    EXPECT_FALSE(model->bubble()) << "still within the cooldown";
    clock.advance(1800);
    model->say(QStringLiteral("zone"), QStringLiteral("In the zone 🎯"), 1800);
    EXPECT_TRUE(model->bubble());
}

TEST_F(Reactions, WallClockStepBackDoesNotSilenceRemarks)
{
    model->say(QStringLiteral("zone"), QStringLiteral("In the zone 🎯"), 1800);
    EXPECT_TRUE(model->bubble());
    clock.setNow(clock.now().addDays(-1));
    clock.advance(1801);
    model->say(QStringLiteral("zone"), QStringLiteral("In the zone 🎯"), 1800);
    EXPECT_EQ(bubbles.count(QStringLiteral("In the zone 🎯")), 2);
}

TEST_F(Reactions, NewerBubbleReplacesAndKeepsItsOwnTime)
{
    model->presentBubble(QStringLiteral("first"), 2.8);
    const int firstId = bubbleId();
    clock.advance(0.5);
    model->presentBubble(QStringLiteral("second"), 2.8);
    EXPECT_EQ(bubbleText(), QStringLiteral("second"));
    EXPECT_EQ(bubbleId(), firstId + 1);
    clock.advance(2.4); // the first one's time is up
    model->expireBubbles();
    EXPECT_EQ(bubbleText(), QStringLiteral("second"));
    clock.advance(0.5);
    model->expireBubbles();
    EXPECT_FALSE(model->bubble());
}

TEST_F(Reactions, BubbleTimeRunsOnThroughSleep)
{
    model->presentBubble(QStringLiteral("hello"), 2.8);
    clock.sleepFor(60); // suspended: wall and boot time move, the steady clock does not
    sleep.wake();
    EXPECT_FALSE(model->bubble()) << "the wake finds the bubble's time over";
}

TEST_F(Reactions, BubblesNeedBubblesOnAndAVisibleBuddy)
{
    model->setShowZub(false);
    model->presentBubble(QStringLiteral("x"), 2.8);
    EXPECT_FALSE(model->bubble());
    model->setShowZub(true);
    model->presentBubble(QStringLiteral("y"), 2.8);
    EXPECT_EQ(bubbleId(), 1) << "the counter did not move while hidden";
}

TEST_F(Reactions, SystemEvents)
{
    model->setEnabled(false);
    const int before = soundsPlayed();
    power.onAC = false;
    power.notify();
    EXPECT_EQ(model->mood(), Mood::sweating);
    power.onAC = true;
    power.notify();
    EXPECT_EQ(model->mood(), Mood::snacking);
    EXPECT_EQ(soundsPlayed(), before) << "sounds are off: the charger plays nothing";
    model->setEnabled(true);
    power.onAC = false;
    power.notify();
    power.onAC = true;
    power.notify();
    EXPECT_EQ(soundsPlayed(), before + 1);

    store.clearLog();
    sleep.sleep();
    EXPECT_EQ(model->mood(), Mood::bye);
    EXPECT_TRUE(store.writes.contains(QStringLiteral("totalTaps")));
    EXPECT_GE(store.flushes, 1) << "saved before the machine sleeps";

    clock.sleepFor(3600);
    sleep.wake();
    EXPECT_EQ(model->mood(), Mood::happy) << "awake, not asleep after an hour";
    clock.advance(1.1);
    model->refreshMood();
    EXPECT_EQ(model->mood(), Mood::happy);
}

TEST_F(Reactions, GazeTowardThePointer)
{
    placeBuddy();
    struct Case {
        QPointF p;
        bool near;
        QSizeF gaze;
    };
    const Case cases[] = {
        {{600, 300}, true, {1, 0}},    // 100 right, level
        {{400, 300}, true, {-1, 0}},   // 100 left
        {{500, 400}, true, {0, -1}},   // above (y grows upward)
        {{570, 230}, true, {1, 1}},    // below right
        {{700, 300}, false, {}},       // 200 away: beyond max(132, 160)
        {{510, 300}, false, {}},       // 10 from the centre: below 14.4
    };
    for (const Case &c : cases) {
        pointer.moveTo(c.p);
        EXPECT_EQ(model->cursorNear(), c.near) << c.p.x() << "," << c.p.y();
        if (c.near)
            EXPECT_EQ(model->cursorLook(), std::optional<QSizeF>(c.gaze)) << c.p.x() << "," << c.p.y();
        else
            EXPECT_FALSE(model->cursorLook());
    }
}

TEST_F(Reactions, HidingTheBuddyEndsTheCuriousLook)
{
    placeBuddy();
    clock.advance(3); // no key for more than 2 s
    pointer.moveTo({600, 300});
    ASSERT_EQ(model->mood(), Mood::curious);
    EXPECT_EQ(model->look(), std::optional<QSizeF>(QSizeF(1, 0)));
    model->setShowZub(false);
    EXPECT_NE(model->mood(), Mood::curious);
    EXPECT_FALSE(model->look());
    // Moving near where the hidden buddy was does not bring it back either.
    pointer.moveTo({590, 300});
    EXPECT_NE(model->mood(), Mood::curious);
    // Nor does a buddy without a frame.
    model->setShowZub(true);
    model->setZubFrame(std::nullopt);
    pointer.moveTo({600, 300});
    EXPECT_NE(model->mood(), Mood::curious);
    // A curious buddy that loses its frame while shown: the next move ends the look.
    placeBuddy();
    pointer.moveTo({610, 300});
    ASSERT_EQ(model->mood(), Mood::curious);
    model->setZubFrame(std::nullopt);
    pointer.moveTo({600, 300});
    EXPECT_NE(model->mood(), Mood::curious);
    EXPECT_FALSE(model->cursorNear());
    EXPECT_FALSE(model->look());
}

TEST_F(Reactions, QuickShakeMakesDizzySlowOneDoesNot)
{
    double x = 800;
    for (int i = 0; i < 40; ++i) {
        x += (i % 2) ? -30 : 30;
        clock.advance(0.3);
        pointer.moveTo({x, 100});
    }
    EXPECT_NE(model->mood(), Mood::dizzy);
    for (int i = 0; i < 8; ++i) {
        x += (i % 2) ? -30 : 30;
        clock.advance(0.04);
        pointer.moveTo({x, 100});
    }
    EXPECT_EQ(model->mood(), Mood::dizzy);
    clock.advance(3.1);
    model->refreshMood();
    EXPECT_NE(model->mood(), Mood::dizzy);
}

TEST_F(Reactions, FrontmostApplicationRules)
{
    model->setAppRule(AppRule::mute(), QStringLiteral("zoom"));
    front.activate(FrontApp{QStringLiteral("zoom"), QStringLiteral("Zoom Meetings"), {}});
    EXPECT_TRUE(model->muted());
    EXPECT_EQ(model->quietReason(), std::optional<QString>(QStringLiteral("Quiet in Zoom Meetings")));
    front.activate(FrontApp{QStringLiteral("org.gnome.gedit"), {}, {}});
    EXPECT_FALSE(model->muted());
    EXPECT_EQ(model->frontApp()->name, QStringLiteral("org.gnome.gedit")) << "no name: the identity";
    front.activate(FrontApp{QString(), QStringLiteral("nameless"), {}});
    EXPECT_FALSE(model->frontApp()) << "without an identity rules cannot apply";
    front.activate(std::nullopt);
    EXPECT_FALSE(model->frontApp());
}

// 10,000 key events at once: every one counted, and what still sounds
// afterwards is bounded by the voice pool (one buffer per voice at most).
TEST_F(Reactions, FloodOfKeysIsCountedAndLeavesNoBacklog)
{
    const int flood = 10000;
    for (int i = 0; i < flood; ++i)
        keys.send(KeyEvent{KeyEvent::Type::keyDown, i % 40, false, 0});
    EXPECT_EQ(model->tapsToday(), flood);
    EXPECT_EQ(model->totalTaps(), flood);
    EXPECT_EQ(model->tick(), flood);
    // The engine opens the output after the keys, from the event loop; what
    // waits for it is bounded by the mixer's ring and voice pool.
    QCoreApplication::processEvents();
    model->sound()->settleOutput();

    // Longest buffer of anything the flood can play: the keyboard and the
    // celebration of the levels and the goal it crossed.
    size_t longest = 0;
    for (const Recipe &recipe : {model->currentKeyboard().recipe,
                                 Noise::named(QStringLiteral("sparkle")).recipe}) {
        const SoundEngine::Bank *bank = model->sound()->bank(recipe);
        ASSERT_NE(bank, nullptr);
        for (const auto &[kind, buffers] : bank->variations)
            for (const SoundBuffer &b : buffers)
                longest = std::max(longest, b->size());
        for (const auto *notes : {&bank->notes, &bank->lowNotes})
            for (const auto &[step, b] : *notes)
                longest = std::max(longest, b->size());
    }
    ASSERT_GT(longest, 0u);
    // Sounds taken together keep the spacing of their keys, which is less
    // than the time a sound may wait to start.
    longest += size_t(Mixer::staleAfterNs / 1'000'000 * 48);
    const std::vector<float> playing = audio.pull(int(longest));
    EXPECT_TRUE(std::any_of(playing.begin(), playing.end(), [](float s) { return s != 0.0f; }));
    const std::vector<float> after = audio.pull(4800);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float s) { return s == 0.0f; }))
        << "sound went on after the longest buffer";
}
