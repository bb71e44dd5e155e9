#include "mascot/hats/HatShapes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dorvali;

namespace {

struct OutlineCase {
    const char *name;
    std::function<QPainterPath(const QRectF &)> shape;
    // Points the outline passes through (element end points), for the box
    // (0, 0, 100, 50).
    std::vector<QPointF> endPoints;
};

std::vector<QPointF> endPointsOf(const QPainterPath &path)
{
    std::vector<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Quad segments are stored as cubics: skip control points.
        if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement)
            out.emplace_back(e.x, e.y);
        else if (e.type == QPainterPath::CurveToElement)
            out.emplace_back(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
    }
    // A closed subpath repeats its start point.
    if (out.size() > 1 && out.front() == out.back())
        out.pop_back();
    return out;
}

} // namespace

TEST(HatShapes, OutlinesPassThroughTheirKeyPoints)
{
    const std::vector<OutlineCase> cases = {
        {"Triangle", Triangle::path, {{50, 0}, {100, 50}, {0, 50}}},
        {"CrownShape", CrownShape::path,
         {{4, 50}, {0, 12.5}, {28, 27.5}, {50, 0}, {72, 27.5}, {100, 12.5}, {96, 50}}},
        {"PirateShape", PirateShape::path, {{0, 10}, {100, 10}}},
        {"SantaShape", SantaShape::path, {{5, 50}, {98, 7.5}, {95, 50}}},
        {"NightcapShape", NightcapShape::path, {{0, 50}, {102, 27.5}, {100, 50}}},
        {"WitchShape", WitchShape::path, {{12, 50}, {115, 0}, {88, 50}}},
    };
    const QRectF box(0, 0, 100, 50);
    for (const OutlineCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = c.shape(box);
        const std::vector<QPointF> got = endPointsOf(path);
        ASSERT_EQ(got.size(), c.endPoints.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x(), c.endPoints[i].x(), 1e-9) << "point " << i;
            EXPECT_NEAR(got[i].y(), c.endPoints[i].y(), 1e-9) << "point " << i;
        }
    }
}

TEST(HatShapes, CurvedOutlinesReachTheirExtremes)
{
    const QRectF box(0, 0, 100, 50);
    // The pirate lens bulges 0.15 h above its box and bottoms out at 0.75 h.
    const QRectF pirate = PirateShape::path(box).boundingRect();
    EXPECT_NEAR(pirate.top(), -7.5, 0.05);
    EXPECT_NEAR(pirate.bottom(), 37.5, 0.05);
    EXPECT_NEAR(pirate.left(), 0, 1e-9);
    EXPECT_NEAR(pirate.right(), 100, 1e-9);

    // The nightcap's tip sticks out 0.02 w past the right edge.
    EXPECT_NEAR(NightcapShape::path(box).boundingRect().right(), 102, 0.01);
    // The witch's tip bends 0.15 w past the top right corner.
    const QRectF witch = WitchShape::path(box).boundingRect();
    EXPECT_NEAR(witch.right(), 115, 0.01);
    EXPECT_NEAR(witch.top(), 0, 0.01);
}

TEST(HatShapes, SantaTipIsScaledFromMaxXItself)
{
    // With a box away from the origin the tip's x is 0.98 times maxX, not
    // minX + 0.98 w.
    const QPainterPath path = SantaShape::path(QRectF(100, 20, 100, 50));
    const std::vector<QPointF> pts = endPointsOf(path);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[1].x(), 0.98 * 200, 1e-9);
    EXPECT_NEAR(pts[1].y(), 20 + 7.5, 1e-9);
}

TEST(HatShapes, OutlinesScaleWithTheirBox)
{
    const QRectF small(0, 0, 10, 5), big(0, 0, 20, 10);
    for (auto shape : {Triangle::path, CrownShape::path, PirateShape::path, SantaShape::path,
                       NightcapShape::path, WitchShape::path}) {
        const QRectF a = shape(small).boundingRect(), b = shape(big).boundingRect();
        EXPECT_NEAR(b.left(), 2 * a.left(), 1e-6);
        EXPECT_NEAR(b.right(), 2 * a.right(), 1e-6);
        EXPECT_NEAR(b.top(), 2 * a.top(), 1e-6);
        EXPECT_NEAR(b.bottom(), 2 * a.bottom(), 1e-6);
    }
}

TEST(HatShapes, RoundedShapesStayInTheirBox)
{
    const QRectF r(10, 20, 60, 20);
    for (double radius : {0.0, 3.0, 10.0, 50.0}) {
        SCOPED_TRACE(radius);
        const QPainterPath p = continuousRoundedRect(r, radius);
        EXPECT_NEAR(p.boundingRect().left(), r.left(), 1e-9);
        EXPECT_NEAR(p.boundingRect().right(), r.right(), 1e-9);
        EXPECT_NEAR(p.boundingRect().top(), r.top(), 1e-9);
        EXPECT_NEAR(p.boundingRect().bottom(), r.bottom(), 1e-9);
        // The corners are cut: the box corner itself is outside unless square.
        EXPECT_EQ(p.contains(QPointF(r.left() + 0.2, r.top() + 0.2)), radius == 0.0);
    }
    // A capsule's ends are round: the middle of each end touches the box.
    const QPainterPath capsule = capsulePath(r);
    EXPECT_TRUE(capsule.contains(QPointF(r.left() + 0.3, r.center().y())));
    EXPECT_FALSE(capsule.contains(QPointF(r.left() + 2, r.top() + 2)));
    // A circle is inscribed: diameter the shorter side, centred.
    const QRectF circle = circlePath(r).boundingRect();
    EXPECT_NEAR(circle.width(), 20, 1e-9);
    EXPECT_NEAR(circle.center().x(), r.center().x(), 1e-9);
    // The dome shows the upper half of its ellipse only.
    const QRectF dome = upperHalfEllipse(QRectF(0, 0, 60, 40)).boundingRect();
    EXPECT_NEAR(dome.top(), 0, 1e-6);
    EXPECT_NEAR(dome.bottom(), 20, 1e-6);
    EXPECT_NEAR(dome.width(), 60, 1e-6);
}
