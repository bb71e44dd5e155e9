#include "mascot/ZubBubble.h"

#include "mascot/Blur.h"
#include "mascot/Drawing.h"
#include "mascot/hats/HatShapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace dorvali {

namespace {

QFont bubbleFont() { return pixelFont(11.5, QFont::Bold); }
constexpr int kMaxLines = 2;

} // namespace

double bubbleCornerRadius(const QRectF &rect)
{
    return std::min(rect.height() / 2, 12.0);
}

QPainterPath bubbleShapePath(const QRectF &rect)
{
    const double r = bubbleCornerRadius(rect);
    // The body runs the same way round as the tail below, and the path fills
    // by winding, so the strip where the tail's base overlaps the body stays
    // filled instead of cancelling out.
    QPainterPath path = continuousRoundedRect(rect, r).toReversed();
    path.setFillRule(Qt::WindingFill);
    const double midX = rect.center().x(), maxY = rect.bottom();
    path.moveTo(midX - 6, maxY - 0.5);
    path.lineTo(midX - 1, maxY + 6);
    path.lineTo(midX + 5, maxY - 0.5);
    path.closeSubpath();
    return path;
}

QStringList ZubBubble::lines(double offeredWidth) const
{
    const double width = std::max(1.0, offeredWidth - 2 * kSideInset);
    const QFont font = bubbleFont();
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (out.size() == kMaxLines - 1) {
            // The last line takes the rest of the text, cut with an ellipsis.
            const QString rest = text.mid(line.textStart()).simplified();
            out << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

QSizeF ZubBubble::sizeFor(double offeredWidth) const
{
    const QStringList ls = lines(offeredWidth);
    const QFontMetricsF fm(bubbleFont());
    double textW = 0;
    for (const QString &l : ls)
        textW = std::max(textW, fm.horizontalAdvance(l));
    const double textH = std::max<qsizetype>(ls.size(), 1) * fm.height();
    return {std::ceil(textW) + 2 * kSideInset, std::ceil(textH) + 2 * kTopInset + kTailRoom};
}

void ZubBubble::paint(QPainter &p, const QRectF &rect) const
{
    const QRectF body(rect.left(), rect.top(), rect.width(), rect.height() - kTailRoom);
    const QPainterPath shape = bubbleShapePath(body);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintBlurredPath(p, shape.translated(0, 2), hexColor(0x5A3CA0, 0.25), 5, QString());
    p.fillPath(shape, Qt::white);
    p.strokePath(shape, QPen(hexColor(0xE6DCF7), 1));
    const QFont font = bubbleFont();
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(hexColor(0x2B2340));
    const QStringList ls = lines(rect.width());
    double y = body.top() + kTopInset;
    for (const QString &l : ls) {
        const double x = body.center().x() - fm.horizontalAdvance(l) / 2;
        p.drawText(QPointF(x, y + fm.ascent()), l);
        y += fm.height();
    }
    p.restore();
}

} // namespace dorvali
