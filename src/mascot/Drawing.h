#pragma once
#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPointF>
#include <cstdint>

namespace dorvali {

// Small drawing helpers shared by the buddy's pieces. Angles are in degrees,
// measured from +x toward +y (clockwise on screen, since y grows downward);
// Qt's own arc angles run the other way, and these helpers convert.

QColor hexColor(uint32_t rgb, double opacity = 1.0);

// Arc of a circle from angle `from` to angle `to` through increasing angles.
// Starts a new sub-path when the path is empty, else joins with a line.
void addClockwiseArc(QPainterPath &path, const QPointF &centre, double radius, double from, double to);

// The rounded brand font in pixels for text given in points (1 point = 1
// logical pixel).
QFont pixelFont(double pixelSize, QFont::Weight weight);

// A line width given in points, for a buddy of size S: below S = 34 (the
// popover header's buddy) it thins in proportion to S, so the small tray
// buddy's pops and rims do not fill in; from 34 up it is the width given.
double thinStroke(double points, double size);

// The gentle top-to-bottom gradient that stands for a single colour.
QLinearGradient standardGradient(const QColor &colour, const QRectF &box);

// Common interface colours.
inline constexpr uint32_t kSystemYellow = 0xFFCC00;
inline constexpr uint32_t kSystemGreen = 0x34C759;
inline constexpr uint32_t kSystemPink = 0xFF2D55;
inline constexpr uint32_t kSystemOrange = 0xFF9500;

} // namespace dorvali
