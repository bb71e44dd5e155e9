#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <optional>

namespace dorvali {

// The floating buddy window's rules, in the program's global coordinates
// (origin at the bottom left of the primary screen, y up) and in the window's
// own design space: 180 × 244 points, origin at its bottom left, y up. Every
// number here is in those units; the window converts to the toolkit's
// top-left, y-down coordinates in one place.
namespace buddy {

inline constexpr double kDesignWidth = 180;
inline constexpr double kDesignHeight = 244;
inline constexpr double kMinScale = 0.5;
inline constexpr double kMaxScale = 1.5;
// Room between the default place and the usable area's right and bottom edges.
inline constexpr double kDefaultInset = 24;
// Height of the foot of the body above the window's bottom edge.
inline constexpr double kFootHeight = 32;
// The lowest the bottom edge of a speech bubble sits.
inline constexpr double kBubbleBottom = 197.6;

// One connected screen: its whole rectangle and the part windows may use.
struct ScreenArea {
    QRectF frame;
    QRectF visible;
};

// The scale the window is drawn at: a value that is not finite counts as 1.0;
// then raised to 0.5 and lowered to 1.5.
double effectiveScale(double scale);
// The scale a pinch of magnification `m` sets, starting from `start`; a start
// that is not finite counts as 1.0, and so does a result that is not.
double pinchScale(double start, double m);
// The window size for a scale: 180 × s by 244 × s, halves rounded away from zero.
QSize windowSize(double scale);
// `old` resized to `size`, keeping its horizontal centre and its bottom edge.
QRectF resizedFrame(const QRectF &old, const QSizeF &size);
// The body rectangle published for the pointer reactions: the 120 × 96 body
// whose foot sits 32 design points above the window's bottom edge.
QRectF bodyFrame(const QRectF &panel);
// The unscaled window's origin 24 points from the right and bottom edges of
// a usable area.
QPointF defaultOrigin(const QRectF &visible);
// A dragged window's origin kept so that at most 40 % of its width leaves
// the usable area sideways and at most 20 % of its height up or down. The
// lower bounds are applied first, so the upper bounds win when they conflict.
QPointF clampedDragOrigin(const QPointF &proposed, const QRectF &visible, const QSizeF &size);
// The screen whose frame contains `point`, else the first screen (the main one).
std::optional<ScreenArea> screenFor(const QPointF &point, const QList<ScreenArea> &screens);
// Where a stored frame may come back: nothing when it is unusable or lies on
// no connected screen (a monitor unplugged since). The frame takes `size`
// (the size of the current scale; the stored size when none is given),
// keeping its horizontal centre and bottom edge, and is pulled onto the
// screen the stored frame overlaps most with the drag clamp, so a stored
// size from elsewhere (a hand-edited file, another scale) cannot carry the
// window off screen.
std::optional<QRectF> restorableFrame(const QRectF &saved, const QList<ScreenArea> &screens,
                                      std::optional<QSizeF> size = std::nullopt);

// The area of the window that takes the pointer: x 24 … 156, y 32 … 170.
QRectF hitArea();
// Where a speech bubble of `imageHeight` sits: its bottom edge at 197.6,
// lower only when it would otherwise come within 2 points of the top.
double bubbleBottomEdge(double viewHeight, double imageHeight);

} // namespace buddy
} // namespace dorvali
