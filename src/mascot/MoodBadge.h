#pragma once
#include "core/Mood.h"

#include <QPointF>

class QPainter;

namespace dorvali {

// The punctuation mark beside the head: "!" when shocked, "?" when curious,
// "…" when bored; nothing otherwise. Drawn centred on the top face's centre
// (`centre`) and then moved by its offset.
struct MoodBadge {
    Mood mood = Mood::happy;
    double size = 0; // S

    bool isEmpty() const;
    void paint(QPainter &p, const QPointF &centre) const;
};

} // namespace dorvali
