#include "mascot/Symbols.h"
#include "mascot/hats/GlassesFrame.h"
#include "mascot/hats/HatBuilder.h"
#include "mascot/hats/HatDrawings.h"

// The three glasses. Their reference point is the centre of the hat box; they
// have no turn or offset of their own (the buddy places them over the eyes).

namespace dorvali {

HatDrawing sunglassesDrawing(double s)
{
    HatBuilder b(s);
    const GlassesFrame frame{0.21 * s, 0.13 * s, 0.04 * s};
    b.boxInPoints(frame.box(), true);
    const double lensX[] = {frame.leftLensX(), frame.rightLensX()};
    const char *side[] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        HatPiece &lens = b.addInPoints(QStringLiteral("%1 lens").arg(side[i]), PieceShape::roundedRect,
                                       QPointF(lensX[i], 0), QSizeF(frame.lensWidth, frame.lensHeight));
        lens.cornerRadius = 0.05 * s;
        lens.filled(HatPaint::linear({0x2A2633, 0x111015}));
        // The glint sits 0.03 in from the lens's top and left edges, then turns.
        b.addInPoints(QStringLiteral("%1 glint").arg(side[i]), PieceShape::capsule,
                      QPointF(lensX[i] - 0.04 * s, -0.025 * s), QSizeF(0.07 * s, 0.02 * s))
            .filled(HatPaint::solid(0xFFFFFF, 0.5))
            .turned(-20);
    }
    frame.addBridge(b);
    return b.take();
}

HatDrawing nerdGlassesDrawing(double s)
{
    HatBuilder b(s);
    const GlassesFrame frame{0.17 * s, 0.17 * s, 0.07 * s};
    b.boxInPoints(frame.box(), true);
    const double lensX[] = {frame.leftLensX(), frame.rightLensX()};
    const char *side[] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        const QPointF c(lensX[i], 0);
        const QSizeF box(frame.lensWidth, frame.lensHeight);
        b.addInPoints(QStringLiteral("%1 lens").arg(side[i]), PieceShape::circle, c, box)
            .filled(HatPaint::solid(0xFFFFFF, 0.22));
        b.addInPoints(QStringLiteral("%1 rim").arg(side[i]), PieceShape::circle, c, box)
            .stroked(HatPaint::solid(0x2B2233), 0.025 * s);
    }
    frame.addBridge(b);
    return b.take();
}

HatDrawing heartGlassesDrawing(double s)
{
    HatBuilder b(s);
    const double size = 0.19 * s;
    const QSizeF glyph = symbolBox(QStringLiteral("heart.fill"), size).size();
    const GlassesFrame frame{glyph.width(), glyph.height(), 0.05 * s};
    b.boxInPoints(frame.box(), true);
    const double lensX[] = {frame.leftLensX(), frame.rightLensX()};
    const char *side[] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        HatPiece &lens = b.addInPoints(QStringLiteral("%1 lens").arg(side[i]), PieceShape::glyph,
                                       QPointF(lensX[i], 0), glyph);
        lens.text = QStringLiteral("heart.fill");
        lens.textSize = size;
        lens.filled(HatPaint::linear({0xFF8FB4, 0xE2386F}));
        HatPiece &rim = b.addInPoints(QStringLiteral("%1 rim").arg(side[i]), PieceShape::glyph,
                                      QPointF(lensX[i], 0), glyph);
        rim.text = QStringLiteral("heart");
        rim.textSize = size;
        rim.filled(HatPaint::solid(0xFFFFFF, 0.6));
    }
    frame.addBridge(b);
    return b.take();
}

} // namespace dorvali
