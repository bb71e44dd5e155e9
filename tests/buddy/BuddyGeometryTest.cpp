// The buddy window's pure rules with the numbers they are built from.
#include "mascot/buddy/BuddyGeometry.h"
#include "mascot/buddy/ZubMenu.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace dorvali;
using namespace dorvali::buddy;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares with a small tolerance because scaled coordinates such as 32 * 1.3 are not exact in
// binary floating point.
void expectRect(const QRectF &r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x(), x, 1e-9);
    EXPECT_NEAR(r.y(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}

} // namespace

TEST(BuddyGeometry, ScaleRoundsHalvesAwayAndClampsAndIgnoresNonFiniteValues)
{
    // The base size is 180 by 244. At 1.3 the height 317.2 rounds to 317, and at 0.65 the height
    // 158.6 rounds to 159. Scales are held between 0.5 and 1.5, so 0.4 gives the size of 0.5 and
    // 2.0 that of 1.5. NaN and both infinities count as 1.0.
    struct Row {
        double scale;
        int w, h;
    } rows[] = {
        {1.0, 180, 244}, {1.3, 234, 317}, {0.65, 117, 159}, {0.4, 90, 122}, {2.0, 270, 366},
        {0.5, 90, 122},  {1.5, 270, 366}, {kNaN, 180, 244}, {kInf, 180, 244}, {-kInf, 180, 244},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.scale);
        EXPECT_EQ(windowSize(r.scale), QSize(r.w, r.h));
    }
}

TEST(BuddyGeometry, FirstLaunchPlacesTheWindowAtTheDefaultPlaceAndScalesAboutItsBottomCentre)
{
    // Coordinates grow upwards, so y 25 is the lower edge of the usable area. The default place is
    // 24 in from the right and bottom: 1440 - 180 - 24 = 1236 and 25 + 24 = 49.
    const QRectF visible(0, 25, 1440, 875);
    const QPointF origin = defaultOrigin(visible);
    EXPECT_EQ(origin, QPointF(1236, 49));
    // The horizontal centre stays at 1236 + 90 = 1326, so the 234 wide frame starts at 1326 - 117
    // = 1209, and the bottom edge stays at 49.
    const QRectF scaled = resizedFrame(QRectF(origin, QSizeF(180, 244)), QSizeF(windowSize(1.3)));
    expectRect(scaled, 1209, 49, 234, 317);
}

TEST(BuddyGeometry, BodyFrameIsTheBodyAboveTheFoot)
{
    // The scale has to come from the width, 234 / 180 = 1.3, giving 200 + 32 * 1.3 = 241.6. The
    // height was rounded to 317, and 317 / 244 would miss that value by more than the tolerance.
    expectRect(bodyFrame(QRectF(100, 200, 234, 317)), 139, 241.6, 156, 124.8);
    expectRect(bodyFrame(QRectF(0, 0, 180, 244)), 30, 32, 120, 96);
}

TEST(BuddyGeometry, DragClampLetsFortyPercentOutSidewaysAndTwentyUpOrDown)
{
    const QRectF v(0, 25, 1440, 875);
    const QSizeF size(180, 244);
    // Sideways 40% of 180, or 72, may leave the area, so 108 stays inside. Vertically 20% of 244,
    // or 48.8, may leave and 195.2 stays.
    EXPECT_EQ(clampedDragOrigin({-5000, 300}, v, size), QPointF(-72, 300));
    EXPECT_EQ(clampedDragOrigin({5000, 300}, v, size), QPointF(1440 - 108, 300));
    EXPECT_EQ(clampedDragOrigin({300, -5000}, v, size), QPointF(300, 25 - 48.8));
    EXPECT_EQ(clampedDragOrigin({300, 5000}, v, size), QPointF(300, 900 - 195.2));
    // A usable area smaller than the window: the upper bounds win.
    const QRectF tiny(0, 0, 20, 20);
    // Here the upper bounds, -88 and -175.2, lie below the lower ones, -72 and -48.8, so the
    // result shows which is applied last.
    EXPECT_EQ(clampedDragOrigin({-5000, -5000}, tiny, size), QPointF(20 - 108, 20 - 195.2));
}

TEST(BuddyGeometry, StoredFrameOnNoScreenIsDroppedAndPartlyOffIsPulledBack)
{
    // Two monitors side by side. The first loses a strip 25 high at its bottom, so a frame pulled
    // back there is measured from y 25, not 0.
    const QList<ScreenArea> screens{{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)},
                                    {QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)}};
    // On the second monitor: kept as it is.
    EXPECT_EQ(restorableFrame(QRectF(2000, 300, 180, 244), screens), QRectF(2000, 300, 180, 244));
    // Where a monitor was unplugged: not restored.
    EXPECT_FALSE(restorableFrame(QRectF(4000, 300, 180, 244), screens));
    // Spans x -900 to -720, wholly left of the first screen.
    EXPECT_FALSE(restorableFrame(QRectF(-900, 300, 180, 244), screens));
    // Partly below the first screen: pulled back with the drag clamp.
    EXPECT_EQ(restorableFrame(QRectF(100, -150, 180, 244), screens), QRectF(100, 25 - 48.8, 180, 244));
    // Garbage does not come back.
    EXPECT_FALSE(restorableFrame(QRectF(kNaN, 0, 180, 244), screens));
    EXPECT_FALSE(restorableFrame(QRectF(0, 0, 0, 244), screens));
    EXPECT_FALSE(restorableFrame(QRectF(100, 100, 180, 244), {}));
}

TEST(BuddyGeometry, ScreenForThePointerFallsBackToTheMainScreen)
{
    const QList<ScreenArea> screens{{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)},
                                    {QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)}};
    EXPECT_EQ(screenFor({1500, 10}, screens)->frame, screens[1].frame);
    // A point on neither screen gets the first entry of the list; only an empty list gives no
    // screen.
    EXPECT_EQ(screenFor({-10, -10}, screens)->frame, screens[0].frame);
    EXPECT_FALSE(screenFor({0, 0}, {}));
}

TEST(BuddyGeometry, PinchMultipliesTheStartAndTreatsNonFiniteAsOne)
{
    // The product is held to the window's range: 1.0 * 2.0 stops at 1.5, and 0.8 * 0.5 = 0.4 rises
    // to 0.5. A non-finite start or factor counts as 1, so a NaN start with factor 1.2 gives 1.2.
    EXPECT_DOUBLE_EQ(pinchScale(1.0, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(pinchScale(1.0, 1.1), 1.1);
    EXPECT_DOUBLE_EQ(pinchScale(0.8, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(pinchScale(kNaN, 1.2), 1.2);
    EXPECT_DOUBLE_EQ(pinchScale(1.0, kInf), 1.0);
    EXPECT_DOUBLE_EQ(pinchScale(1.0, kNaN), 1.0);
}

TEST(BuddyGeometry, SizePresetNearestTheScaleWithTiesToTheSmaller)
{
    // 0.825 is the tie: it lies 0.175 from both 0.65 and 1.0, and the smaller preset wins.
    struct Row {
        double scale;
        ZubSize size;
    } rows[] = {
        {0.5, ZubSize::small},   {0.8, ZubSize::small},  {0.825, ZubSize::small}, {0.9, ZubSize::medium},
        {1.15, ZubSize::medium}, {1.2, ZubSize::large},  {1.5, ZubSize::large},   {1.0, ZubSize::medium},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.scale);
        EXPECT_EQ(nearestZubSize(r.scale), r.size);
    }
    // Raw values must match a preset; unlike nearestZubSize(), 0.66 is not drawn to its neighbour.
    EXPECT_EQ(zubSizeFromRaw(0.65), ZubSize::small);
    EXPECT_FALSE(zubSizeFromRaw(0.66));
}

TEST(BuddyGeometry, BubbleSitsAtItsLineUnlessTooTallAndHitAreaAroundTheBody)
{
    // The bubble's bottom edge stays at 197.6 while the bubble ends at least 2 below the window
    // top. A height of 44.4 just fits, as 197.6 + 44.4 = 242; at 60 the edge drops to 244 - 2 - 60
    // = 182.
    EXPECT_DOUBLE_EQ(bubbleBottomEdge(244, 30), 197.6);
    EXPECT_NEAR(bubbleBottomEdge(244, 44.4), 197.6, 1e-9);
    EXPECT_DOUBLE_EQ(bubbleBottomEdge(244, 60), 182);
    // Compared with the body frame at scale 1 (30, 32, 120, 96), this reaches 6 further on each
    // side and 42 higher, with the same bottom edge.
    EXPECT_EQ(hitArea(), QRectF(24, 32, 132, 138));
}
