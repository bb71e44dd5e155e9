#pragma once
#include "onboarding/OnboardingStep.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace dorvali {

class AppModel;
class Clock;
class PreferencesStore;

// What the first-run window does, without any widget: the step on screen and
// the direction of the last move, the progress kept across restarts, the
// footer's buttons, the permission request and its arrival, and the idle
// counter that makes Zub bounce on the welcome step.
//
// Time comes from the injected clock. The flow never sleeps: its two timed
// pieces of work (the idle ticker every 1.5 s on the welcome step, and the
// move to the try-it step 1.4 s after the permission arrived) wait for a
// deadline on the clock's monotonic time. Whoever shows the flow calls poll()
// when nextDeadline() has come (a timer in the window, the test's hand).
class OnboardingFlow : public QObject {
    Q_OBJECT
public:
    static constexpr double kIdleTickInterval = 1.5;
    static constexpr double kGrantedMoveDelay = 1.4;

    // Restores the step from the preferences and the model's permission;
    // writes nothing.
    OnboardingFlow(AppModel &model, const Clock &clock, QObject *parent = nullptr);

    OnboardingStep step() const { return step_; }
    bool forward() const { return forward_; }
    bool asked() const { return asked_; }
    bool justGranted() const { return justGranted_; }
    qint64 idleTick() const { return idleTick_; }
    bool hasPermission() const;
    bool finished() const { return finished_; }
    AppModel &model() const { return model_; }

    // The try-it field's text lives as long as the flow.
    QString text;

    // ---- the footer ----
    bool showsBack() const { return step_ != OnboardingStep::welcome; }
    QString primaryTitle() const;
    // Return presses the primary button on every step but the try-it step.
    bool primaryIsDefault() const { return step_ != OnboardingStep::tryIt; }
    // "Step 1 of 5" on the welcome step.
    QString progressLabel() const;

    // The primary button's action on the current step.
    void primary();
    // One step back (nothing on the welcome step).
    void back();
    // Moves to target: forward is whether it lies ahead, and the new step is
    // stored at once. Moving to the step on screen changes nothing.
    void moveTo(OnboardingStep target);
    // Marks the request, stores it, then asks the model for the permission.
    void requestPermission();

    // ---- timed work ----
    // The earliest monotonic time at which poll() has work, if any.
    std::optional<double> nextDeadline() const;
    // Runs the work that is due on the clock now.
    void poll();

    // Onboarding is over: the delayed move is dropped and never stores a
    // step again; the idle ticker stops.
    void finish();

    // Called when the permission arrives during the permission step.
    std::function<void()> onGranted;
    // Called by the closing step's primary button.
    std::function<void()> onDone;

signals:
    // The step changed (forward tells the direction of travel).
    void stepChanged(dorvali::OnboardingStep step, bool forward);
    void idleTickChanged(qint64 tick);
    // asked, justGranted or the permission changed: the footer and the
    // permission step show them.
    void stateChanged();

private:
    void permissionChanged(bool granted);
    void updateTicker();

    AppModel &model_;
    const Clock &clock_;
    PreferencesStore &store_;
    OnboardingStep step_ = OnboardingStep::welcome;
    bool forward_ = true;
    bool asked_ = false;
    bool justGranted_ = false;
    bool lastPermission_ = false;
    qint64 idleTick_ = 0;
    bool finished_ = false;
    std::optional<double> tickerDue_;
    QList<double> grantedMoves_; // deadlines of pending moves to the try-it step
};

} // namespace dorvali
