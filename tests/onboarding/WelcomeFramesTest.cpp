// The welcome step's Zub puts its frames straight into the window: a bounce
// reaches the window without a paint of the toolkit, each frame showing what
// the toolkit would have painted there (the page under Zub included); what
// changes under or over Zub is seen, and a widget above it or a presenter
// that stops working leaves the frames to the toolkit.
#include "OnboardingFixture.h"
#include "mascot/ZubWidget.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWidgets.h"
#include "onboarding/OnboardingWindowController.h"
#include "onboarding/WelcomePage.h"
#include "platform/FrameClock.h"
#include "platform/fake/FakeFramePresenter.h"
#include "platform/fake/FakeReduceMotionSource.h"

#include <QApplication>
#include <QPaintEvent>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Counts the toolkit's paints of a widget.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The largest difference of any channel between two images within `rect`.
int largestDifference(const QImage &a, const QImage &b, const QRect &rect)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (x.size() != y.size())
        return 256;
    const QRect r = rect & x.rect();
    int worst = 0;
    for (int row = r.top(); row <= r.bottom(); ++row) {
        const auto *p = reinterpret_cast<const uchar *>(x.constScanLine(row)) + r.left() * 4;
        const auto *q = reinterpret_cast<const uchar *>(y.constScanLine(row)) + r.left() * 4;
        for (int i = 0; i < r.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

class WelcomeFramesTest : public OnboardingTest {
protected:
    void SetUp() override
    {
        grant(false);
        makeModel();
        OnboardingServices s;
        s.clock = &fakes.clock;
        s.random = &fakes.random;
        s.log = &fakes.log;
        s.motion = &motion;
        s.framePresenter = [this](unsigned long) {
            ++presentersMade;
            return std::make_unique<FakeFramePresenter>(log);
        };
        controller = std::make_unique<OnboardingWindowController>(*model, s);
        controller->showOnboarding();
        QApplication::processEvents();
        controller->view()->finishTransition();
        QApplication::processEvents();
        auto *welcome = qobject_cast<WelcomePage *>(controller->view()->currentPage());
        ASSERT_NE(welcome, nullptr);
        zub = welcome->zub()->zub();
        // Whatever the first frames and blinks were, the window as the toolkit draws it now.
        rest();
        log->screen = window();
        zub->installEventFilter(&paints);
    }

    QWidget *page() const { return zub->parentWidget(); }
    // The window as the toolkit paints it.
    QImage window() const { return controller->window()->grab().toImage(); }
    QRect zubRect() const { return QRect(zub->mapTo(controller->window(), QPoint()), zub->size()); }
    void frame(double seconds)
    {
        fakes.clock.advance(seconds);
        fakes.clock.frames().tick();
    }
    void rest()
    {
        for (int i = 0; i < 4; ++i) {
            frame(1);
            QApplication::processEvents();
        }
    }
    // The flow's next idle tick: Zub bounces.
    void bounce()
    {
        const qint64 tick = controller->flow()->idleTick();
        fakes.clock.advance(1.5);
        controller->flow()->poll();
        ASSERT_EQ(controller->flow()->idleTick(), tick + 1);
        QApplication::processEvents(); // the new fields reach Zub
    }

    FakeReduceMotionSource motion;
    std::shared_ptr<PresentedFrames> log = std::make_shared<PresentedFrames>();
    std::unique_ptr<OnboardingWindowController> controller;
    ZubWidget *zub = nullptr;
    PaintCount paints;
    int presentersMade = 0;
};

} // namespace

TEST_F(WelcomeFramesTest, ABounceReachesTheWindowWithoutTheToolkitAsTheToolkitWouldPaintIt)
{
    ASSERT_TRUE(zub->presenting());
    EXPECT_EQ(presentersMade, 1);
    const int presented = zub->presentedFrames();
    const int backdrops = zub->backdropsTaken();

    bounce();
    for (int i = 0; i < 30; ++i)
        frame(1 / 60.0);
    QApplication::processEvents();
    EXPECT_GE(zub->presentedFrames() - presented, 20);
    // What lies under Zub was taken once, not for every frame (taking it
    // sends Zub a paint that draws nothing); no frame went through the toolkit.
    EXPECT_EQ(zub->backdropsTaken() - backdrops, 1);
    EXPECT_EQ(paints.paints, 1);
    for (const QRect &r : std::as_const(log->targets))
        EXPECT_TRUE(zubRect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_EQ(largestDifference(log->screen, window(), zubRect()), 0);

    // Frame by frame (the toolkit's picture taken after each).
    bounce();
    for (int i = 0; i < 30; ++i) {
        frame(1 / 60.0);
        ASSERT_LE(largestDifference(log->screen, window(), zubRect()), 0) << "frame " << i;
    }
}

// Something drawn anew under Zub (here a coloured widget slipped under it)
// shows through the frames that follow; a widget over Zub sends the frames
// it meets through the toolkit, which paints it over Zub.
TEST_F(WelcomeFramesTest, WhatChangesUnderOrOverZubIsKept)
{
    // A bounce first: what lies under Zub has been taken.
    bounce();
    for (int i = 0; i < 30; ++i)
        frame(1 / 60.0);
    ASSERT_GE(zub->backdropsTaken(), 1);

    auto *under = new QWidget(page());
    under->setAutoFillBackground(true);
    QPalette pal = under->palette();
    pal.setColor(QPalette::Window, QColor(40, 160, 90));
    under->setPalette(pal);
    const QRect r = zub->geometry();
    under->setGeometry(r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4));
    under->stackUnder(zub);
    under->show();
    QApplication::processEvents();
    log->screen = window(); // the toolkit's paint of the change reached the window

    int presented = zub->presentedFrames();
    bounce();
    for (int i = 0; i < 30; ++i) {
        frame(1 / 60.0);
        ASSERT_LE(largestDifference(log->screen, window(), zubRect()), 0) << "frame " << i;
    }
    EXPECT_GE(zub->presentedFrames() - presented, 20);

    auto *over = new QWidget(page());
    over->setAutoFillBackground(true);
    over->setPalette(pal);
    over->setGeometry(QRect(r.center(), QSize(20, 20)));
    over->raise();
    over->show();
    QApplication::processEvents();
    paints.paints = 0;
    presented = zub->presentedFrames();
    bounce();
    for (int i = 0; i < 30; ++i) {
        frame(1 / 60.0);
        QApplication::processEvents();
    }
    EXPECT_EQ(zub->presentedFrames(), presented);
    EXPECT_GT(paints.paints, 0);

    // Gone again: frames go straight to the window once more.
    delete over;
    QApplication::processEvents();
    log->screen = window();
    bounce();
    for (int i = 0; i < 30; ++i)
        frame(1 / 60.0);
    EXPECT_GE(zub->presentedFrames() - presented, 20);
    EXPECT_EQ(largestDifference(log->screen, window(), zubRect()), 0);
}

// A presenter that stops working hands the frames to the toolkit, which
// repaints what was presented; a hidden window presents nothing.
TEST_F(WelcomeFramesTest, AFailingPresenterOrAHiddenWindowLeavesTheFramesToTheToolkit)
{
    bounce();
    for (int i = 0; i < 5; ++i)
        frame(1 / 60.0);
    ASSERT_TRUE(zub->presenting());
    log->failFrom = int(log->targets.size());
    paints.paints = 0;
    for (int i = 0; i < 25; ++i) {
        frame(1 / 60.0);
        QApplication::processEvents();
    }
    EXPECT_FALSE(zub->presenting());
    EXPECT_GT(paints.paints, 0);

    // Hidden, it presents nothing.
    controller->window()->hide();
    QApplication::processEvents();
    const int presented = zub->presentedFrames();
    bounce();
    for (int i = 0; i < 30; ++i)
        frame(1 / 60.0);
    EXPECT_EQ(zub->presentedFrames(), presented);
}
