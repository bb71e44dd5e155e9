#pragma once
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace dorvali {

// How a piece is filled or stroked.
struct HatPaint {
    enum class Kind { none, solid, linear, conic };
    Kind kind = Kind::none;
    QList<QColor> colors;            // evenly spaced along the gradient
    QPointF from{0.5, 0}, to{0.5, 1}; // linear: unit points of the gradient box
    QPointF conicCentre;             // conic: in points, hat coordinates
    double conicStart = 0;           // conic: degrees clockwise from pointing right

    static HatPaint solid(uint32_t rgb, double opacity = 1.0);
    // Top to bottom of the piece's own box.
    static HatPaint linear(std::initializer_list<uint32_t> rgbs);
    static HatPaint leftToRight(std::initializer_list<uint32_t> rgbs);
    // Sweeps clockwise once round from the start direction.
    static HatPaint conic(QPointF centre, double startDegrees, std::initializer_list<uint32_t> rgbs);
    bool isNone() const { return kind == Kind::none; }
};

struct HatStroke {
    HatPaint paint;
    double width = 1; // points
    bool roundEnds = false;
};

enum class PieceShape {
    rectangle, roundedRect, capsule, circle, ellipse,
    upperHalfEllipse,    // the dome: an ellipse masked to its upper half
    upperHalfEllipseArc, // open outline, for strokes
    triangle, crown, pirate, santa, nightcap, witch,
    glyph,               // a symbol glyph; box is the glyph box
    letter               // a text run; box is its line box
};

// One piece of a hat, fully resolved: its box (in points, relative to the hat's
// reference point, before the hat's own turn and offset), its turn and paints.
struct HatPiece {
    QString name;
    PieceShape shape = PieceShape::rectangle;
    QPointF centre; // points
    QSizeF box;     // points
    double turn = 0;               // degrees clockwise
    std::optional<QPointF> pivot;  // turn pivot; the box centre when unset
    double cornerRadius = 0;       // points, roundedRect only
    HatPaint fill;
    std::optional<HatStroke> stroke;
    // A clip for this piece (in hat coordinates): the piece shows only inside it.
    std::optional<PieceShape> clipShape;
    QRectF clipBox;
    QString text;        // glyph name or the letter's text
    double textSize = 0; // points
    int group = -1;      // shadow group, see HatShadow

    QRectF rect() const { return QRectF(centre.x() - box.width() / 2, centre.y() - box.height() / 2,
                                        box.width(), box.height()); }
    QPointF turnPivot() const { return pivot.value_or(centre); }

    HatPiece &filled(const HatPaint &p) { fill = p; return *this; }
    HatPiece &stroked(const HatPaint &p, double width, bool round = false)
    {
        stroke = HatStroke{p, width, round};
        return *this;
    }
    HatPiece &turned(double degrees, std::optional<QPointF> about = std::nullopt)
    {
        turn = degrees;
        pivot = about;
        return *this;
    }
    HatPiece &inGroup(int g) { group = g; return *this; }
};

// A blurred shadow behind the pieces of one group, from their silhouette.
struct HatShadow {
    int group = 0;
    QColor color;
    double radius = 0;  // points
    QPointF offset;     // points
};

// A whole hat at one size: its box, how it is anchored, its final turn and
// offset, and its pieces back to front. All lengths in points.
struct HatDrawing {
    QSizeF box;
    bool centredReference = false; // glasses: reference point is the box centre
    double turn = 0;               // degrees clockwise about pivot
    QPointF pivot;
    QPointF offset;
    QList<HatPiece> pieces;
    QList<HatShadow> shadows;
    // Names this exact picture (hat and size) so its shadows can be reused;
    // empty: nothing is cached.
    QString cacheKey;

    const HatPiece *piece(const QString &name) const;
    bool isEmpty() const { return pieces.isEmpty(); }
};

} // namespace dorvali
