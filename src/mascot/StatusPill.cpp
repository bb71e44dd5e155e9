#include "mascot/StatusPill.h"

#include "mascot/Blur.h"
#include "mascot/DrawingCache.h"
#include "mascot/Drawing.h"
#include "mascot/Symbols.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace dorvali {

namespace {

constexpr double kSpacing = 4;
constexpr double kSideInset = 9;
constexpr double kSymbolPoints = 9;

QFont pillFont() { return pixelFont(11, QFont::DemiBold); }

double textWidth(const QString &s)
{
    // Laying out a figure asks for the pill's width several times a frame:
    // shape each label once.
    static DrawingCache<double> widths(256);
    return widths.obtain(s, [&s] { return QFontMetricsF(pillFont()).horizontalAdvance(s); },
                         [](double) { return qsizetype(1); });
}

} // namespace

QString StatusPill::label() const
{
    return text ? *text : QStringLiteral("%1 wpm").arg(wpm);
}

double StatusPill::width() const
{
    double content = textWidth(label());
    if (text)
        content += symbolBoxSide(kSymbolPoints) + kSpacing;
    return content + 2 * kSideInset;
}

void StatusPill::paint(QPainter &p, const QRectF &rect, double opacity, double scale) const
{
    if (opacity <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(p.opacity() * opacity);
    const QPointF c = rect.center();
    p.translate(c);
    p.scale(scale, scale);
    p.translate(-c);

    QPainterPath capsule;
    capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    paintBlurredPath(p, capsule.translated(0, 1.5), QColor(0, 0, 0, 46), 3,
                     QStringLiteral("pill:%1").arg(rect.width(), 0, 'f', 3));
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, hexColor(0x3A2F55));
    g.setColorAt(1, hexColor(0x2B2340));
    p.fillPath(capsule, g);
    // A hairline inside the edge.
    const QRectF inner = rect.adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath edge;
    edge.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    p.strokePath(edge, QPen(QColor(255, 255, 255, 46), 0.5));

    double x = rect.left() + kSideInset;
    if (text) {
        const double side = symbolBoxSide(kSymbolPoints);
        p.fillPath(symbolPathCentred(QStringLiteral("timer"), kSymbolPoints,
                                     {x + side / 2, rect.center().y()}),
                   Qt::white);
        x += side + kSpacing;
    }
    const QFont font = pillFont();
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(Qt::white);
    const double baseline = rect.center().y() + (fm.ascent() - fm.descent()) / 2;
    p.drawText(QPointF(x, baseline), label());
    p.restore();
}

} // namespace dorvali
