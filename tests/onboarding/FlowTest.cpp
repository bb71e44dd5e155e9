/*
 * Checks the first-run flow without a window: which step it opens on, what each move stores, and
 * its two kinds of timed work, the idle ticks and the delayed move after access is granted. Access
 * and stored values have to be set before makeFlow(), which builds the model if there is none and
 * then clears the store's log, so recorded writes start from there. Later changes of access come
 * through the model's heartbeat. Time passes only through advance(), which moves the fake clock
 * and polls the flow once.
 */
#include "OnboardingFixture.h"

#include <QSignalSpy>

using namespace dorvali;
using namespace dorvali::test;
using Step = OnboardingStep;

TEST(OnboardingStepTest, RawValuesZeroToFourOnly)
{
    EXPECT_EQ(onboardingStep(0), Step::welcome);
    EXPECT_EQ(onboardingStep(4), Step::done);
    EXPECT_EQ(onboardingStep(5), std::nullopt);
    EXPECT_EQ(onboardingStep(-1), std::nullopt);
}

TEST(OnboardingStepTest, RestoreTable)
{
    struct Row {
        qint64 stored;
        bool permission, asked;
        RestoredStep expected;
    };
    // The flag in the expected value says that access was granted after asking. It is set only for
    // a stored 2 or 3 with both access and asked: {3, true, true} gives try-it with the flag, {3,
    // true, false} try-it without it. Without access, 2, 3 and 4 fall back to the permission step,
    // while the demo needs none. Numbers outside 0 to 4 start at the welcome step.
    const Row rows[] = {
        {0, true, true, {Step::welcome, false}},
        {1, false, true, {Step::demo, false}},
        {1, true, true, {Step::demo, false}},
        {2, true, true, {Step::tryIt, true}},
        {3, true, true, {Step::tryIt, true}},
        {3, true, false, {Step::tryIt, false}},
        {2, false, true, {Step::permission, false}},
        {3, false, true, {Step::permission, false}},
        {4, true, true, {Step::done, false}},
        {4, false, false, {Step::permission, false}},
        {7, true, true, {Step::welcome, false}},
        {-1, true, true, {Step::welcome, false}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(restoreStep(r.stored, r.permission, r.asked), r.expected)
            << r.stored << " permission " << r.permission << " asked " << r.asked;
}

TEST_F(OnboardingTest, RestoringReadsTheStoreAndWritesNothing)
{
    grant(true);
    fakes.store.preset(onboardingKeys::step(), qint64(3));
    fakes.store.preset(onboardingKeys::asked(), true);
    OnboardingFlow &f = makeFlow();
    EXPECT_EQ(f.step(), Step::tryIt);
    EXPECT_TRUE(f.justGranted());
    EXPECT_TRUE(f.asked());
    EXPECT_TRUE(f.forward());
    // Restoring must not store the step again, or merely opening the window would change the
    // preferences.
    EXPECT_TRUE(fakes.store.writes.isEmpty());
}

TEST_F(OnboardingTest, WithoutAccessAStoredTryItComesBackAsThePermissionStep)
{
    grant(false);
    fakes.store.preset(onboardingKeys::step(), qint64(3));
    fakes.store.preset(onboardingKeys::asked(), true);
    OnboardingFlow &f = makeFlow();
    EXPECT_EQ(f.step(), Step::permission);
    EXPECT_FALSE(f.justGranted());
    EXPECT_TRUE(f.asked());
    // The title says "Again" because the stored flag shows that the request was made in an earlier
    // run.
    EXPECT_EQ(f.primaryTitle(), QStringLiteral("Open Keyboard Access Help Again"));
}

TEST_F(OnboardingTest, ReturnThroughEveryStepStoresEachOne)
{
    grant(false);
    OnboardingFlow &f = makeFlow();
    int done = 0;
    f.onDone = [&] { ++done; };
    struct Expect {
        Step step;
        const char *title;
        bool returnKey;
        bool back;
        const char *progress;
    };
    // Compares everything the footer shows for a step. Return presses the primary button on every
    // step but try-it, and Back is missing only on the welcome step.
    auto check = [&](const Expect &e) {
        EXPECT_EQ(f.step(), e.step);
        EXPECT_EQ(f.primaryTitle(), QString::fromUtf8(e.title));
        EXPECT_EQ(f.primaryIsDefault(), e.returnKey);
        EXPECT_EQ(f.showsBack(), e.back);
        EXPECT_EQ(f.progressLabel(), QString::fromUtf8(e.progress));
    };
    check({Step::welcome, "Get Started", true, false, "Step 1 of 5"});
    f.primary();
    check({Step::demo, "Continue", true, true, "Step 2 of 5"});
    EXPECT_EQ(stored(onboardingKeys::step()), QVariant(qlonglong(1)));
    f.primary(); // no access: the permission step
    check({Step::permission, "Open Keyboard Access Help", true, true, "Step 3 of 5"});
    EXPECT_EQ(stored(onboardingKeys::step()), QVariant(qlonglong(2)));

    // Without access the button does not move on. It makes the request, opens the settings once
    // and stores that it asked, and the step stays at 3 of 5.
    f.primary(); // asks
    EXPECT_TRUE(f.asked());
    EXPECT_EQ(stored(onboardingKeys::asked()), QVariant(true));
    EXPECT_EQ(fakes.permission.requests, 1);
    EXPECT_EQ(fakes.permission.settingsOpened, 1);
    check({Step::permission, "Open Keyboard Access Help Again", true, true, "Step 3 of 5"});

    permissionArrives(true);
    check({Step::permission, "Continue", true, true, "Step 3 of 5"});
    // No time has passed since the grant, so this press makes the move itself, ahead of the
    // delayed one.
    f.primary();
    check({Step::tryIt, "Continue", false, true, "Step 4 of 5"});
    f.primary();
    check({Step::done, "Start Typing", true, true, "Step 5 of 5"});
    EXPECT_EQ(stored(onboardingKeys::step()), QVariant(qlonglong(4)));
    f.primary();
    EXPECT_EQ(done, 1);
}

TEST_F(OnboardingTest, DemoSkipsThePermissionStepWhenAccessIsThere)
{
    grant(true);
    OnboardingFlow &f = makeFlow();
    f.moveTo(Step::demo);
    f.primary();
    EXPECT_EQ(f.step(), Step::tryIt);
    // Back lands on the permission step, shown granted.
    f.back();
    // Going forward skipped this step, but Back goes through it, and its number, 2, is stored like
    // that of any other move.
    EXPECT_EQ(f.step(), Step::permission);
    EXPECT_FALSE(f.forward());
    EXPECT_EQ(f.primaryTitle(), QStringLiteral("Continue"));
    EXPECT_EQ(stored(onboardingKeys::step()), QVariant(qlonglong(2)));
}

TEST_F(OnboardingTest, AccessArrivingOnThePermissionStepMovesOnAfterOnePointFourSeconds)
{
    grant(false);
    OnboardingFlow &f = makeFlow();
    f.moveTo(Step::permission);
    int granted = 0;
    f.onGranted = [&] { ++granted; };
    permissionArrives(true);
    EXPECT_TRUE(f.justGranted());
    EXPECT_EQ(granted, 1);
    ASSERT_TRUE(f.nextDeadline());
    // 1.39 s is just short of the delay, and the next 0.01 s completes the 1.4 s. Once the move is
    // made, no deadline is left.
    advance(1.39);
    EXPECT_EQ(f.step(), Step::permission);
    advance(0.01);
    EXPECT_EQ(f.step(), Step::tryIt);
    EXPECT_TRUE(f.forward());
    EXPECT_EQ(f.nextDeadline(), std::nullopt);
}

TEST_F(OnboardingTest, TheDelayedMoveChecksTheStepWhenItWakes)
{
    struct Case {
        const char *what;
        std::function<void(OnboardingFlow &)> meanwhile;
        Step expected;
    };
    const Case cases[] = {
        {"Continue first: no second move", [](OnboardingFlow &f) { f.primary(); }, Step::tryIt},
        {"Back first: stays on the demo", [](OnboardingFlow &f) { f.back(); }, Step::demo},
    };
    for (const Case &c : cases) {
        // Each case starts afresh: access is withdrawn, the old model dropped and step 2 stored
        // again, so that makeFlow() builds a model that has not yet seen the grant.
        grant(false);
        model.reset();
        fakes.store.preset(onboardingKeys::step(), qint64(2));
        OnboardingFlow &f = makeFlow();
        permissionArrives(true);
        c.meanwhile(f);
        // The press of Continue or Back stores its own step. Clearing the log after it leaves only
        // what the delayed move would write.
        fakes.store.clearLog();
        advance(1.5);
        EXPECT_EQ(f.step(), c.expected) << c.what;
        EXPECT_TRUE(fakes.store.writes.isEmpty()) << c.what;
    }
}

TEST_F(OnboardingTest, AccessArrivingElsewhereOrGoingAwayChangesNothing)
{
    grant(false);
    OnboardingFlow &f = makeFlow();
    f.moveTo(Step::demo);
    int granted = 0;
    f.onGranted = [&] { ++granted; };
    // Access that arrives on the demo step calls no onGranted and sets no deadline, because only
    // the permission step waits for it.
    permissionArrives(true);
    EXPECT_EQ(granted, 0);
    EXPECT_FALSE(f.justGranted());
    EXPECT_EQ(f.nextDeadline(), std::nullopt);
    permissionArrives(false);
    // The demo looks at access when the button is pressed. As it has been withdrawn by then, the
    // flow goes to the permission step and does not skip it.
    f.primary();
    EXPECT_EQ(f.step(), Step::permission);
}

// Access granted, then the window finished within 1.4 s: the delayed move
// must not store a step after finishing removed it.
TEST_F(OnboardingTest, LateGrantAfterFinishingStoresNothing)
{
    grant(false);
    fakes.store.preset(onboardingKeys::step(), qint64(2));
    fakes.store.preset(onboardingKeys::asked(), true);
    OnboardingFlow &f = makeFlow();
    permissionArrives(true);
    advance(0.5);
    finishOnboarding(fakes.store);
    // finishOnboarding() changes only the store, so the flow has to be told separately to drop its
    // pending move. The clock then reaches 2.5 s after the grant, well past the 1.4 s, and the
    // step is still the permission one.
    f.finish();
    fakes.store.clearLog();
    advance(2.0);
    EXPECT_EQ(stored(onboardingKeys::step()), std::nullopt);
    EXPECT_EQ(stored(onboardingKeys::asked()), std::nullopt);
    EXPECT_EQ(stored(onboardingKeys::onboarded()), QVariant(true));
    EXPECT_TRUE(fakes.store.writes.isEmpty());
    EXPECT_EQ(f.step(), Step::permission);
}

TEST_F(OnboardingTest, FinishingWritesOnboardedThenRemovesTheOtherTwo)
{
    // No flow is needed, as finishing works on the store alone. The model is made first because
    // making it clears the log.
    makeModel();
    fakes.store.preset(onboardingKeys::step(), qint64(4));
    fakes.store.preset(onboardingKeys::asked(), true);
    finishOnboarding(fakes.store);
    EXPECT_EQ(fakes.store.writes, QStringList{onboardingKeys::onboarded()});
    EXPECT_EQ(fakes.store.removals, (QStringList{onboardingKeys::step(), onboardingKeys::asked()}));
}

TEST_F(OnboardingTest, IdleTickerRunsOnlyOnTheWelcomeStep)
{
    grant(true);
    OnboardingFlow &f = makeFlow();
    QSignalSpy ticks(&f, &OnboardingFlow::idleTickChanged);
    // The first tick is due after 1.5 s, so 1.4 s gives none and the next 0.1 s brings it.
    advance(1.4);
    EXPECT_EQ(f.idleTick(), 0);
    advance(0.1);
    EXPECT_EQ(f.idleTick(), 1);
    advance(1.5);
    EXPECT_EQ(f.idleTick(), 2);
    f.primary(); // to the demo: no more ticks
    EXPECT_EQ(f.nextDeadline(), std::nullopt);
    // Ten seconds would hold six ticks on the welcome step, yet the count stays at 2.
    advance(10);
    EXPECT_EQ(f.idleTick(), 2);
    // Back: ticking resumes from the count it had, 1.5 s later.
    f.back();
    advance(1.5);
    EXPECT_EQ(f.idleTick(), 3);
    // One signal for each tick, and none for leaving the step or coming back to it.
    EXPECT_EQ(ticks.count(), 3);
    // The flow is on the welcome step again, so it is finishing, not a change of step, that stops
    // the ticker here.
    f.finish();
    EXPECT_EQ(f.nextDeadline(), std::nullopt);
}

TEST_F(OnboardingTest, BackOnWelcomeAndMovesToTheSameStepDoNothing)
{
    OnboardingFlow &f = makeFlow();
    QSignalSpy moves(&f, &OnboardingFlow::stepChanged);
    f.back();
    f.moveTo(Step::welcome);
    // A move that changes nothing sends no signal and stores nothing, so listeners can take each
    // stepChanged as a real change.
    EXPECT_EQ(moves.count(), 0);
    EXPECT_TRUE(fakes.store.writes.isEmpty());
}
