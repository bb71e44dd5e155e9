// The welcome step's Zub puts its frames straight into the window: a bounce
// reaches the window without a paint of the toolkit, each frame showing what
// the toolkit would have painted there (the page under Zub included); what
// changes under or over Zub is seen, and a widget above it or a presenter
// that stops working leaves the frames to the toolkit.
#include "WelcomeFramesFixture.h"
#include "platform/fake/FakeFramePresenter.h"

#include <QApplication>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class WelcomeFramesTest : public WelcomeWindowTest {
protected:
    void SetUp() override
    {
        openWelcome([this](unsigned long) {
            ++presentersMade;
            return std::make_unique<FakeFramePresenter>(log);
        });
        ASSERT_NE(zub, nullptr);
        // Whatever the first frames and blinks were, the window as the toolkit draws it now.
        rest();
        log->screen = window();
        zub->installEventFilter(&paints);
    }

    QWidget *page() const { return zub->parentWidget(); }
    // The window as the toolkit paints it.
    QImage window() const { return controller->window()->grab().toImage(); }
    QRect zubRect() const { return QRect(zub->mapTo(controller->window(), QPoint()), zub->size()); }
    void rest()
    {
        for (int i = 0; i < 4; ++i) {
            frame(1);
            QApplication::processEvents();
        }
    }

    std::shared_ptr<PresentedFrames> log = std::make_shared<PresentedFrames>();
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
