#pragma once
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace dorvali {

// The outline of a speech bubble over `rect`: a smooth-cornered rectangle (radius
// min(height / 2, 12)) and, as a second closed sub-path, a tail hanging 6 pt
// below the bottom edge just left of the centre.
QPainterPath bubbleShapePath(const QRectF &rect);
double bubbleCornerRadius(const QRectF &rect);

// A speech bubble: centred text of at most two lines (the second cut with an
// ellipsis when the text does not fit), white body with a soft shadow, a thin
// lilac outline, and 6 pt of room below for the tail. The text is plain text.
struct ZubBubble {
    QString text;

    static constexpr double kSideInset = 10;
    static constexpr double kTopInset = 6;
    static constexpr double kTailRoom = 6;

    // The lines the text wraps to within `offeredWidth` (the whole bubble's width).
    QStringList lines(double offeredWidth) const;
    // Full size (body plus tail room) for an offered width.
    QSizeF sizeFor(double offeredWidth) const;
    // Draws the bubble with its full size placed at `rect`.
    void paint(QPainter &p, const QRectF &rect) const;
};

} // namespace dorvali
