#include "platform/ScreenCoordinates.h"

namespace dorvali {

QPointF toGlobalYUp(const QPointF &desktop, const QRectF &primary)
{
    return {desktop.x() - primary.left(), primary.top() + primary.height() - desktop.y()};
}

QPointF fromGlobalYUp(const QPointF &global, const QRectF &primary)
{
    return {global.x() + primary.left(), primary.top() + primary.height() - global.y()};
}

QRectF rectToGlobalYUp(const QRectF &desktop, const QRectF &primary)
{
    // The desktop rectangle's bottom edge becomes the global rectangle's origin.
    const QPointF origin = toGlobalYUp(QPointF(desktop.left(), desktop.top() + desktop.height()), primary);
    return {origin, desktop.size()};
}

QRectF rectFromGlobalYUp(const QRectF &global, const QRectF &primary)
{
    const QPointF topLeft = fromGlobalYUp(QPointF(global.left(), global.top() + global.height()), primary);
    return {topLeft, global.size()};
}

} // namespace dorvali
