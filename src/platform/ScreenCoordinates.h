#pragma once
#include <QPointF>
#include <QRectF>

namespace dorvali {

// The one conversion between desktop coordinates (origin top left, y down, as
// windowing systems report them) and the program's global coordinates (origin
// at the bottom left of the primary screen, y up). `primary` is the primary
// screen's rectangle in desktop coordinates.
QPointF toGlobalYUp(const QPointF &desktop, const QRectF &primary);
QPointF fromGlobalYUp(const QPointF &global, const QRectF &primary);
QRectF rectToGlobalYUp(const QRectF &desktop, const QRectF &primary);
QRectF rectFromGlobalYUp(const QRectF &global, const QRectF &primary);

} // namespace dorvali
