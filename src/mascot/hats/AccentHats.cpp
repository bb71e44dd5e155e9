#include "mascot/hats/HatBuilder.h"
#include "mascot/hats/HatDrawings.h"

#include <cmath>
#include <numbers>

// The small accents: bow, flower, cat ears and laurel.

namespace dorvali {

HatDrawing bowDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.32, 0.13);
    b.turn(-18, 0, 0.065);
    b.offset(0.28, -0.03);
    // Wing apexes point away from the knot.
    b.add(QStringLiteral("left wing"), PieceShape::triangle, -0.095, 0.065, 0.13, 0.13)
        .filled(HatPaint::solid(0xFF6F9F))
        .turned(-90);
    b.add(QStringLiteral("knot"), PieceShape::circle, 0, 0.065, 0.06, 0.06)
        .filled(HatPaint::solid(0xE24F85));
    b.add(QStringLiteral("right wing"), PieceShape::triangle, 0.095, 0.065, 0.13, 0.13)
        .filled(HatPaint::solid(0xFF6F9F))
        .turned(90);
    return b.take();
}

HatDrawing flowerDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.08, 0.13);
    b.turn(-12, 0, 0.065);
    b.offset(0.29, -0.02);
    // Petal i: moved up 0.06 from the flower's centre, then turned 72 i degrees
    // about that centre, so its long axis points away from the centre.
    for (int i = 0; i < 5; ++i) {
        const double a = 72.0 * i * std::numbers::pi / 180.0;
        b.add(QStringLiteral("petal %1").arg(i), PieceShape::ellipse, 0.06 * std::sin(a),
              0.065 - 0.06 * std::cos(a), 0.08, 0.13)
            .filled(HatPaint::solid(0xFFFFFF))
            .stroked(HatPaint::solid(0xF3A6C4), 1)
            .turned(72.0 * i);
    }
    b.add(QStringLiteral("centre disc"), PieceShape::circle, 0, 0.065, 0.075, 0.075)
        .filled(HatPaint::solid(0xFFC83D));
    return b.take();
}

HatDrawing catEarsDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.7, 0.2);
    b.offset(0, -0.1);
    const char *side[] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        const double x = i == 0 ? -0.25 : 0.25;
        const double turn = i == 0 ? -14 : 14;
        b.add(QStringLiteral("%1 ear").arg(side[i]), PieceShape::triangle, x, 0.1, 0.2, 0.2)
            .filled(HatPaint::solid(0x3A3340))
            .turned(turn);
        // The inner ear turns with the whole ear, about the ear's centre.
        b.add(QStringLiteral("%1 inner ear").arg(side[i]), PieceShape::triangle, x, 0.135, 0.1, 0.1)
            .filled(HatPaint::solid(0xFF9FBF))
            .turned(turn, b.at(x, 0.1));
    }
    return b.take();
}

HatDrawing laurelDrawing(double s)
{
    HatBuilder b(s);
    b.box(0.66, 0.2);
    b.offset(0, -0.1);
    // Leaf i of the left branch: laid out at the branch centre (-0.18, 0.1),
    // turned (24 i - 55) degrees and moved. The right branch mirrors it about
    // its own middle: opposite x offset and opposite turn. The gradient runs
    // along each leaf's own box and turns with it.
    const char *side[] = {"left", "right"};
    for (int branch = 0; branch < 2; ++branch) {
        const double mirror = branch == 0 ? 1 : -1;
        const double centreX = branch == 0 ? -0.18 : 0.18;
        for (int i = 0; i < 5; ++i) {
            const double dx = 0.06 * i - 0.12;
            const double dy = 0.06 - 0.045 * i + 0.006 * i * i;
            b.add(QStringLiteral("%1 leaf %2").arg(side[branch]).arg(i), PieceShape::ellipse,
                  centreX + mirror * dx, 0.1 + dy, 0.065, 0.14)
                .filled(HatPaint::linear({0x7FD486, 0x3F9A4C}))
                .turned(mirror * (24.0 * i - 55));
        }
    }
    return b.take();
}

} // namespace dorvali
