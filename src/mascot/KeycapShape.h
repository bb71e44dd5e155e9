#pragma once
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace dorvali {

// Appends a tangent arc to `path`, the way a pen rounds a corner: the corner
// is where the line from the current point to `corner` meets the line from
// `corner` to `next`. A straight line runs from the current point to the
// first tangent point, then an arc of `radius` runs to the second tangent
// point, which becomes the current point. With a zero radius, or when the
// three points are collinear, it just draws a line to `corner`. An empty
// path starts at `corner`.
void addTangentArc(QPainterPath &path, const QPointF &corner, const QPointF &next, double radius);

// The keycap outline: a trapezoid with rounded corners whose top edge is
// narrower than the bottom edge by `taper` × width (so each side moves in by
// half of that). Corner radius 0.24 × min(width, height). Used by the buddy's
// body and top face and by the keyboard tiles.
QPainterPath keycapPath(const QRectF &rect, double taper);

class KeycapShape {
public:
    explicit KeycapShape(double taper) : taper_(taper) {}
    double taper() const { return taper_; }
    QPainterPath path(const QRectF &rect) const { return keycapPath(rect, taper_); }

private:
    double taper_;
};

} // namespace dorvali
