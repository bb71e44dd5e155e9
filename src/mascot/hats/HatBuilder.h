#pragma once
#include "mascot/hats/HatPiece.h"

namespace dorvali {

// Builds a HatDrawing at one size from numbers given in multiples of S, the
// way the hat tables read. Lengths that are in points are passed as points.
class HatBuilder {
public:
    explicit HatBuilder(double size) : s_(size) {}

    double s() const { return s_; }
    QPointF at(double x, double y) const { return QPointF(x * s_, y * s_); }

    // Hat box (multiples of S); glasses use a centred reference point.
    void box(double w, double h, bool centredReference = false);
    void boxInPoints(QSizeF box, bool centredReference);
    void turn(double degrees, double pivotX, double pivotY);
    void offset(double x, double y);
    void shadow(int group, uint32_t rgb, double opacity, double radiusPt, QPointF offsetPt);

    // A piece with its box centre and size in multiples of S.
    HatPiece &add(const QString &name, PieceShape shape, double cx, double cy, double w, double h);
    // A piece whose centre and box are already in points.
    HatPiece &addInPoints(const QString &name, PieceShape shape, QPointF centre, QSizeF box);
    // A symbol glyph of the given size (multiple of S), its glyph box centred at (cx, cy).
    HatPiece &addGlyph(const QString &name, const QString &symbol, double size, double cx, double cy);

    HatDrawing take() { return std::move(d_); }

private:
    double s_;
    HatDrawing d_;
};

} // namespace dorvali
