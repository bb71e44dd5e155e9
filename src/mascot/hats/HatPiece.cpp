#include "mascot/hats/HatPiece.h"

namespace dorvali {

namespace {
QColor rgbColor(uint32_t rgb, double opacity = 1.0)
{
    QColor c = QColor::fromRgbF(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f,
                                (rgb & 0xFF) / 255.0f);
    c.setAlphaF(float(opacity));
    return c;
}

QList<QColor> colorList(std::initializer_list<uint32_t> rgbs)
{
    QList<QColor> out;
    for (uint32_t v : rgbs)
        out.append(rgbColor(v));
    return out;
}
} // namespace

HatPaint HatPaint::solid(uint32_t rgb, double opacity)
{
    HatPaint p;
    p.kind = Kind::solid;
    p.colors = {rgbColor(rgb, opacity)};
    return p;
}

HatPaint HatPaint::linear(std::initializer_list<uint32_t> rgbs)
{
    HatPaint p;
    p.kind = Kind::linear;
    p.colors = colorList(rgbs);
    return p;
}

HatPaint HatPaint::leftToRight(std::initializer_list<uint32_t> rgbs)
{
    HatPaint p = linear(rgbs);
    p.from = QPointF(0, 0.5);
    p.to = QPointF(1, 0.5);
    return p;
}

HatPaint HatPaint::conic(QPointF centre, double startDegrees, std::initializer_list<uint32_t> rgbs)
{
    HatPaint p;
    p.kind = Kind::conic;
    p.colors = colorList(rgbs);
    p.conicCentre = centre;
    p.conicStart = startDegrees;
    return p;
}

const HatPiece *HatDrawing::piece(const QString &name) const
{
    for (const HatPiece &p : pieces) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

} // namespace dorvali
