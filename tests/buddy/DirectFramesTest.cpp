// Frames put straight into the floating window: while Zub moves, frames
// skip the toolkit's repaint, the window shows what the view draws, an
// expose never brings back an older frame from the toolkit's backing store,
// and a presenter that stops working hands the window back to the toolkit.
#include "BuddyFixture.h"
#include "mascot/buddy/ZubLayerView.h"
#include "mascot/buddy/ZubWindowController.h"
#include "platform/FrameClock.h"
#include "platform/fake/FakeFramePresenter.h"

#include <QExposeEvent>
#include <QPaintEvent>
#include <QWindow>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Records the toolkit's paints of a widget.
struct PaintLog : QObject {
    int paints = 0;
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(e)->region();
        }
        return false;
    }
};

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const uchar *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const uchar *>(y.constScanLine(row));
        for (int i = 0; i < x.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

class DirectFramesTest : public BuddyFixture {
protected:
    void SetUp() override
    {
        BuddyFixture::SetUp();
        desktop.screens = [] {
            return QList<buddy::ScreenArea>{{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)}};
        };
        desktop.pointer = [] { return QPointF(); };
        desktop.primary = [] { return QRectF(0, 0, 1440, 900); };
        system.presenters = [log = log](unsigned long) { return std::make_unique<FakeFramePresenter>(log); };
        controller = std::make_unique<ZubWindowController>(*model, system, fakes.clock, viewRandom, desktop);
        controller->showPanel();
        view = controller->zubView();
        // The first images fade in and the toolkit paints the new window; then all rests.
        rest();
        view->installEventFilter(&paints);
        setUpFrames = log->targets.size();
    }

    void frame(double seconds)
    {
        fakes.clock.advance(seconds);
        fakes.clock.frames().tick();
    }
    void rest()
    {
        for (int i = 0; i < 4; ++i) {
            frame(1);
            settle();
        }
    }
    QImage drawing() const { return view->grabFrame(view->size(), 1.0); }
    // Plays each animation for 20 frames; after every frame the window shows
    // what the view draws now, at most `tolerance` steps away where a band's
    // edge falls elsewhere.
    void playChecked(const std::vector<std::function<void()>> &plays, int tolerance)
    {
        for (const auto &play : plays) {
            play();
            for (int i = 0; i < 20; ++i) {
                frame(0.05);
                ASSERT_LE(largestDifference(log->screen, drawing()), tolerance) << "frame " << i;
            }
            rest();
        }
    }
    // What frames presented since the set-up covered.
    QRegion presentedSinceSetUp() const
    {
        QRegion r;
        for (qsizetype i = setUpFrames; i < log->targets.size(); ++i)
            r += log->targets[i];
        return r;
    }

    BuddyDesktop desktop;
    std::shared_ptr<PresentedFrames> log = std::make_shared<PresentedFrames>();
    std::unique_ptr<ZubWindowController> controller;
    ZubLayerView *view = nullptr;
    PaintLog paints;
    qsizetype setUpFrames = 0;
};

} // namespace

TEST_F(DirectFramesTest, FramesWhileZubMovesSkipTheToolkitAndTheWindowShowsTheDrawing)
{
    ASSERT_TRUE(view->presenting());
    const int before = view->presentedFrames();
    ASSERT_NO_FATAL_FAILURE(
        playChecked({[&] { view->playStretch(); }, [&] { view->blinkStep(); }, [&] { view->playHop(); }}, 2));
    EXPECT_GT(view->presentedFrames() - before, 30);
    EXPECT_EQ(paints.paints, 0);
    // After the first whole frame, each frame puts only what changed.
    const QRect whole(QPoint(), view->size());
    EXPECT_LT(std::count(log->targets.begin() + 1, log->targets.end(), whole), log->targets.size() / 2);
}

TEST_F(DirectFramesTest, AnExposeRepaintsWhatWasPresentedInsteadOfShowingTheToolkitsOlderFrame)
{
    view->playHop();
    for (int i = 0; i < 5; ++i)
        frame(0.05);
    ASSERT_EQ(paints.paints, 0);
    const QRegion presented = presentedSinceSetUp();
    ASSERT_FALSE(presented.isEmpty());

    QExposeEvent expose(QRegion(QRect(QPoint(), controller->panel()->size())));
    QCoreApplication::sendEvent(controller->panel()->windowHandle(), &expose);
    settle();
    EXPECT_GT(paints.paints, 0);
    EXPECT_TRUE((presented - paints.painted).isEmpty());

    // Painted once: the next expose has nothing newer to bring.
    const int painted = paints.paints;
    QCoreApplication::sendEvent(controller->panel()->windowHandle(), &expose);
    settle();
    EXPECT_EQ(paints.paints, painted);
}

TEST_F(DirectFramesTest, APresenterThatStopsWorkingHandsTheWindowBackToTheToolkit)
{
    // A hop shown by the presenter alone; then a blink's first frame fails.
    view->playHop();
    for (int i = 0; i < 5; ++i)
        frame(0.05);
    rest();
    const QRegion presented = presentedSinceSetUp();
    ASSERT_FALSE(presented.isEmpty());
    ASSERT_EQ(paints.paints, 0);
    log->failFrom = int(log->targets.size());
    view->blinkStep();
    frame(0.05);
    settle();
    EXPECT_FALSE(view->presenting());
    // The toolkit paints all that only the presenter had shown, not just the
    // blink's frame.
    EXPECT_TRUE((presented - paints.painted).isEmpty());
    // The frames after it, too.
    const int painted = paints.paints;
    view->playHop();
    frame(0.05);
    settle();
    EXPECT_GT(paints.paints, painted);
}

TEST_F(DirectFramesTest, WhileZubLeansHisImagesAreTurnedOnceAndTheWindowStillShowsTheDrawing)
{
    // Leaned toward a key at the left, as he stays after typing.
    model->setLastPan(-0.7f);
    rest();
    const int turnsBefore = view->turnedImages().turnedCount();
    const int before = view->presentedFrames();
    // Turned sampling starts afresh at each band's and each rectangle's
    // edge: a step or two more than upright.
    ASSERT_NO_FATAL_FAILURE(
        playChecked({[&] { view->playHop(); }, [&] { view->blinkStep(); }, [&] { view->playHop(); }}, 4));
    EXPECT_GT(view->presentedFrames() - before, 20);
    // The body's pieces, each turned once at this lean, not once a frame.
    const int turns = view->turnedImages().turnedCount() - turnsBefore;
    EXPECT_GE(turns, 1);
    EXPECT_LE(turns, 6);
    EXPECT_EQ(paints.paints, 0);
}
