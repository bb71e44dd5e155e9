#include "mascot/hats/HatBuilder.h"
#include "mascot/hats/HatDrawings.h"

// The hats worn around or over the head: headphones, headband and halo.

namespace dorvali {

HatDrawing headphonesDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.98, 0.4);
    b.offset(0, -0.15);
    b.add(QStringLiteral("band"), PieceShape::upperHalfEllipseArc, 0, 0.28, 0.82, 0.5)
        .stroked(HatPaint::linear({0x4B4B54, 0x2A2A31}), 0.06 * s, true);
    const char *side[] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? -0.415 : 0.415;
        const int group = i;
        HatPiece &cup = b.add(QStringLiteral("%1 cup").arg(side[i]), PieceShape::roundedRect, x, 0.47, 0.15, 0.26);
        cup.cornerRadius = 0.07 * s;
        cup.filled(HatPaint::linear({0x5B5B66, 0x2A2A31})).inGroup(group);
        HatPiece &edge = b.add(QStringLiteral("%1 cup edge").arg(side[i]), PieceShape::roundedRect, x, 0.47,
                               0.15, 0.26);
        edge.cornerRadius = 0.07 * s;
        edge.stroked(HatPaint::solid(0xFFFFFF, 0.35), 1).inGroup(group);
        b.add(QStringLiteral("%1 accent").arg(side[i]), PieceShape::capsule, x, 0.47, 0.03, 0.12)
            .filled(HatPaint::solid(0xB79CFF))
            .inGroup(group);
        b.shadow(group, 0x000000, 0.25, 2, QPointF(0, 1));
    }
    return b.take();
}

HatDrawing headbandDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.74, 0.075);
    // It lies on the top face, 0.07 to 0.145 below the hat band's edge.
    b.offset(0, 0.07);
    b.add(QStringLiteral("band"), PieceShape::capsule, 0, 0.0375, 0.74, 0.075)
        .filled(HatPaint::linear({0xFF5F6D, 0xE03A4A}));
    b.add(QStringLiteral("shine"), PieceShape::capsule, 0, 0.0375, 0.2, 0.018)
        .filled(HatPaint::solid(0xFFFFFF, 0.85));
    // The knot's tails: centred on the band, turned, then moved past its end.
    b.add(QStringLiteral("tail 1"), PieceShape::capsule, 0.42, 0.0375 + 0.05, 0.16, 0.045)
        .filled(HatPaint::solid(0xE03A4A))
        .turned(25);
    b.add(QStringLiteral("tail 2"), PieceShape::capsule, 0.43, 0.0375 - 0.005, 0.14, 0.04)
        .filled(HatPaint::solid(0xFF5F6D))
        .turned(-10);
    return b.take();
}

HatDrawing haloDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.5, 0.12);
    b.offset(0, -0.24);
    b.add(QStringLiteral("ring"), PieceShape::ellipse, 0, 0.06, 0.5, 0.12)
        .stroked(HatPaint::linear({0xFFF3A8, 0xF3C13A}), 0.04 * s)
        .inGroup(0);
    // The glow scales with the buddy.
    b.shadow(0, 0xFFD45C, 0.9, 0.04 * s, QPointF(0, 0));
    return b.take();
}

} // namespace dorvali
