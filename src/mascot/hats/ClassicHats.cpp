#include "mascot/hats/HatBuilder.h"
#include "mascot/hats/HatDrawings.h"

// Crown, chef's hat, pirate hat and top hat.

namespace dorvali {

HatDrawing crownDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.4, 0.24);
    b.offset(0, -0.2);
    b.add(QStringLiteral("crown"), PieceShape::crown, 0, 0.12, 0.4, 0.24)
        .filled(HatPaint::linear({0xFFE58A, 0xF3B532, 0xE39A1F}))
        .inGroup(0);
    b.add(QStringLiteral("crown edge"), PieceShape::crown, 0, 0.12, 0.4, 0.24)
        .stroked(HatPaint::solid(0xB9771A, 0.6), 1)
        .inGroup(0);
    // The gems' boxes are as high as the crown above a 0.035 inset, so their
    // circles sit at mid-height of that space, above the valleys (0.132).
    static constexpr uint32_t gemColor[] = {0xE8433A, 0x4F9EE0, 0x2FA596};
    for (int i = 0; i < 3; ++i) {
        const double x = (i - 1) * 0.115;
        b.add(QStringLiteral("gem %1").arg(i + 1), PieceShape::circle, x, 0.1025, 0.045, 0.205)
            .filled(HatPaint::solid(gemColor[i]))
            .inGroup(0);
        b.add(QStringLiteral("gem light %1").arg(i + 1), PieceShape::circle, x - 0.008, 0.1025 - 0.008, 0.015,
              0.015)
            .filled(HatPaint::solid(0xFFFFFF, 0.5))
            .inGroup(0);
    }
    b.shadow(0, 0x000000, 0.22, 1.5, QPointF(0, 1));
    return b.take();
}

HatDrawing chefDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.41, 0.28);
    b.offset(0, -0.28);
    const HatPaint white = HatPaint::solid(0xFFFFFF);
    const HatPaint edge = HatPaint::solid(0xD8D2CA);
    b.add(QStringLiteral("left puff"), PieceShape::circle, -0.12, 0.105, 0.17, 0.17)
        .filled(white).stroked(edge, 1).inGroup(0);
    b.add(QStringLiteral("middle puff"), PieceShape::circle, 0, 0.075, 0.21, 0.21)
        .filled(white).stroked(edge, 1).inGroup(0);
    b.add(QStringLiteral("right puff"), PieceShape::circle, 0.12, 0.105, 0.17, 0.17)
        .filled(white).stroked(edge, 1).inGroup(0);
    HatPiece &band = b.add(QStringLiteral("band"), PieceShape::roundedRect, 0, 0.22, 0.4, 0.12);
    band.cornerRadius = 0.02 * s;
    band.filled(white).stroked(edge, 1).inGroup(0);
    b.shadow(0, 0x000000, 0.12, 1, QPointF(0, 1));
    return b.take();
}

HatDrawing pirateDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.74, 0.26);
    b.offset(0, -0.16);
    // The outline bulges above its box (to -0.039) and bottoms out at 0.195.
    b.add(QStringLiteral("hat"), PieceShape::pirate, 0, 0.13, 0.74, 0.26)
        .filled(HatPaint::linear({0x3A3340, 0x1D1A22}));
    b.add(QStringLiteral("hat edge"), PieceShape::pirate, 0, 0.13, 0.74, 0.26)
        .stroked(HatPaint::solid(0xD4A73C), 1.5);
    // The skull, moved up by 0.01 from the hat's middle.
    b.add(QStringLiteral("skull"), PieceShape::circle, 0, 0.12, 0.075, 0.075)
        .filled(HatPaint::solid(0xFFFFFF));
    b.add(QStringLiteral("left eye"), PieceShape::circle, -0.015, 0.12, 0.018, 0.018)
        .filled(HatPaint::solid(0x1D1A22));
    b.add(QStringLiteral("right eye"), PieceShape::circle, 0.015, 0.12, 0.018, 0.018)
        .filled(HatPaint::solid(0x1D1A22));
    return b.take();
}

HatDrawing topHatDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.58, 0.36);
    b.turn(6, 0, 0.36);
    b.offset(0, -0.33);
    HatPiece &crown = b.add(QStringLiteral("crown"), PieceShape::roundedRect, 0, 0.15, 0.34, 0.3);
    crown.cornerRadius = 0.02 * s;
    crown.filled(HatPaint::leftToRight({0x3A3340, 0x1D1A22}));
    b.add(QStringLiteral("band"), PieceShape::rectangle, 0, 0.245, 0.34, 0.05)
        .filled(HatPaint::solid(0xB79CFF));
    b.add(QStringLiteral("brim"), PieceShape::capsule, 0, 0.33, 0.58, 0.06)
        .filled(HatPaint::solid(0x1D1A22));
    return b.take();
}

} // namespace dorvali
