// What Zub costs between frames: every animation rides the one frame clock,
// a hidden Zub takes no frames (and shows the present when it comes back),
// and the shaped window's outline is computed again only when it changes.
#include "BuddyFixture.h"
#include "mascot/ZubWidget.h"
#include "mascot/buddy/ZubLayerView.h"
#include "mascot/buddy/ZubWindowController.h"
#include "platform/FrameClock.h"

#include <QTimer>
#include <QWidget>

using namespace dorvali;
using namespace dorvali::test;
using P = dorvali::LayerProperty;

namespace {

class FrameWorkTest : public BuddyFixture {
protected:
    FrameClock &frames() { return fakes.clock.frames(); }
    // Timers of `o` that tick like a frame timer (blinks and fidgets sleep for seconds).
    static int runningFrameTimers(const QObject &o)
    {
        int n = 0;
        for (const QTimer *t : o.findChildren<QTimer *>())
            n += t->isActive() && t->interval() < 100;
        return n;
    }
    void desktopScreens()
    {
        desktop.screens = [] {
            return QList<buddy::ScreenArea>{{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)}};
        };
        desktop.pointer = [] { return QPointF(); };
        desktop.primary = [] { return QRectF(0, 0, 1440, 900); };
    }
    BuddyDesktop desktop;

    static ZubView still(int tick = 0)
    {
        ZubView v(Mood::happy, tick, 0, 120);
        v.blinkOverride = false; // no blink loop of its own
        return v;
    }
};

} // namespace

TEST_F(FrameWorkTest, TheFloatingZubAndAnEmbeddedOneShareOneFrameClockThatStopsWhenAllRest)
{
    ZubLayerView view(*model, fakes.clock, viewRandom);
    view.setBackingScaleOverride(1.0);
    ZubWidget widget(fakes.clock, viewRandom);
    widget.setView(still());
    int timerFrames = 0;
    FrameTimer timer(fakes.clock, [&] { ++timerFrames; });
    // The first images fade in; then all is still.
    fakes.clock.advance(1);
    frames().tick();
    EXPECT_FALSE(frames().running());

    view.playPress();
    widget.setView(still(1));
    timer.start();
    EXPECT_TRUE(frames().running());
    EXPECT_EQ(frames().clients(), 3);
    EXPECT_EQ(runningFrameTimers(view), 0);
    EXPECT_EQ(runningFrameTimers(widget), 0);

    // One tick is one frame for all of them.
    int viewFrames = 0, widgetFrames = 0;
    QObject::connect(&view.tree(), &LayerTree::frame, [&] { ++viewFrames; });
    QObject::connect(&widget.animator(), &Animator::frame, [&] { ++widgetFrames; });
    fakes.clock.advance(0.016);
    frames().tick();
    EXPECT_EQ(viewFrames, 1);
    EXPECT_EQ(widgetFrames, 1);
    EXPECT_EQ(timerFrames, 1);

    // Once everything rests the clock stops.
    timer.stop();
    fakes.clock.advance(2);
    frames().tick();
    EXPECT_EQ(frames().clients(), 0);
    EXPECT_FALSE(frames().running());
    EXPECT_FALSE(view.tree().isAnimating());
    EXPECT_FALSE(widget.animator().isAnimating());
}

TEST_F(FrameWorkTest, AHiddenFloatingZubRendersAndAnimatesNothingAndCatchesUpWhenShown)
{
    QWidget panel;
    panel.resize(180, 244);
    auto *view = new ZubLayerView(*model, fakes.clock, viewRandom, &panel);
    view->setBackingScaleOverride(1.0);
    panel.show();
    settle();
    panel.hide();
    ASSERT_TRUE(view->offScreen());
    const ZubLayerView::RenderLog before = view->renderLog();

    // Typing while the window is away: presses, a lean, a new speed.
    model->setTick(model->tick() + 1);
    model->setLastPan(0.8f);
    model->setWpm(57);
    settle();
    EXPECT_EQ(view->renderLog().pill, before.pill);
    EXPECT_FALSE(view->layer("squash")->hasAnimation("squash"));
    EXPECT_FALSE(view->layer("lean")->hasAnimation("lean"));
    EXPECT_FALSE(frames().running());

    // Shown again: the pill says the speed of now, Zub leans where the last
    // key was, and nobody sees the presses that are long over.
    fakes.clock.advance(5);
    panel.show();
    settle();
    EXPECT_EQ(view->renderLog().pill, before.pill + 1);
    fakes.clock.advance(0.3); // the pill's fade in
    EXPECT_DOUBLE_EQ(view->tree().presentation(view->layer("pill"), P::opacity), 1);
    EXPECT_NEAR(view->tree().presentation(view->layer("lean"), P::rotation), 0.8 * -9 * M_PI / 180, 1e-6);
    EXPECT_FALSE(view->layer("squash")->hasAnimation("squash"));
}

TEST_F(FrameWorkTest, AnAnimationUnderWayWhenZubHidesTakesNoFramesAndShowsWhereItIsOnReturn)
{
    QWidget window;
    auto *widget = new ZubWidget(fakes.clock, viewRandom, &window);
    // The same Zub drawn on demand, never hidden: what the shown one must draw.
    ZubWidget reference(fakes.clock, viewRandom);
    const auto both = [&](const ZubView &v) {
        widget->setView(v);
        reference.setView(v);
    };
    both(still());
    window.show();
    settle();

    both(still(1)); // a press: the squash runs 0.42 s
    EXPECT_TRUE(widget->animator().timerRunning());
    window.hide();
    EXPECT_FALSE(widget->animator().timerRunning());
    fakes.clock.advance(0.05);
    // Off screen nothing asks for frames, not even a new press.
    both(still(2));
    EXPECT_FALSE(widget->animator().timerRunning());
    fakes.clock.advance(0.1);

    window.show();
    EXPECT_TRUE(widget->animator().timerRunning());
    const double squash = widget->presentedView().animation.squashY;
    EXPECT_NE(squash, 1);
    EXPECT_DOUBLE_EQ(squash, reference.presentedView().animation.squashY);
    fakes.clock.advance(1);
    frames().tick();
    EXPECT_FALSE(widget->animator().timerRunning());

    // A press that ended while hidden leaves nothing to draw on return.
    window.hide();
    both(still(3));
    fakes.clock.advance(1);
    window.show();
    EXPECT_FALSE(widget->animator().isAnimating());
    EXPECT_FALSE(widget->animator().timerRunning());
}

TEST_F(FrameWorkTest, TheShapedWindowKeepsItsOutlineThroughABlinkAndFollowsAHop)
{
    system.compositor = false;
    desktopScreens();
    ZubWindowController c(*model, system, fakes.clock, viewRandom, desktop);
    c.showPanel();
    ZubLayerView *view = c.zubView();
    // Whatever the first frames asked for is done: the shape rests.
    fakes.clock.advance(2);
    frames().tick();
    settle();
    const QRegion rested = c.panel()->mask();
    const int computed = c.shapeUpdates();

    // A blink: the eyes close and open, every frame of both fades painted.
    view->blinkStep();
    for (int i = 0; i < 8; ++i) {
        fakes.clock.advance(0.016);
        frames().tick();
        view->repaint();
    }
    view->setBlink(false);
    view->syncLayers();
    fakes.clock.advance(1);
    frames().tick();
    view->repaint();
    EXPECT_EQ(c.shapeUpdates(), computed);
    EXPECT_EQ(c.panel()->mask(), rested);

    // A hop lifts Zub: the shape follows, and settles back with it.
    view->playHop();
    fakes.clock.advance(0.18);
    frames().tick();
    view->repaint();
    EXPECT_GT(c.shapeUpdates(), computed);
    EXPECT_NE(c.panel()->mask(), rested);
    fakes.clock.advance(1);
    frames().tick();
    view->repaint();
    EXPECT_EQ(c.panel()->mask(), rested);
}
