#pragma once
#include <QBrush>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace dorvali {

// Text helpers shared by the painted statistics views.

// The rounded type in its heavy weight. The embedded face stops at bold; a
// heavy font is the bold face marked heavier, and drawLine thickens its
// outline so that heavy stands apart from bold and semibold.
QFont roundedHeavyFont(double pixelSize);

// Height of one line of the font.
qreal lineHeight(const QFont &font);
qreal textWidth(const QFont &font, const QString &text);
// The font shrunk (down to minScale of its size) until text fits width; at
// the smallest size a text that still does not fit is elided, never wrapped.
QFont fitFont(QFont font, const QString &text, qreal width, qreal minScale);
// One line of text in rect, aligned by flags, elided at the right edge.
void drawLine(QPainter &p, const QRectF &rect, int flags, const QFont &font, const QBrush &brush,
              const QString &text);

// Figures whose digits keep their places as they change: every digit sits
// in a cell as wide as the font's widest digit (the type has no tabular
// figures that Qt could ask for).
qreal tabularTextWidth(const QFont &font, const QString &text);
QFont fitTabularFont(QFont font, const QString &text, qreal width, qreal minScale);
void drawTabularLine(QPainter &p, const QRectF &rect, int flags, const QFont &font,
                     const QBrush &brush, const QString &text);

} // namespace dorvali
