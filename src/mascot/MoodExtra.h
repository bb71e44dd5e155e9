#pragma once
#include "core/Mood.h"

#include <QPointF>
#include <QSizeF>

class QPainter;

namespace dorvali {

// The one item that floats by the head for some moods (a drop, a flame,
// sparkles, a bolt, the headphone band, z's, a party popper, a heart, a star,
// a trophy). `frameSize` is its layout size; paint() draws it with its frame
// centred on `centre`, then moved by its own offset.
struct MoodExtra {
    Mood mood = Mood::happy;
    double size = 0; // S

    bool isEmpty() const;
    QSizeF frameSize() const;
    QPointF offset() const;
    void paint(QPainter &p, const QPointF &centre) const;
};

} // namespace dorvali
