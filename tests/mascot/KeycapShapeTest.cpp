#include "mascot/KeycapShape.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace dorvali;

namespace {

double distanceToPath(const QPainterPath &path, const QPointF &p)
{
    double best = 1e9;
    const QPolygonF poly = path.toFillPolygon();
    for (int i = 0; i + 1 < poly.size(); ++i) {
        const QPointF a = poly[i], b = poly[i + 1];
        const QPointF ab = b - a;
        const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
        double t = len2 > 0 ? ((p - a).x() * ab.x() + (p - a).y() * ab.y()) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const QPointF q = a + ab * t;
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    }
    return best;
}

} // namespace

TEST(TangentArc, RoundsARightAngleCorner)
{
    // From (0, 0) along +x to the corner (10, 0), then down to (10, 10).
    QPainterPath path;
    path.moveTo(0, 0);
    addTangentArc(path, {10, 0}, {10, 10}, 3);
    // The line ends at the first tangent point, the arc at the second.
    EXPECT_NEAR(path.currentPosition().x(), 10, 1e-9);
    EXPECT_NEAR(path.currentPosition().y(), 3, 1e-9);
    EXPECT_NEAR(distanceToPath(path, {7, 0}), 0, 1e-6);
    // The arc's middle lies on the circle about (7, 3), toward the corner.
    const QPointF mid(7 + 3 / std::sqrt(2.0), 3 - 3 / std::sqrt(2.0));
    EXPECT_LT(distanceToPath(path, mid), 0.01);
    // It never reaches the sharp corner.
    EXPECT_GT(distanceToPath(path, {10, 0}), 1.2);
}

TEST(TangentArc, DegenerateCasesDrawALine)
{
    struct Case { QPointF corner, next; double radius; };
    const Case cases[] = {
        {{10, 0}, {20, 0}, 3},  // collinear, straight on
        {{10, 0}, {10, 10}, 0}, // no radius
        {{0, 0}, {10, 10}, 3},  // corner on the current point
    };
    for (const Case &c : cases) {
        QPainterPath path;
        path.moveTo(0, 0);
        addTangentArc(path, c.corner, c.next, c.radius);
        EXPECT_EQ(path.currentPosition(), c.corner);
    }
    QPainterPath empty;
    addTangentArc(empty, {4, 5}, {9, 9}, 2);
    EXPECT_EQ(empty.currentPosition(), QPointF(4, 5));
}

TEST(TangentArc, ObtuseCornerTangentPointsFromTheAngle)
{
    // A 120° corner: tangent distance r / tan(60°).
    QPainterPath path;
    path.moveTo(0, 0);
    const QPointF corner(10, 0);
    const QPointF next = corner + QPointF(std::cos(M_PI / 3), std::sin(M_PI / 3)) * 10;
    addTangentArc(path, corner, next, 2);
    const double d = 2 / std::tan(M_PI / 3);
    const QPointF expected = corner + QPointF(std::cos(M_PI / 3), std::sin(M_PI / 3)) * d;
    EXPECT_NEAR(path.currentPosition().x(), expected.x(), 1e-9);
    EXPECT_NEAR(path.currentPosition().y(), expected.y(), 1e-9);
}

TEST(KeycapShape, BoundsCornersAndTaper)
{
    struct Case { QRectF rect; double taper; };
    const Case cases[] = {
        {{0, 0, 100, 80}, 0.16},  // the lower body
        {{10, 2.8, 80, 56}, 0.1}, // the top face
        {{5, 5, 60, 40}, 0},      // a plain rounded rectangle
        {{0, 0, 40, 100}, 0.2},   // tall: the radius follows the width
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.width() << "x" << c.rect.height() << " taper " << c.taper);
        const QPainterPath path = keycapPath(c.rect, c.taper);
        const QRectF b = path.boundingRect();
        const double w = c.rect.width(), h = c.rect.height();
        const double inset = w * c.taper * 0.5, r = 0.24 * std::min(w, h);
        // The widest points are on the bottom corners' arcs: their centres sit
        // r above the bottom edge and r inside the slanted side.
        const double sideAtCentre = c.rect.left() + inset * r / h;
        const double centreX = sideAtCentre + r * std::sqrt(h * h + inset * inset) / h;
        EXPECT_NEAR(b.left(), centreX - r, 0.01);
        EXPECT_NEAR(b.right(), c.rect.right() - (centreX - r - c.rect.left()), 0.01);
        EXPECT_NEAR(b.top(), c.rect.top(), 0.01);
        EXPECT_NEAR(b.bottom(), c.rect.bottom(), 0.01);

        // Middle of the top edge and of the bottom edge are on the outline.
        EXPECT_LT(distanceToPath(path, {c.rect.center().x(), c.rect.top()}), 0.01);
        EXPECT_LT(distanceToPath(path, {c.rect.center().x(), c.rect.bottom()}), 0.01);
        // The top edge is narrower: the top corners sit inset, and are rounded away.
        EXPECT_FALSE(path.contains(QPointF(c.rect.left() + inset * 0.5, c.rect.top() + 0.5)));
        EXPECT_GT(distanceToPath(path, {c.rect.left() + inset, c.rect.top()}), 0.2 * r);
        EXPECT_GT(distanceToPath(path, {c.rect.right(), c.rect.bottom()}), 0.2 * r);
        // Mirror symmetric about the vertical centre line.
        const QPointF probe(c.rect.left() + 0.1 * w, c.rect.top() + 0.3 * h);
        const QPointF mirrored(2 * c.rect.center().x() - probe.x(), probe.y());
        EXPECT_EQ(path.contains(probe), path.contains(mirrored));
        EXPECT_TRUE(path.contains(c.rect.center()));
    }
    EXPECT_EQ(KeycapShape(0.16).path({0, 0, 100, 80}), keycapPath({0, 0, 100, 80}, 0.16));
}
