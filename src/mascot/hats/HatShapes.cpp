#include "mascot/hats/HatShapes.h"

#include <algorithm>

namespace dorvali {

QPainterPath Triangle::path(const QRectF &r)
{
    QPainterPath p;
    p.moveTo((r.left() + r.right()) / 2, r.top());
    p.lineTo(r.right(), r.bottom());
    p.lineTo(r.left(), r.bottom());
    p.closeSubpath();
    return p;
}

QPainterPath CrownShape::path(const QRectF &r)
{
    const double w = r.width(), h = r.height();
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    QPainterPath p;
    p.moveTo(minX + 0.04 * w, maxY);
    p.lineTo(minX, minY + 0.25 * h);
    p.lineTo(minX + 0.28 * w, minY + 0.55 * h);
    p.lineTo((minX + maxX) / 2, minY);
    p.lineTo(maxX - 0.28 * w, minY + 0.55 * h);
    p.lineTo(maxX, minY + 0.25 * h);
    p.lineTo(maxX - 0.04 * w, maxY);
    p.closeSubpath();
    return p;
}

QPainterPath PirateShape::path(const QRectF &r)
{
    const double h = r.height();
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    const double midX = (minX + maxX) / 2;
    QPainterPath p;
    p.moveTo(minX, minY + 0.2 * h);
    p.quadTo(QPointF(midX, minY - 0.5 * h), QPointF(maxX, minY + 0.2 * h));
    p.quadTo(QPointF(midX, maxY + 0.3 * h), QPointF(minX, minY + 0.2 * h));
    p.closeSubpath();
    return p;
}

QPainterPath SantaShape::path(const QRectF &r)
{
    const double w = r.width(), h = r.height();
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    QPainterPath p;
    p.moveTo(minX + 0.05 * w, maxY);
    p.quadTo(QPointF(minX + 0.25 * w, minY - 0.15 * h), QPointF(0.98 * maxX, minY + 0.15 * h));
    p.quadTo(QPointF(maxX - 0.25 * w, minY + 0.2 * h), QPointF(maxX - 0.05 * w, maxY));
    p.closeSubpath();
    return p;
}

QPainterPath NightcapShape::path(const QRectF &r)
{
    const double w = r.width(), h = r.height();
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    QPainterPath p;
    p.moveTo(minX, maxY);
    p.quadTo(QPointF(minX + 0.3 * w, minY - 0.3 * h), QPointF(maxX + 0.02 * w, minY + 0.55 * h));
    p.quadTo(QPointF(maxX - 0.15 * w, minY + 0.5 * h), QPointF(maxX, maxY));
    p.closeSubpath();
    return p;
}

QPainterPath WitchShape::path(const QRectF &r)
{
    const double w = r.width(), h = r.height();
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    const double midX = (minX + maxX) / 2;
    QPainterPath p;
    p.moveTo(minX + 0.12 * w, maxY);
    p.quadTo(QPointF(midX - 0.05 * w, minY + 0.3 * h), QPointF(maxX + 0.15 * w, minY));
    p.quadTo(QPointF(midX + 0.15 * w, minY + 0.35 * h), QPointF(maxX - 0.12 * w, maxY));
    p.closeSubpath();
    return p;
}

QPainterPath continuousRoundedRect(const QRectF &r, double radius)
{
    QPainterPath p;
    const double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (rad <= 0) {
        p.addRect(r);
        return p;
    }
    // A superellipse-like corner: the curve starts a little further along each
    // edge than a circular arc would (1.28 r) and eases into the corner, which
    // gives the smooth blend of curvature between edge and corner.
    const double half = std::min(r.width(), r.height()) / 2;
    const double reach = std::min(rad * 1.28, half);
    // Where the corners meet (capsules), fall back to circular ends.
    const double k = reach < half ? reach * 0.64 : reach * 0.5523;
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    p.moveTo(l + reach, t);
    p.lineTo(rt - reach, t);
    p.cubicTo(QPointF(rt - reach + k, t), QPointF(rt, t + reach - k), QPointF(rt, t + reach));
    p.lineTo(rt, b - reach);
    p.cubicTo(QPointF(rt, b - reach + k), QPointF(rt - reach + k, b), QPointF(rt - reach, b));
    p.lineTo(l + reach, b);
    p.cubicTo(QPointF(l + reach - k, b), QPointF(l, b - reach + k), QPointF(l, b - reach));
    p.lineTo(l, t + reach);
    p.cubicTo(QPointF(l, t + reach - k), QPointF(l + reach - k, t), QPointF(l + reach, t));
    p.closeSubpath();
    return p;
}

QPainterPath capsulePath(const QRectF &r)
{
    return continuousRoundedRect(r, std::min(r.width(), r.height()) / 2);
}

QPainterPath circlePath(const QRectF &r)
{
    const double d = std::min(r.width(), r.height());
    QPainterPath p;
    p.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
    return p;
}

QPainterPath ellipsePath(const QRectF &r)
{
    QPainterPath p;
    p.addEllipse(r);
    return p;
}

QPainterPath upperHalfEllipse(const QRectF &r)
{
    QPainterPath p = upperHalfEllipseArc(r);
    p.closeSubpath();
    return p;
}

QPainterPath upperHalfEllipseArc(const QRectF &r)
{
    QPainterPath p;
    p.arcMoveTo(r, 180);
    // Qt's arc angles run counter-clockwise on screen: from 180° (left end)
    // a negative sweep of 180° passes over the top to the right end.
    p.arcTo(r, 180, -180);
    return p;
}

} // namespace dorvali
