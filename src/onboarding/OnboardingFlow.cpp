/*
 * Drives the first-run steps as a small state machine over the stored progress and the model's
 * permission. Button presses and due deadlines end in moveTo, which stores the step, adjusts the
 * ticker and then signals the view. A permission change comes in through the model's signal and,
 * on the permission step, only queues a deadline; poll() makes the move later. Deadlines have to
 * be updated before a signal goes out, because the view rearms its timer from nextDeadline()
 * inside the slots.
 */
#include "onboarding/OnboardingFlow.h"

#include "core/model/AppModel.h"
#include "onboarding/OnboardingKeys.h"
#include "onboarding/OnboardingStrings.h"
#include "platform/Clock.h"
#include "platform/PreferencesStore.h"

#include <algorithm>

namespace dorvali {

// The stored step is checked against the permission as it is now. Stored 3 without permission
// gives the permission step, while stored 2 with permission and asked true gives the try-it step
// with justGranted true. A value outside 1 to 4 gives welcome.
RestoredStep restoreStep(qint64 stored, bool hasPermission, bool asked)
{
    switch (stored) {
    case 1:
        return {OnboardingStep::demo, false};
    case 2:
    case 3:
        if (hasPermission)
            return {OnboardingStep::tryIt, asked};
        return {OnboardingStep::permission, false};
    case 4:
        if (hasPermission)
            return {OnboardingStep::done, false};
        return {OnboardingStep::permission, false};
    default:
        return {OnboardingStep::welcome, false};
    }
}

// Touches the preferences only. OnboardingFlow::finish() is the other half: it drops pending
// moves, which would otherwise write the step key again after its removal.
void finishOnboarding(PreferencesStore &store)
{
    store.setBool(onboardingKeys::onboarded(), true);
    store.remove(onboardingKeys::step());
    store.remove(onboardingKeys::asked());
}

OnboardingFlow::OnboardingFlow(AppModel &model, const Clock &clock, QObject *parent)
    : QObject(parent), model_(model), clock_(clock), store_(model.defaults())
{
    asked_ = store_.boolValue(onboardingKeys::asked());
    // Taken before connecting, so permissionChanged has a starting value and ignores signals that
    // repeat it.
    lastPermission_ = model_.hasPermission();
    const RestoredStep restored = restoreStep(store_.intValue(onboardingKeys::step()), lastPermission_, asked_);
    step_ = restored.step;
    justGranted_ = restored.justGranted;
    updateTicker();
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::hasPermission)
            permissionChanged(model_.hasPermission());
    });
}

bool OnboardingFlow::hasPermission() const
{
    return model_.hasPermission();
}

QString OnboardingFlow::primaryTitle() const
{
    const FooterStrings s;
    switch (step_) {
    case OnboardingStep::welcome:
        return s.getStarted;
    case OnboardingStep::demo:
    case OnboardingStep::tryIt:
        return s.continueTitle;
    case OnboardingStep::permission:
        if (hasPermission())
            return s.continueTitle;
        // asked_ is restored from the preferences, so the "Again" title survives a restart.
        return asked_ ? s.openSettingsAgain : s.openSettings;
    case OnboardingStep::done:
        return s.startTyping;
    }
    return s.continueTitle;
}

QString OnboardingFlow::progressLabel() const
{
    // Raw values count from 0 and the label from 1: the permission step, raw 2, reads "Step 3 of
    // 5".
    return FooterStrings().progress(rawValue(step_) + 1, kOnboardingStepCount);
}

void OnboardingFlow::primary()
{
    switch (step_) {
    case OnboardingStep::welcome:
        moveTo(OnboardingStep::demo);
        break;
    case OnboardingStep::demo:
        // With the permission already there, the permission step is skipped on the way forward.
        moveTo(hasPermission() ? OnboardingStep::tryIt : OnboardingStep::permission);
        break;
    case OnboardingStep::permission:
        if (hasPermission())
            moveTo(OnboardingStep::tryIt);
        else
            requestPermission();
        break;
    case OnboardingStep::tryIt:
        moveTo(OnboardingStep::done);
        break;
    case OnboardingStep::done:
        // Calling an empty std::function throws, so an unset callback is checked for first.
        if (onDone)
            onDone();
        break;
    }
}

void OnboardingFlow::back()
{
    // Without this return, the subtraction below would produce -1, which is no step. Back from the
    // try-it step lands on the permission step even when access is granted.
    if (step_ == OnboardingStep::welcome)
        return;
    moveTo(OnboardingStep(rawValue(step_) - 1));
}

void OnboardingFlow::moveTo(OnboardingStep target)
{
    if (target == step_)
        return;
    // Has to be worked out before step_ is overwritten.
    forward_ = rawValue(target) > rawValue(step_);
    step_ = target;
    store_.setInt(onboardingKeys::step(), rawValue(step_));
    updateTicker();
    emit stepChanged(step_, forward_);
}

void OnboardingFlow::requestPermission()
{
    // Marked and stored before the model is asked, so a restart in the middle of granting still
    // knows a request was made; restoreStep turns that into justGranted.
    asked_ = true;
    store_.setBool(onboardingKeys::asked(), true);
    emit stateChanged();
    model_.requestPermission();
}

void OnboardingFlow::permissionChanged(bool granted)
{
    if (granted == lastPermission_)
        return;
    lastPermission_ = granted;
    if (granted && step_ == OnboardingStep::permission && !finished_) {
        justGranted_ = true;
        // Each grant on this step adds its own deadline. Monotonic time does not run backwards, so
        // appending keeps the list in ascending order, and poll() relies on that when it looks
        // only at the front.
        grantedMoves_.append(clock_.monotonic() + kGrantedMoveDelay);
        emit stateChanged();
        if (onGranted)
            onGranted();
        return;
    }
    emit stateChanged();
}

void OnboardingFlow::updateTicker()
{
    const bool ticking = step_ == OnboardingStep::welcome && !finished_;
    if (!ticking)
        tickerDue_.reset();
    else if (!tickerDue_)
        tickerDue_ = clock_.monotonic() + kIdleTickInterval;
}

std::optional<double> OnboardingFlow::nextDeadline() const
{
    // Both kinds can be pending together: a grant at 10.0 is due at 11.4, and going back to
    // welcome at 10.6 sets a tick for 12.1, so the answer is 11.4.
    std::optional<double> next = tickerDue_;
    for (double due : grantedMoves_)
        next = next ? std::min(*next, due) : due;
    return next;
}

void OnboardingFlow::poll()
{
    const double now = clock_.monotonic();
    // The delayed moves first, in the order they were started; each checks
    // the step only when it wakes, and none runs once onboarding is over.
    while (!grantedMoves_.isEmpty() && grantedMoves_.constFirst() <= now) {
        // Removed before the move, because moveTo signals the view, which asks for the next
        // deadline at once and must not get this one again.
        grantedMoves_.removeFirst();
        if (!finished_ && step_ == OnboardingStep::permission)
            moveTo(OnboardingStep::tryIt);
    }
    if (tickerDue_ && *tickerDue_ <= now) {
        // Like a sleep that ends late: the next tick is 1.5 s after this one.
        tickerDue_ = now + kIdleTickInterval;
        ++idleTick_;
        emit idleTickChanged(idleTick_);
    }
}

void OnboardingFlow::finish()
{
    // Set before updateTicker(), which reads it to clear the ticker even on the welcome step.
    finished_ = true;
    grantedMoves_.clear();
    updateTicker();
}

} // namespace dorvali
