#pragma once
#include "onboarding/OnboardingStrings.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace dorvali {

class AppModel;
struct AppServices;
class Clock;
class FramePresenter;
class LogSink;
class OnboardingFlow;
class OnboardingView;
class Random;
class ReduceMotionSource;
struct OnboardingContext;

// What the first-run window needs besides the model.
struct OnboardingServices {
    const Clock *clock = nullptr;           // required
    Random *random = nullptr;               // required
    LogSink *log = nullptr;
    ReduceMotionSource *motion = nullptr;   // none: full motion
    PermissionStrings permission = PermissionStrings::inputGroup();
    // Starts the program again detached; true when the start succeeded.
    std::function<bool()> relaunch;
    // Ends this process the ordinary way (the statistics are saved).
    std::function<void()> terminate;
    // A way to put animation frames straight into a window (by native id),
    // or null; none: the toolkit paints every frame.
    std::function<std::unique_ptr<FramePresenter>(unsigned long window)> framePresenter;

    // The clock, randomness and log of the model's services.
    static OnboardingServices from(const AppServices &services);
};

// The first-run window itself: closing it counts as finishing onboarding
// only while keyboard access is granted. The application closes every window
// when it quits (a logout's SIGTERM, "Quit"): that close is no user's answer
// and does not call onClose, so the next start comes back to the step shown.
class OnboardingWindow : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingWindow(QWidget *parent = nullptr);
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool quitting_ = false;
};

// Owns the first-run window: builds it on the first showOnboarding() and
// brings it to the front on every call; finishes onboarding; relaunches.
class OnboardingWindowController {
public:
    OnboardingWindowController(AppModel &model, OnboardingServices services);
    ~OnboardingWindowController();
    OnboardingWindowController(const OnboardingWindowController &) = delete;
    OnboardingWindowController &operator=(const OnboardingWindowController &) = delete;

    void showOnboarding();
    // Starts the program again and quits; when the start fails, logs
    // "Dorvali: relaunch failed" and keeps running.
    void relaunchApp();

    OnboardingWindow *window() const { return window_; }
    OnboardingView *view() const { return view_; }
    OnboardingFlow *flow() const { return flow_.get(); }

private:
    void build();
    void bringToFront();
    void finish();
    // The window's presenter, made for its native window of the moment.
    std::shared_ptr<FramePresenter> windowPresenter();

    AppModel &model_;
    OnboardingServices services_;
    std::unique_ptr<OnboardingFlow> flow_;
    std::unique_ptr<OnboardingContext> context_;
    OnboardingWindow *window_ = nullptr;
    OnboardingView *view_ = nullptr;
    std::shared_ptr<FramePresenter> presenter_;
    unsigned long presenterWindow_ = 0;
};

} // namespace dorvali
