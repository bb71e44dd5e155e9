#pragma once
#include "core/Hat.h"
#include "mascot/hats/HatPiece.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

class QPainter;

namespace dorvali {

// Draws one hat at the buddy's size S. Lengths inside a hat are multiples of S
// (a few strokes and shadows are in points); the caller places the hat box.
// The same hat and size always give the same picture.
class HatView {
public:
    HatView(Hat hat, double size);

    Hat hat() const { return hat_; }
    double size() const { return size_; }

    // The hat box in points; empty for Hat::none.
    QSizeF boxSize() const;

    // Draws the hat in the given box (normally boxSize() placed by the caller),
    // including the hat's own final turn and offset. Hat::none draws nothing.
    void paint(QPainter &p, const QRectF &box) const;

    // Glasses sit on the face rather than on the band.
    static bool isGlasses(Hat hat);

    // The reference point of a hat placed in `box`: the middle of its top edge,
    // or the centre for glasses.
    QPointF referencePoint(const QRectF &box) const;
    // Maps the hat's own coordinates (points from the reference point, before
    // its turn and offset) to where they are drawn for a hat placed in `box`.
    QTransform placement(const QRectF &box) const;
    // The pieces, boxes and paints of this hat at this size.
    const HatDrawing &drawing() const { return drawing_; }

private:
    Hat hat_;
    double size_;
    HatDrawing drawing_;
};

} // namespace dorvali
