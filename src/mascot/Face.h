#pragma once
#include "core/Mood.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

namespace dorvali {

// The face on the keycap top: cheeks, eyes (with brows for some moods) and
// mouth, drawn in the box its parent gives.
struct Face {
    Mood mood = Mood::happy;
    bool blink = false;
    std::optional<QPointF> look; // gaze, each coordinate normally −1, 0 or 1
    QColor ink;
    QColor blush;

    // The asleep, sleepy and dizzy faces keep their eyes through blinks and gazes.
    static bool sleepyEyed(Mood mood);

    void paint(QPainter &p, const QRectF &box) const;
    // The pieces alone, so a blink can cross-fade the eyes only.
    void paintCheeks(QPainter &p, const QRectF &box) const;
    void paintEyes(QPainter &p, const QRectF &box) const;
    void paintMouth(QPainter &p, const QRectF &box) const;
};

} // namespace dorvali
