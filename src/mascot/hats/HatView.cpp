#include "mascot/hats/HatView.h"

#include "mascot/hats/HatDrawings.h"
#include "mascot/hats/HatPainter.h"

#include <QPainter>

#include <cmath>

namespace dorvali {

HatView::HatView(Hat hat, double size)
    : hat_(hat), size_(size),
      // A size that is not a positive, finite number of points draws nothing.
      drawing_(std::isfinite(size) && size > 0 ? hatDrawing(hat, size) : HatDrawing{})
{
    drawing_.cacheKey = QStringLiteral("%1@%2").arg(hatRawValue(hat)).arg(size, 0, 'g', 10);
}

QSizeF HatView::boxSize() const
{
    return drawing_.box;
}

bool HatView::isGlasses(Hat hat)
{
    return hat == Hat::sunglasses || hat == Hat::nerdGlasses || hat == Hat::heartGlasses;
}

QPointF HatView::referencePoint(const QRectF &box) const
{
    return drawing_.centredReference ? box.center() : QPointF(box.center().x(), box.top());
}

QTransform HatView::placement(const QRectF &box) const
{
    // The hat turns about its pivot, then moves by its offset.
    const QPointF origin = referencePoint(box) + drawing_.offset;
    QTransform t;
    t.translate(origin.x(), origin.y());
    if (drawing_.turn != 0) {
        t.translate(drawing_.pivot.x(), drawing_.pivot.y());
        t.rotate(drawing_.turn);
        t.translate(-drawing_.pivot.x(), -drawing_.pivot.y());
    }
    return t;
}

void HatView::paint(QPainter &p, const QRectF &box) const
{
    if (drawing_.isEmpty())
        return;
    paintHatDrawing(p, drawing_, referencePoint(box) + drawing_.offset);
}

} // namespace dorvali
