#pragma once
#include "core/Hat.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace dorvali {

// Draws one hat at the buddy's size. Lengths inside a hat are multiples of the
// buddy size S; the caller places the hat box (see boxSize()).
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

private:
    Hat hat_;
    double size_;
};

} // namespace dorvali
