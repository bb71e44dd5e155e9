// The buddy window's controller on a fake desktop: placement, scaling,
// dragging, the stored frame, pinches and the window options.
#include "BuddyFixture.h"
#include "mascot/buddy/BuddyGeometry.h"
#include "mascot/buddy/ZubHost.h"
#include "mascot/buddy/ZubLayerView.h"
#include "mascot/buddy/ZubWindowController.h"

#include <QWidget>
#include <limits>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class WindowControllerTest : public BuddyFixture {
protected:
    void SetUp() override
    {
        BuddyFixture::SetUp();
        desktop.screens = [this] { return screens; };
        desktop.pointer = [this] { return pointer; };
        desktop.primary = [] { return QRectF(0, 0, 1440, 900); };
    }
    ZubWindowController &make()
    {
        controller = std::make_unique<ZubWindowController>(*model, system, fakes.clock, viewRandom, desktop);
        return *controller;
    }
    void drag(ZubWindowController &c, QPointF from, QPointF to)
    {
        pointer = from;
        c.handleDrag();
        pointer = to;
        c.handleDrag();
        c.endDrag();
    }

    QList<buddy::ScreenArea> screens{{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)}};
    QPointF pointer;
    BuddyDesktop desktop;
    std::unique_ptr<ZubWindowController> controller;
};

} // namespace

TEST_F(WindowControllerTest, FirstLaunchTakesTheDefaultPlaceAndScalesAboutTheBottomCentre)
{
    model->setZubScale(1.3);
    ZubWindowController &c = make();
    EXPECT_FALSE(c.hasPanel());
    c.applyScale(1.3, false, true); // nothing before the panel exists
    EXPECT_FALSE(model->zubFrame());
    c.showPanel();
    EXPECT_EQ(c.frame(), QRectF(1209, 49, 234, 317));
    // The toolkit's window sits at the same place, turned over (y down).
    EXPECT_EQ(c.panel()->geometry(), QRect(1209, 900 - 49 - 317, 234, 317));
    ASSERT_TRUE(model->zubFrame());
    EXPECT_EQ(*model->zubFrame(), buddy::bodyFrame(c.frame()));
    EXPECT_EQ(system.prepared.size(), 1);
    // Only the hit area takes the pointer: x 24 … 156, y 32 … 170 of 180 × 244, scaled 1.3.
    ASSERT_FALSE(system.inputRegions.isEmpty());
    EXPECT_EQ(system.inputRegions.last(), QRect(31, 96, 172, 180));
}

TEST_F(WindowControllerTest, ScaleChangesResizeTheWindowAndRerenderOnlyWhenEnlarged)
{
    ZubWindowController &c = make();
    c.showPanel();
    const QRectF start = c.frame();
    c.applyScale(1.0, false, true); // same size, skipped
    EXPECT_EQ(c.frame(), start);

    struct Row {
        double from, to;
        bool rerenders;
    } rows[] = {{1.2, 1.4, true}, {0.7, 0.8, false}, {1.0, 1.5, true}};
    for (const Row &r : rows) {
        c.applyScale(r.from, false, false);
        const int before = c.zubView()->renderLog().skirt;
        c.applyScale(r.to, true, false);
        EXPECT_EQ(c.zubView()->renderLog().skirt > before, r.rerenders) << r.from << " → " << r.to;
    }
    EXPECT_EQ(c.frame().size(), QSizeF(270, 366));
    EXPECT_EQ(fakes.store.stringValue(ZubWindowController::kFrameKey),
              QStringLiteral("%1 %2 270 366").arg(c.frame().x()).arg(c.frame().y()));
    // A scale that is not finite counts as 1.0.
    c.applyScale(std::numeric_limits<double>::quiet_NaN(), false, false);
    EXPECT_EQ(c.frame().size(), QSizeF(180, 244));
}

TEST_F(WindowControllerTest, DragsMoveTheWindowWithinTheClampAndSaveTheFrame)
{
    ZubWindowController &c = make();
    c.showPanel();
    const QPointF origin = c.frame().topLeft();
    drag(c, {1300, 150}, {1200, 250});
    EXPECT_EQ(c.frame().topLeft(), origin + QPointF(-100, 100));
    EXPECT_EQ(fakes.store.stringValue(ZubWindowController::kFrameKey),
              QStringLiteral("%1 %2 180 244").arg(origin.x() - 100).arg(origin.y() + 100));
    drag(c, {1200, 250}, {-4000, -4000});
    EXPECT_EQ(c.frame().topLeft(), QPointF(-72, 25 - 48.8));
    EXPECT_EQ(*model->zubFrame(), buddy::bodyFrame(c.frame()));
}

TEST_F(WindowControllerTest, StoredFrameComesBackUnlessItsScreenIsGone)
{
    fakes.store.setString(ZubWindowController::kFrameKey, QStringLiteral("300 400 180 244"));
    EXPECT_EQ(make().frame(), QRectF(0, 0, 180, 244));
    controller->showPanel();
    EXPECT_EQ(controller->frame(), QRectF(300, 400, 180, 244));

    // The monitor it was on is unplugged: the default place instead.
    fakes.store.setString(ZubWindowController::kFrameKey, QStringLiteral("2500 400 180 244"));
    make().showPanel();
    EXPECT_EQ(controller->frame(), QRectF(1236, 49, 180, 244));

    // Partly below the screen: the size follows the preference (about the
    // bottom centre), then the frame is pulled back with the drag clamp.
    fakes.store.setString(ZubWindowController::kFrameKey, QStringLiteral("300 -200 234 317"));
    model->setZubScale(1.0);
    make().showPanel();
    EXPECT_EQ(controller->frame(), QRectF(300 + 27, 25 - 0.2 * 244, 180, 244));

    // A stored size from nowhere (a hand-edited file) used to carry the
    // window off screen at every start: the size comes from the scale and
    // the frame lands on the screen it overlaps.
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        model->setZubScale(scale);
        fakes.store.setString(ZubWindowController::kFrameKey, QStringLiteral("0 0 4294967296 4294967296"));
        make().showPanel();
        const QSize size = buddy::windowSize(scale);
        EXPECT_EQ(controller->frame().size(), QSizeF(size));
        EXPECT_EQ(controller->frame().topLeft(), QPointF(1440 - 0.6 * size.width(), 0));
        EXPECT_TRUE(controller->panel()->geometry().intersects(QRect(0, 0, 1440, 900)));
    }
    model->setZubScale(1.0);

    fakes.store.setString(ZubWindowController::kFrameKey, QStringLiteral("nan 1 2 3"));
    make().showPanel();
    EXPECT_EQ(controller->frame(), QRectF(1236, 49, 180, 244));
}

TEST_F(WindowControllerTest, PinchScalesFromItsStartAndEndsBySavingTheFrame)
{
    ZubWindowController &c = make();
    model->setOnZubScaleChanged([&](double s) { c.applyScale(s, true, false); });
    c.showPanel();
    ZubHost *host = c.host();
    host->pinchChanged(1.2);
    host->pinchChanged(2.0);
    EXPECT_DOUBLE_EQ(model->zubScale(), 1.5);
    EXPECT_EQ(c.frame().size(), QSizeF(270, 366));
    host->pinchEnded();
    EXPECT_FALSE(host->pinchStart());
    // The next pinch starts from the model's value again.
    host->pinchChanged(0.5);
    EXPECT_DOUBLE_EQ(model->zubScale(), 0.75);
    host->pinchEnded();

    // Ctrl + wheel: 1.1× per notch.
    model->setZubScale(1.0);
    host->wheelNotches(1);
    host->wheelNotches(1);
    EXPECT_NEAR(model->zubScale(), 1.21, 1e-12);
    EXPECT_TRUE(host->pinchEndPending());
}

TEST_F(WindowControllerTest, HideOverFullScreenHidesWhileTheActiveWindowIsFullScreen)
{
    ZubWindowController &c = make();
    c.showPanel();
    ASSERT_TRUE(c.panel()->isVisible());
    fakes.front.watching = true;
    c.setPanelOptions(1, 0x11);
    fakes.front.setFullScreen(true);
    EXPECT_FALSE(c.panel()->isVisible());
    fakes.front.setFullScreen(false);
    EXPECT_TRUE(c.panel()->isVisible());
    c.setPanelOptions(0, 0x111); // sharing type has no effect here
    fakes.front.setFullScreen(true);
    EXPECT_TRUE(c.panel()->isVisible());
    c.orderOut();
    EXPECT_FALSE(c.panel()->isVisible());
}

TEST_F(WindowControllerTest, WithoutACompositorTheWindowIsShapedAndSaysSoOnce)
{
    system.compositor = false;
    ZubWindowController &c = make();
    c.showPanel();
    c.orderOut();
    c.showPanel();
    EXPECT_TRUE(c.shaped());
    EXPECT_EQ(fakes.log.lines.count("Dorvali: no compositing manager, Zub uses a shaped window"), 1);
    EXPECT_FALSE(c.panel()->mask().isEmpty());
    EXPECT_LT(c.panel()->mask().boundingRect().width(), 180);
}

// Desktops start, stop and restart their compositing manager while programs
// run: the window follows, shaped while none runs (a translucent window would
// show black around Zub), whole and translucent again once one is back.
TEST_F(WindowControllerTest, TheWindowFollowsACompositorThatStopsAndStartsAgain)
{
    ZubWindowController &c = make();
    system.setCompositor(false); // before the window exists: read when it is made
    c.showPanel();
    ASSERT_TRUE(c.shaped());
    system.setCompositor(true);
    EXPECT_FALSE(c.shaped());
    EXPECT_TRUE(c.panel()->mask().isEmpty());

    system.setCompositor(false);
    EXPECT_TRUE(c.shaped());
    ASSERT_FALSE(c.panel()->mask().isEmpty());
    EXPECT_LT(c.panel()->mask().boundingRect().width(), 180);
    EXPECT_EQ(fakes.log.lines.count("Dorvali: no compositing manager, Zub uses a shaped window"), 2);
    // Hidden meanwhile: shown again as it was left.
    c.orderOut();
    system.setCompositor(true);
    c.showPanel();
    EXPECT_FALSE(c.shaped());
    EXPECT_TRUE(c.panel()->mask().isEmpty());
    EXPECT_EQ(fakes.log.lines.count("Dorvali: no compositing manager, Zub uses a shaped window"), 2);

    // The controller gone, the window system no longer calls it.
    controller.reset();
    EXPECT_FALSE(system.onCompositingChanged);
}

// A window manager drops a hidden window's state (every desktop, no taskbar
// entry), so each show sets it again: after "Hide Zub" and after a full-screen
// application hid it.
TEST_F(WindowControllerTest, EveryShowSetsTheWindowStateAgain)
{
    ZubWindowController &c = make();
    c.showPanel();
    const unsigned long id = c.panel()->winId();
    EXPECT_EQ(system.prepared, QList<unsigned long>{id});
    c.showPanel(); // already shown: nothing to set
    EXPECT_EQ(system.prepared.size(), 1);
    c.orderOut();
    c.showPanel();
    EXPECT_EQ(system.prepared.size(), 2);
    fakes.front.watching = true;
    c.setPanelOptions(1, 0x11);
    fakes.front.setFullScreen(true);
    fakes.front.setFullScreen(false);
    ASSERT_TRUE(c.panel()->isVisible());
    EXPECT_EQ(system.prepared, (QList<unsigned long>{id, id, id}));
}

namespace {

// Counts the times a widget is raised.
struct RaiseCounter : QObject {
    int raised = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::ZOrderChange)
            ++raised;
        return false;
    }
};

} // namespace

// Showing the buddy brings it to the front even when it is already on
// screen (another window may have opened over it since).
TEST_F(WindowControllerTest, ShowPanelBringsAVisiblePanelToTheFront)
{
    ZubWindowController &c = make();
    c.showPanel();
    ASSERT_TRUE(c.panel()->isVisible());
    RaiseCounter counter;
    c.panel()->installEventFilter(&counter);
    c.showPanel();
    EXPECT_GE(counter.raised, 1);
    EXPECT_EQ(system.prepared.size(), 1); // nothing hidden: the state still holds
}
