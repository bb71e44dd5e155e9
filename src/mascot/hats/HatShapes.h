#pragma once
#include <QPainterPath>
#include <QRectF>

namespace dorvali {

// The custom hat outlines. Each is a closed outline computed for a rectangle,
// taken literally in that rectangle's own coordinates; the hats build them for
// a rectangle at the origin and then move them into place.

// Apex up, base along the bottom edge.
struct Triangle {
    static QPainterPath path(const QRectF &r);
};

// Three points, the middle one highest; the foot is 0.04 w narrower on each side.
struct CrownShape {
    static QPainterPath path(const QRectF &r);
};

// A lens that bulges above its box (to minY - 0.15 h) and below the middle.
struct PirateShape {
    static QPainterPath path(const QRectF &r);
};

// A cone drooping to a tip near the top right. The tip's x is 0.98 times maxX
// itself, so with a box at the origin it lies at 0.98 w.
struct SantaShape {
    static QPainterPath path(const QRectF &r);
};

// A sleeping cap flopping to the right; its tip sticks out 0.02 w past the edge.
struct NightcapShape {
    static QPainterPath path(const QRectF &r);
};

// A cone whose tip bends out 0.15 w past the top right corner.
struct WitchShape {
    static QPainterPath path(const QRectF &r);
};

// Rounded rectangle with smoothly blended corners; the radius is clamped to
// half the shorter side.
QPainterPath continuousRoundedRect(const QRectF &r, double radius);
// Rounded rectangle whose corner radius is half its shorter side.
QPainterPath capsulePath(const QRectF &r);
// Circle inscribed in the box: diameter is the shorter side, centred.
QPainterPath circlePath(const QRectF &r);
QPainterPath ellipsePath(const QRectF &r);
// The upper half of an ellipse, closed along its horizontal middle line.
QPainterPath upperHalfEllipse(const QRectF &r);
// The upper half of an ellipse's outline, open, from its left end over the top
// to its right end.
QPainterPath upperHalfEllipseArc(const QRectF &r);

} // namespace dorvali
