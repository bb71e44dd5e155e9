#pragma once
#include <QPointF>

class QPainter;

namespace dorvali {

// The headphone cups of the `ears` mood: a row 0.98S wide centred on the top
// face, a cup at each end.
struct EarCups {
    double size = 0; // S
    void paint(QPainter &p, const QPointF &centre) const;
};

} // namespace dorvali
