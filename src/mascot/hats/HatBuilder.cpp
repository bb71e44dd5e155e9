#include "mascot/hats/HatBuilder.h"

#include "mascot/Symbols.h"

namespace dorvali {

void HatBuilder::box(double w, double h, bool centredReference)
{
    boxInPoints(QSizeF(w * s_, h * s_), centredReference);
}

void HatBuilder::boxInPoints(QSizeF box, bool centredReference)
{
    d_.box = box;
    d_.centredReference = centredReference;
}

void HatBuilder::turn(double degrees, double pivotX, double pivotY)
{
    d_.turn = degrees;
    d_.pivot = at(pivotX, pivotY);
}

void HatBuilder::offset(double x, double y)
{
    d_.offset = at(x, y);
}

void HatBuilder::shadow(int group, uint32_t rgb, double opacity, double radiusPt, QPointF offsetPt)
{
    QColor c = HatPaint::solid(rgb, opacity).colors.first();
    d_.shadows.append(HatShadow{group, c, radiusPt, offsetPt});
}

HatPiece &HatBuilder::add(const QString &name, PieceShape shape, double cx, double cy, double w, double h)
{
    return addInPoints(name, shape, at(cx, cy), QSizeF(w * s_, h * s_));
}

HatPiece &HatBuilder::addInPoints(const QString &name, PieceShape shape, QPointF centre, QSizeF box)
{
    HatPiece p;
    p.name = name;
    p.shape = shape;
    p.centre = centre;
    p.box = box;
    d_.pieces.append(p);
    return d_.pieces.last();
}

HatPiece &HatBuilder::addGlyph(const QString &name, const QString &symbol, double size, double cx, double cy)
{
    const double pt = size * s_;
    HatPiece &p = addInPoints(name, PieceShape::glyph, at(cx, cy), symbolBox(symbol, pt).size());
    p.text = symbol;
    p.textSize = pt;
    return p;
}

} // namespace dorvali
