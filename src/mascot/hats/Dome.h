#pragma once
#include "mascot/hats/HatPiece.h"

namespace dorvali {

class HatBuilder;

// The dome of the beanie, cap and propeller: an ellipse `width` × 0.4 S of
// which only the upper half shows, sitting in a box `width` × 0.2 S that
// centres the ellipse vertically; its flat base lies on that box's middle
// line, `baseY` (multiples of S). The paint spans the whole ellipse box.
HatPiece &addDome(HatBuilder &b, const QString &name, double width, double baseY, const HatPaint &paint);

} // namespace dorvali
