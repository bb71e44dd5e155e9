#include "mascot/hats/GlassesFrame.h"

#include "mascot/hats/HatBuilder.h"

namespace dorvali {

void GlassesFrame::addBridge(HatBuilder &b) const
{
    b.addInPoints(QStringLiteral("bridge"), PieceShape::capsule, QPointF(0, 0),
                  QSizeF(gap + 0.04 * b.s(), 0.022 * b.s()))
        .filled(HatPaint::solid(0x1D1A24));
}

} // namespace dorvali
