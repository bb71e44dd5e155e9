// Blinking and the idle fidgets on an injected clock: when they play, and
// when they must not.
#include "BuddyFixture.h"
#include "mascot/buddy/ZubLayerView.h"

using namespace dorvali;
using namespace dorvali::test;
using P = dorvali::LayerProperty;

namespace {

// Fixture for the idle life of a view on an injected clock and scripted random draws. The tests
// call the loops' steps by hand instead of waiting for timers: a step is set up through the model,
// the clock and the next draw, then read back from the layers' animations, the gaze and the
// timers. The view starts out not shown, so a test that needs idle life calls show() first.
class IdleLifeTest : public BuddyFixture {
protected:
    void SetUp() override
    {
        BuddyFixture::SetUp();
        view = std::make_unique<ZubLayerView>(*model, fakes.clock, viewRandom);
        view->setBackingScaleOverride(1.0);
        model->setMood(Mood::happy);
        model->setIdleAnimations(true);
        // The last key counts as pressed right now, so a test has to advance the clock past six
        // seconds before idleStep() may play anything.
        model->moods().lastKey = fakes.clock.monotonic();
    }
    void show() { view->show(); }
    // Whatever the last fidget started on the squash, lean and note layers.
    QStringList running() const
    {
        // Implicit animations are left out because a plain property change can start one. Sorting
        // makes the result independent of layer order, so expected lists are written
        // alphabetically.
        QStringList out;
        for (const char *layer : {"squash", "lean", "note"})
            for (const QString &key : view->layer(layer)->animations().keys())
                if (!key.startsWith("implicit"))
                    out << QStringLiteral("%1.%2").arg(layer, key);
        out.sort();
        return out;
    }
    // Picks fidget `n` (0 stretch, 1 wiggle, 2 look around, 3 hum, 4 hop).
    void pick(int n) { viewRandom.fractions = {n / 4.0}; }

    std::unique_ptr<ZubLayerView> view;
};

} // namespace

TEST_F(IdleLifeTest, LoopsSleepOnlyWhileTheViewIsShownWithinTheirRanges)
{
    EXPECT_FALSE(view->blinkTimer().isActive());
    EXPECT_FALSE(view->idleTimer().isActive());
    // Scripted fractions replace chance, so both sleeps can be compared to the millisecond.
    viewRandom.fractions = {0.0, 1.0};
    show();
    EXPECT_EQ(view->blinkTimer().interval(), 2000);
    EXPECT_EQ(view->idleTimer().interval(), 16000);
    view->hide();
    EXPECT_FALSE(view->blinkTimer().isActive());
    EXPECT_FALSE(view->idleTimer().isActive());

    // With idle animations off only the blink loop sleeps.
    show();
    // Nothing runs between the setting and the checks: the timer has to follow the model within
    // the call.
    model->setIdleAnimations(false);
    EXPECT_FALSE(view->idleTimer().isActive());
    EXPECT_TRUE(view->blinkTimer().isActive());
    model->setIdleAnimations(true);
    EXPECT_TRUE(view->idleTimer().isActive());
}

TEST_F(IdleLifeTest, BlinkClosesTheEyesWithTheCurrentGazeOnlyWhenVisible)
{
    view->blinkStep();
    EXPECT_FALSE(view->blink());
    show();
    model->setLook(QSizeF(-1, 0));
    view->blinkStep();
    EXPECT_TRUE(view->blink());
    // The expected picture is trimmed too, because the layer holds a trimmed image.
    EXPECT_EQ(view->layer("top")->contents(),
              LayerTree::trimmed(view->renderPart(ZubView::Part::top, 0, std::nullopt)).image);
}

TEST_F(IdleLifeTest, FidgetsFollowTheMoodWhenDue)
{
    show();
    fakes.clock.advance(7);
    // Stretch and hop both run under the key "idle", so "squash.idle" does not tell them apart.
    struct Row {
        Mood mood;
        int pick;
        QStringList expected;
    } rows[] = {
        {Mood::happy, 0, {"squash.idle"}},
        {Mood::focused, 1, {"lean.wiggle"}},
        {Mood::bored, 3, {"lean.wiggle", "note.hum"}},
        {Mood::happy, 4, {"squash.idle"}},
        {Mood::sleepy, 4, {"squash.idle"}},
        {Mood::curious, 0, {}},
        {Mood::goal, 0, {}},
        {Mood::party, 0, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(moodRawValue(r.mood).toStdString());
        fakes.clock.advance(5); // every earlier fidget has ended
        // Lets go of the ended animations, which running() would otherwise list under the next
        // row.
        view->tree().step();
        model->setMood(r.mood);
        pick(r.pick);
        view->idleStep();
        EXPECT_EQ(running(), r.expected);
    }
}

TEST_F(IdleLifeTest, NoFidgetWithinSixSecondsOfAKeyWithAGazeOrWithIdleAnimationsOff)
{
    show();
    fakes.clock.advance(5.9);
    // A happy Zub plays fidget 0 when it is due, so an empty list below comes from the condition
    // under test.
    pick(0);
    view->idleStep();
    EXPECT_TRUE(running().isEmpty());

    // Now 6.1 s since the key: the time no longer holds the fidget back, only the gaze does.
    fakes.clock.advance(0.2);
    model->setLook(QSizeF(1, 0));
    pick(0);
    view->idleStep();
    EXPECT_TRUE(running().isEmpty());

    model->setLook(std::nullopt);
    model->setIdleAnimations(false);
    pick(0);
    view->idleStep();
    EXPECT_TRUE(running().isEmpty());
    view->blinkStep(); // still blinks
    EXPECT_TRUE(view->blink());

    model->setIdleAnimations(true);
    view->hide();
    pick(0);
    view->idleStep();
    EXPECT_TRUE(running().isEmpty());
}

TEST_F(IdleLifeTest, LookAroundWalksThreeGazesThenClearsTheGaze)
{
    show();
    fakes.clock.advance(7);
    pick(2);
    view->idleStep();
    ASSERT_TRUE(view->lookingAround());
    EXPECT_FALSE(view->idleTimer().isActive()); // the next sleep starts after the look
    // idleStep() has already set the first gaze, so it is collected before the loop.
    QList<QSizeF> seen{*view->idleLook()};
    while (view->lookingAround()) {
        fakes.clock.advance(0.7);
        view->lookStep();
        // The pass that ends the look clears the gaze, leaving nothing to dereference.
        if (view->idleLook())
            seen << *view->idleLook();
    }
    EXPECT_EQ(seen, (QList<QSizeF>{QSizeF(-1, 0), QSizeF(1, 0), QSizeF(1, -1)}));
    EXPECT_FALSE(view->idleLook());
    EXPECT_EQ(view->rendered().has_value(), true);
    EXPECT_TRUE(view->idleTimer().isActive());
}

TEST_F(IdleLifeTest, KeyDuringALookAroundEndsItAndABlinkKeepsTheIdleGaze)
{
    show();
    fakes.clock.advance(7);
    view->lookAround();
    fakes.clock.advance(0.7);
    view->lookStep();
    ASSERT_EQ(view->idleLook(), QSizeF(1, 0));
    view->blinkStep();
    EXPECT_EQ(view->layer("top")->contents(),
              LayerTree::trimmed(view->renderPart(ZubView::Part::top, 0, std::nullopt)).image);
    EXPECT_EQ(ZubLayerView::gazeKey(view->blink(), view->idleLook()), "true|1.0,0.0");
    view->setBlink(false);

    // The look began 0.7 s ago, so a key 0.5 s ago falls within it. Without that key this step
    // would move on to the third gaze.
    model->moods().lastKey = fakes.clock.monotonic() - 0.5;
    view->lookStep();
    EXPECT_FALSE(view->lookingAround());
    EXPECT_FALSE(view->idleLook());
}

TEST_F(IdleLifeTest, HumRendersItsNoteOnceAndRisesBesideZub)
{
    show();
    view->playHum();
    view->playHum();
    EXPECT_EQ(view->renderLog().note, 1);
    const Layer *note = view->layer("note");
    // The layer's own value stays 0, so the note vanishes once the animation is gone.
    EXPECT_DOUBLE_EQ(note->value(P::opacity), 0); // only the animation shows it
    fakes.clock.advance(0.9);
    EXPECT_GT(view->tree().presentation(note, P::positionY), 134);
    EXPECT_GT(view->tree().presentation(note, P::opacity), 0);
    fakes.clock.advance(1);
    view->tree().step();
    EXPECT_FALSE(note->hasAnimation("hum"));
}

TEST_F(IdleLifeTest, HopJumpsNineThenFivePointsAndStaysDownAtTheEnd)
{
    view->playHop();
    const Layer *squash = view->layer("squash");
    // The times are fractions of 0.8 s, and each advance adds to the last: 0.176 s for the first
    // peak, 0.52 s for the second, 0.69 s for back on the ground.
    fakes.clock.advance(0.22 * 0.8);
    EXPECT_NEAR(view->tree().presentation(squash, P::translationY), 9, 1e-6);
    fakes.clock.advance((0.65 - 0.22) * 0.8);
    EXPECT_NEAR(view->tree().presentation(squash, P::translationY), 5, 1e-6);
    fakes.clock.advance(0.2 * 0.8 + 0.01);
    EXPECT_NEAR(view->tree().presentation(squash, P::translationY), 0, 1e-6);
    // The stretch shares the hop's key and replaces it.
    view->playHop();
    view->playStretch();
    // A duration of 1.4 shows that the stretch took the hop's place under the key.
    EXPECT_EQ(squash->animations().value("idle").duration, 1.4);
}
