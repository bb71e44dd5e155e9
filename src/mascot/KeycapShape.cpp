#include "mascot/KeycapShape.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace dorvali {

namespace {

double length(const QPointF &v) { return std::hypot(v.x(), v.y()); }

// Angle of `p` seen from `c` in Qt's arc convention (degrees, counter-clockwise
// on screen, 0 at 3 o'clock).
double qtAngle(const QPointF &c, const QPointF &p)
{
    return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / M_PI;
}

} // namespace

void addTangentArc(QPainterPath &path, const QPointF &corner, const QPointF &next, double radius)
{
    if (path.elementCount() == 0) {
        path.moveTo(corner);
        return;
    }
    const QPointF start = path.currentPosition();
    const QPointF a = start - corner;
    const QPointF b = next - corner;
    const double la = length(a), lb = length(b);
    if (radius <= 0 || la == 0 || lb == 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF u = a / la, v = b / lb;
    const double cosTheta = std::clamp(u.x() * v.x() + u.y() * v.y(), -1.0, 1.0);
    const double theta = std::acos(cosTheta); // angle between the two legs
    if (theta < 1e-9 || std::abs(M_PI - theta) < 1e-9) {
        path.lineTo(corner);
        return;
    }
    const double tangentDistance = radius / std::tan(theta / 2);
    const QPointF t1 = corner + u * tangentDistance;
    const QPointF t2 = corner + v * tangentDistance;
    const QPointF bisector = (u + v) / length(u + v);
    const QPointF centre = corner + bisector * (radius / std::sin(theta / 2));

    path.lineTo(t1);
    const double a1 = qtAngle(centre, t1);
    double sweep = qtAngle(centre, t2) - a1;
    while (sweep > 180) sweep -= 360;
    while (sweep <= -180) sweep += 360;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), a1, sweep);
    // Qt's arc ends within a hair of the tangent point; land on it exactly.
    path.lineTo(t2);
}

QPainterPath keycapPath(const QRectF &rect, double taper)
{
    const double w = rect.width(), h = rect.height();
    const double inset = w * taper * 0.5;
    const double r = 0.24 * std::min(w, h);
    const QPointF topLeft(rect.left() + inset, rect.top());
    const QPointF topRight(rect.right() - inset, rect.top());
    const QPointF bottomRight(rect.right(), rect.bottom());
    const QPointF bottomLeft(rect.left(), rect.bottom());

    QPainterPath path;
    path.moveTo(rect.center().x(), rect.top());
    addTangentArc(path, topRight, bottomRight, r);
    addTangentArc(path, bottomRight, bottomLeft, r);
    addTangentArc(path, bottomLeft, topLeft, r);
    addTangentArc(path, topLeft, topRight, r);
    path.closeSubpath();
    return path;
}

} // namespace dorvali
