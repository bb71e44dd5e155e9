/*
 * Runs the first-run window from its first showing until onboarding counts as done. The first
 * showOnboarding() builds the flow, the context that refers to it, and the window with its view;
 * later calls bring the same window forward. The flow's onDone and, when access is granted, the
 * close button both lead to finish(). A quit of the application may close the window too, but
 * quitting_ tells it apart and it does not count as finishing.
 */
#include "onboarding/OnboardingWindowController.h"
#include "platform/LogCategories.h"

#include "platform/AppServices.h"
#include "core/model/AppModel.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingKeys.h"
#include "onboarding/OnboardingView.h"
#include "platform/FramePresenter.h"
#include "platform/LogSink.h"
#include "platform/ReduceMotionSource.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace dorvali {

OnboardingServices OnboardingServices::from(const AppServices &services)
{
    // Only the clock, the random source and the log are copied; the other services keep their
    // defaults. build() dereferences clock and random without a test, so both must be set.
    OnboardingServices s;
    s.clock = services.clock;
    s.random = services.random;
    s.log = services.log;
    return s;
}

OnboardingWindow::OnboardingWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(WindowStrings().title);
    setFixedSize(OnboardingView::kSize);
}

void OnboardingWindow::closeEvent(QCloseEvent *event)
{
    // Closing from onDone comes through here as well, so with access granted finish() runs twice
    // in one ending.
    if (onClose && !quitting_)
        onClose();
    QWidget::closeEvent(event);
}

// The application's quit request reaches its filters before it closes the
// windows; watched only while the window is on screen.
void OnboardingWindow::showEvent(QShowEvent *event)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    QWidget::showEvent(event);
}

void OnboardingWindow::hideEvent(QHideEvent *event)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool OnboardingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        quitting_ = true;
        // A quit that some window refused leaves the program running: the
        // close button counts again from the next turn of the loop.
        QTimer::singleShot(0, this, [this] { quitting_ = false; });
    }
    return QWidget::eventFilter(watched, event);
}

OnboardingWindowController::OnboardingWindowController(AppModel &model, OnboardingServices services)
    : model_(model), services_(std::move(services))
{
}

OnboardingWindowController::~OnboardingWindowController()
{
    if (services_.motion)
        services_.motion->onChange = nullptr;
    // The view is built on a reference to the context, so the window goes here, before context_
    // and flow_ are destroyed as members.
    delete window_;
}

void OnboardingWindowController::build()
{
    // The order matters: the context refers to the flow, and the view to the context. The window
    // does not exist yet, so the presenter is passed as a function that looks it up when called.
    flow_ = std::make_unique<OnboardingFlow>(model_, *services_.clock);
    context_ = std::make_unique<OnboardingContext>(
        OnboardingContext{model_, *flow_, *services_.clock, *services_.random, services_.permission,
                          [this] { relaunchApp(); }, [this] { return windowPresenter(); }});
    flow_->onGranted = [this] { bringToFront(); };
    flow_->onDone = [this] {
        finish();
        if (window_)
            window_->close();
    };

    const bool reduce = services_.motion && services_.motion->reduceMotion();
    window_ = new OnboardingWindow;
    auto *layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new OnboardingView(*context_, reduce, window_);
    layout->addWidget(view_);
    if (services_.motion) {
        services_.motion->onChange = [this] {
            if (view_)
                view_->setReduceMotion(services_.motion->reduceMotion());
        };
        services_.motion->startWatching();
    }
    // Closed by its close button: finished only while access is granted;
    // otherwise the next start comes back to the stored step.
    window_->onClose = [this] {
        if (model_.hasPermission())
            finish();
    };
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The fixed size is known before showing: on an area of 1920 by 1040 at (0, 0), whose
        // centre is (959, 519), the 600 by 640 window goes to (659, 199).
        window_->move(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
    }
}

void OnboardingWindowController::showOnboarding()
{
    if (!window_)
        build();
    qCDebug(lcUi) << "first-run window opened";
    bringToFront();
}

void OnboardingWindowController::bringToFront()
{
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

std::shared_ptr<FramePresenter> OnboardingWindowController::windowPresenter()
{
    // winId() would create a native window if there were none, so windowHandle() is tested first.
    // The presenter is kept and made anew only when the window's id has changed.
    if (!services_.framePresenter || !window_ || !window_->windowHandle())
        return nullptr;
    const unsigned long id = window_->winId();
    if (id != presenterWindow_) {
        presenterWindow_ = id;
        presenter_ = services_.framePresenter(id);
    }
    return presenter_;
}

void OnboardingWindowController::finish()
{
    finishOnboarding(model_.defaults());
    if (flow_)
        flow_->finish();
}

void OnboardingWindowController::relaunchApp()
{
    // Without a relaunch service this counts as a failure; termination comes only after a
    // successful relaunch.
    if (services_.relaunch && services_.relaunch()) {
        if (services_.terminate)
            services_.terminate();
        return;
    }
    // Quitting now would leave the user with no Dorvali at all.
    if (services_.log)
        services_.log->log(QStringLiteral("Dorvali: relaunch failed"));
}

} // namespace dorvali
