#include "mascot/hats/HatBuilder.h"
#include "mascot/hats/HatDrawings.h"

// The pointed hats: party hat, wizard hat, witch hat, Santa hat and nightcap.

namespace dorvali {

HatDrawing partyHatDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.3, 0.36);
    b.turn(10, 0, 0.36);
    b.offset(0.05, -0.33);
    b.add(QStringLiteral("cone"), PieceShape::triangle, 0, 0.18, 0.3, 0.36)
        .filled(HatPaint::linear({0xFF8FC0, 0x9B7BFF}));
    b.add(QStringLiteral("cone edge"), PieceShape::triangle, 0, 0.18, 0.3, 0.36)
        .stroked(HatPaint::solid(0xFFFFFF, 0.7), 1);
    // Three bars in a column with 0.12 free above them (0.3 x 0.315), centred
    // on the cone and clipped to a triangle filling that padded column. The
    // clip is shorter than the cone, so the lower bars poke slightly past its
    // sides and the top one stops just inside.
    const double columnTop = (0.36 - 0.315) / 2;
    const QRectF clip(-0.15 * s, columnTop * s, 0.3 * s, 0.315 * s);
    const double stripeY[] = {0.155, 0.24, 0.325};
    for (int i = 0; i < 3; ++i) {
        HatPiece &p = b.add(QStringLiteral("stripe %1").arg(i + 1), PieceShape::rectangle, 0, stripeY[i],
                            0.3, 0.025);
        p.filled(HatPaint::solid(0xFFFFFF, 0.55));
        p.clipShape = PieceShape::triangle;
        p.clipBox = clip;
    }
    // The pompom's box is as high as the hat; its circle sits at mid-height,
    // raised by 0.04.
    b.add(QStringLiteral("pompom"), PieceShape::circle, 0, 0.18 - 0.04, 0.09, 0.36)
        .filled(HatPaint::solid(0xFFD45C));
    return b.take();
}

HatDrawing wizardDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.66, 0.5);
    b.turn(-6, 0, 0.48);
    b.offset(0, -0.44);
    b.add(QStringLiteral("cone"), PieceShape::triangle, 0, 0.21, 0.36, 0.46)
        .filled(HatPaint::linear({0x6C5CE7, 0x3F2EA8}));
    // Star and moon sit on the cone's box before its lift of 0.04.
    b.addGlyph(QStringLiteral("star"), QStringLiteral("star.fill"), 0.06, -0.03, 0.23)
        .filled(HatPaint::solid(0xFFD45C));
    b.addGlyph(QStringLiteral("moon"), QStringLiteral("moon.fill"), 0.05, 0.05, 0.34)
        .filled(HatPaint::solid(0xFFD45C));
    b.add(QStringLiteral("brim"), PieceShape::ellipse, 0, 0.43, 0.66, 0.1)
        .filled(HatPaint::solid(0x3F2EA8));
    return b.take();
}

HatDrawing witchDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.8, 0.46);
    b.offset(0, -0.4);
    // Bent tip at (0.273, -0.02).
    b.add(QStringLiteral("hat"), PieceShape::witch, 0, 0.19, 0.42, 0.42)
        .filled(HatPaint::linear({0x5A3F8F, 0x2E1F4F}));
    b.add(QStringLiteral("band"), PieceShape::rectangle, 0, 0.355, 0.3, 0.05)
        .filled(HatPaint::solid(0xE8772E));
    b.add(QStringLiteral("brim"), PieceShape::ellipse, 0, 0.39, 0.8, 0.1)
        .filled(HatPaint::solid(0x2E1F4F));
    return b.take();
}

HatDrawing santaDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.8, 0.4);
    b.offset(0, -0.27);
    // Drooping tip at (0.3168, 0.061).
    b.add(QStringLiteral("hat"), PieceShape::santa, 0, 0.18, 0.66, 0.34)
        .filled(HatPaint::linear({0xF0474F, 0xC4232C}));
    b.add(QStringLiteral("trim"), PieceShape::capsule, 0, 0.35, 0.7, 0.1)
        .filled(HatPaint::solid(0xFFFFFF))
        .stroked(HatPaint::solid(0xE8E2DA), 1);
    // As high as the hat box, at mid-height (0.2), then moved by (0.36, -0.17).
    b.add(QStringLiteral("pompom"), PieceShape::circle, 0.36, 0.2 - 0.17, 0.1, 0.4)
        .filled(HatPaint::solid(0xFFFFFF))
        .stroked(HatPaint::solid(0xE8E2DA), 1);
    return b.take();
}

HatDrawing nightcapDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.62, 0.3);
    b.offset(0, -0.2);
    b.add(QStringLiteral("cap"), PieceShape::nightcap, 0, 0.15, 0.62, 0.3)
        .filled(HatPaint::linear({0x7CC4FF, 0x4F8FE8}));
    // Three stars centred on the cap's box and moved by a fixed table.
    static constexpr double starX[] = {-0.12, 0.02, 0.12};
    static constexpr double starY[] = {0.04, -0.03, 0.07};
    for (int i = 0; i < 3; ++i) {
        b.addGlyph(QStringLiteral("star %1").arg(i + 1), QStringLiteral("star.fill"), 0.035, starX[i],
                   0.15 + starY[i])
            .filled(HatPaint::solid(0xFFFFFF, 0.85));
    }
    b.add(QStringLiteral("band"), PieceShape::capsule, 0, 0.26, 0.62, 0.08)
        .filled(HatPaint::solid(0xFFFFFF));
    // Laid out at the left edge, as high as the hat box, then moved by
    // (0.6, -0.02): it covers the cap's tip just outside the box.
    b.add(QStringLiteral("pompom"), PieceShape::circle, -0.31 + 0.045 + 0.6, 0.15 - 0.02, 0.09, 0.3)
        .filled(HatPaint::solid(0xFFFFFF));
    return b.take();
}

} // namespace dorvali
