#include "stats/PaintText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace dorvali {

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

qreal textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

QFont fitFont(QFont font, const QString &text, qreal width, qreal minScale)
{
    const int full = font.pixelSize();
    const int smallest = std::max(1, int(full * minScale + 0.5));
    for (int px = full; px > smallest && textWidth(font, text) > width; --px)
        font.setPixelSize(px - 1);
    return font;
}

void drawLine(QPainter &p, const QRectF &rect, int flags, const QFont &font, const QBrush &brush,
              const QString &text)
{
    const QFontMetricsF fm(font);
    const QString shown = fm.elidedText(text, Qt::ElideRight, rect.width() + 0.5);
    p.save();
    p.setFont(font);
    p.setPen(QPen(brush, 1));
    p.drawText(rect, flags | Qt::TextSingleLine, shown);
    p.restore();
}

} // namespace dorvali
