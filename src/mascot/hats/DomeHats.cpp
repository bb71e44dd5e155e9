#include "mascot/hats/Dome.h"
#include "mascot/hats/HatBuilder.h"
#include "mascot/hats/HatDrawings.h"
#include "mascot/hats/HatLetter.h"

// The hats built on the dome: beanie, cap and propeller cap.

namespace dorvali {

HatDrawing beanieDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.68, 0.29);
    b.offset(0, -0.17);
    // The dome's base (0.17) lies 0.03 above the band's top edge (0.2).
    addDome(b, QStringLiteral("dome"), 0.62, 0.17, HatPaint::linear({0x5FD0C0, 0x2FA596}));
    b.add(QStringLiteral("band"), PieceShape::capsule, 0, 0.245, 0.68, 0.09)
        .filled(HatPaint::solid(0x27877B));
    // Ribs: 2-pt capsules with 2-pt insets; they vanish once the band is too
    // low to hold them (below S = 44.4 pt).
    const double ribHeight = 0.09 * s - 4;
    if (ribHeight > 0) {
        for (int k = 0; k < 10; ++k) {
            const double x = (k - 4.5) * (0.03 * s + 2);
            b.addInPoints(QStringLiteral("rib %1").arg(k), PieceShape::capsule, QPointF(x, 0.245 * s),
                          QSizeF(2, ribHeight))
                .filled(HatPaint::solid(0xFFFFFF, 0.18));
        }
    }
    b.add(QStringLiteral("pompom"), PieceShape::circle, 0, 0.05, 0.1, 0.1)
        .filled(HatPaint::solid(0xFFFFFF));
    return b.take();
}

HatDrawing capDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.9, 0.24);
    b.offset(0, -0.16);
    b.add(QStringLiteral("peak"), PieceShape::capsule, 0.16, 0.2175, 0.4, 0.065)
        .filled(HatPaint::linear({0xE04545, 0xB83333}));
    addDome(b, QStringLiteral("crown"), 0.6, 0.14, HatPaint::linear({0xFF6B6B, 0xE04545}));
    b.add(QStringLiteral("button"), PieceShape::circle, 0, -0.06, 0.05, 0.24)
        .filled(HatPaint::solid(0xC23A3A));
    // The buddy's initial: its line box's bottom edge at 0.17, centred at x -0.04.
    const QString initial = QStringLiteral("Zub").left(1).toUpper();
    const LetterOutline letter = letterOutline(initial, 0.09 * s);
    const QSizeF line = letter.lineBox.size();
    HatPiece &p = b.addInPoints(QStringLiteral("letter"), PieceShape::letter,
                                QPointF(-0.04 * s, 0.17 * s - line.height() / 2), line);
    p.text = initial;
    p.textSize = 0.09 * s;
    p.filled(HatPaint::solid(0xFFFFFF));
    return b.take();
}

HatDrawing propellerDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.56, 0.2);
    b.offset(0, -0.16);
    // A conic sweep centred on the bottom middle of the whole ellipse box, so
    // the visible half runs from teal at its left end through blue at its top
    // to red at its right end.
    addDome(b, QStringLiteral("dome"), 0.56, 0.1,
            HatPaint::conic(b.at(0, 0.3), 0, {0xFF6B6B, 0xFFD45C, 0x5FD0C0, 0x7C8CFF, 0xFF6B6B}));
    b.add(QStringLiteral("stem"), PieceShape::capsule, 0, -0.035, 0.03, 0.11)
        .filled(HatPaint::solid(0x4B4B54));
    b.add(QStringLiteral("left blade"), PieceShape::ellipse, -0.125, -0.1125, 0.24, 0.065)
        .filled(HatPaint::solid(0x4F9EE0))
        .turned(-10);
    b.add(QStringLiteral("right blade"), PieceShape::ellipse, 0.125, -0.1125, 0.24, 0.065)
        .filled(HatPaint::solid(0xE8433A))
        .turned(10);
    b.add(QStringLiteral("hub"), PieceShape::circle, 0, -0.1125, 0.05, 0.065)
        .filled(HatPaint::solid(0xFFD45C));
    return b.take();
}

} // namespace dorvali
