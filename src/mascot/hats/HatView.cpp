#include "mascot/hats/HatView.h"

#include <QPainter>

namespace dorvali {

HatView::HatView(Hat hat, double size) : hat_(hat), size_(size) {}

QSizeF HatView::boxSize() const
{
    return QSizeF();
}

void HatView::paint(QPainter &p, const QRectF &box) const
{
    Q_UNUSED(p);
    Q_UNUSED(box);
}

bool HatView::isGlasses(Hat hat)
{
    return hat == Hat::sunglasses || hat == Hat::nerdGlasses || hat == Hat::heartGlasses;
}

} // namespace dorvali
