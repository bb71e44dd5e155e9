/*
 * Paints one statistics tile and wraps that painting in a small widget. All drawing goes through
 * paintStatTile(), which works on any painter and rectangle, while the widget only stores a value,
 * repaints when it changes and reports its size. The height is computed from the same constants
 * and fonts that the painting steps through.
 */
#include "stats/StatTile.h"

#include "mascot/Symbols.h"
#include "formkit/RoundedFont.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"
#include "stats/EmojiFont.h"
#include "stats/PaintText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace dorvali {

namespace {
constexpr qreal kPadding = 10;
constexpr qreal kSpacing = 4;
QFont valueFont() { return roundedFont(kTitle3Size, QFont::Bold); }
QFont unitFont() { return styleFont(TextStyle::Caption2); }
QFont captionFont() { return styleFont(TextStyle::Caption); }
} // namespace

qreal statTileHeight()
{
    // Mirrors the vertical steps of paintStatTile(): padding, symbol, gap, figure, gap, caption,
    // padding. Change both together, or the caption no longer fits the tile.
    return 2 * kPadding + symbolBoxSide(12) + kSpacing + lineHeight(valueFont()) + kSpacing +
           lineHeight(captionFont());
}

void paintStatTile(QPainter &p, const StatTileValue &tile, const QRectF &rect)
{
    const QColor color = brand::fromHex(tile.color);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = brand::roundedRect(rect, 12);
    QColor wash = color;
    wash.setAlphaF(0.08f);
    p.fillPath(shape, wash);
    QColor edge = color;
    edge.setAlphaF(0.18f);
    brand::strokeInside(p, shape, edge, 0.5);

    const QRectF in = rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    qreal y = in.top();
    p.fillPath(symbolPath(tile.icon, 12).translated(in.left(), y), color);
    y += symbolBoxSide(12) + kSpacing;

    // The figure shrinks (to 0.6) before the unit would be pushed out.
    const QFont unit = unitFont();
    // Includes the 3 pixel gap before the unit, so a tile without a unit gives its figure the full
    // width.
    const qreal unitW = tile.unit.isEmpty() ? 0 : textWidth(unit, tile.unit) + 3;
    const QFont full = valueFont();
    const QFont value = fitTabularFont(full, tile.value, in.width() - unitW, 0.6);
    // Measured on the unshrunk font, so the caption keeps its place when a long figure shrinks.
    const qreal valueH = lineHeight(full);
    // The cap at in.width() - unitW keeps the unit inside the padding even when the figure is
    // still too wide at 0.6.
    const qreal shownW = std::min(tabularTextWidth(value, tile.value) + 1, in.width() - unitW);
    drawTabularLine(p, QRectF(in.left(), y, shownW, valueH), Qt::AlignLeft | Qt::AlignBottom, value,
             brand::primaryLabel(), tile.value);
    if (!tile.unit.isEmpty()) {
        // On the figure's baseline.
        const qreal baseline = y + valueH - QFontMetricsF(value).descent();
        const QFontMetricsF um(unit);
        drawLine(p, QRectF(in.left() + shownW + 3, baseline - um.ascent(), unitW, um.height()),
                 Qt::AlignLeft | Qt::AlignTop, unit, brand::secondaryLabel(), tile.unit);
    }
    y += valueH + kSpacing;
    drawLine(p, QRectF(in.left(), y, in.width(), lineHeight(captionFont())), Qt::AlignLeft | Qt::AlignTop,
             captionFont(), brand::secondaryLabel(), tile.label);
    p.restore();
}

StatTile::StatTile(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatTile::setTile(const StatTileValue &tile)
{
    tile_ = tile;
    // The tile is painted by hand, so screen readers get its content only through this name.
    setAccessibleName(tile.value + QLatin1Char(' ') + tile.unit + QStringLiteral(", ") + tile.label);
    update();
}

QSize StatTile::sizeHint() const
{
    return {120, int(std::ceil(statTileHeight()))};
}

QSize StatTile::minimumSizeHint() const
{
    return {60, sizeHint().height()};
}

void StatTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintStatTile(p, tile_, QRectF(rect()));
}

} // namespace dorvali
