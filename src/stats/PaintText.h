#pragma once
#include <QBrush>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace dorvali {

// Text helpers shared by the painted statistics views.

// Height of one line of the font.
qreal lineHeight(const QFont &font);
qreal textWidth(const QFont &font, const QString &text);
// The font shrunk (down to minScale of its size) until text fits width; at
// the smallest size a text that still does not fit is elided, never wrapped.
QFont fitFont(QFont font, const QString &text, qreal width, qreal minScale);
// One line of text in rect, aligned by flags, elided at the right edge.
void drawLine(QPainter &p, const QRectF &rect, int flags, const QFont &font, const QBrush &brush,
              const QString &text);

} // namespace dorvali
