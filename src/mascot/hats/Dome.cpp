#include "mascot/hats/Dome.h"

#include "mascot/hats/HatBuilder.h"

namespace dorvali {

HatPiece &addDome(HatBuilder &b, const QString &name, double width, double baseY, const HatPaint &paint)
{
    return b.add(name, PieceShape::upperHalfEllipse, 0, baseY, width, 0.4).filled(paint);
}

} // namespace dorvali
