/*
 * Draws a grid of 7 days by 24 hours, each square shaded by its tap count, with a read-out for the
 * hovered square. HeatmapLayout derives the geometry from the width alone, and both painting and
 * hit testing use it. Painting is split in two: the grid part, which the widget keeps as an image,
 * and an overlay that depends on the hover. Anything added to the grid part must therefore either
 * stay independent of the hover or cause the kept image to be dropped.
 */
#include "stats/Heatmap.h"

#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"
#include "stats/PaintText.h"
#include "stats/StatsStrings.h"
#include "stats/StatsText.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dorvali {

qint64 HeatmapData::peak() const
{
    // Starting at 1 keeps shade from dividing by zero on an empty grid.
    qint64 peak = 1;
    for (const auto &row : grid)
        for (qint64 v : row)
            peak = std::max(peak, v);
    return peak;
}

std::optional<double> HeatmapData::shade(qint64 count) const
{
    if (count <= 0)
        return std::nullopt;
    const double t = std::clamp(double(count) / double(peak()), 0.0, 1.0);
    // Maps the share of the peak onto 0.18 to 1, so that even a single tap stays visible. With a
    // peak of 200, a count of 50 gives 0.25 * 0.82 + 0.18 = 0.385.
    return t * 0.82 + 0.18;
}

QString HeatmapData::readoutLead() const
{
    if (hover)
        return heatmapHourText(hover->day, hover->hour);
    // Without a hover, one non-zero count is enough to show the hint; the empty text needs a grid
    // of zeros.
    for (const auto &row : grid)
        for (qint64 v : row)
            if (v != 0)
                return StatsStrings::heatmapHint;
    return StatsStrings::heatmapEmpty;
}

QString HeatmapData::readoutTaps() const
{
    if (!hover)
        return {};
    // The indexes are used unchecked, so a hover must lie within 7 days and 24 hours, as cellAt
    // ensures.
    return tapsText(locale, grid[size_t(hover->day)][size_t(hover->hour)]);
}

HeatmapLayout::HeatmapLayout(qreal w)
    : width(w),
      columnWidth(std::max<qreal>((w - kLabelWidth - 24 * kGap) / 24, 1)),
      readout(0, kPadding, w, kReadoutHeight),
      gridTop(kPadding + kReadoutHeight + kSpacing)
{
}

QRectF HeatmapLayout::cell(int day, int hour) const
{
    return QRectF(kLabelWidth + kGap + hour * (columnWidth + kGap),
                  gridTop + day * (kCellHeight + kGap), columnWidth, kCellHeight);
}

QRectF HeatmapLayout::rowLabel(int day) const
{
    return QRectF(0, gridTop + day * (kCellHeight + kGap), kLabelWidth, kCellHeight);
}

QRectF HeatmapLayout::hourLabel(int hour) const
{
    const QRectF c = cell(0, hour);
    return QRectF(c.left(), gridTop + 7 * (kCellHeight + kGap), columnWidth, kScaleHeight);
}

std::optional<HeatmapCell> HeatmapLayout::cellAt(const QPointF &point) const
{
    const qreal x = point.x() - (kLabelWidth + kGap);
    const qreal y = point.y() - gridTop;
    // This must come before the conversion to int, which rounds towards zero and would turn a
    // point just left of or above the grid into column or row 0.
    if (x < 0 || y < 0)
        return std::nullopt;
    const int hour = int(x / (columnWidth + kGap));
    const int day = int(y / (kCellHeight + kGap));
    // The division counts a gap as part of the square before it; the contains test rejects such
    // points, so gaps select nothing.
    if (hour > 23 || day > 6 || !cell(day, hour).contains(point))
        return std::nullopt;
    return HeatmapCell{day, hour};
}

qreal HeatmapLayout::height() const
{
    return gridTop + 7 * (kCellHeight + kGap) + kScaleHeight + kPadding;
}

void paintHeatmapGrid(QPainter &p, const HeatmapData &data, qreal width)
{
    const HeatmapLayout l(width);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFont label = styleFont(TextStyle::Caption2);
    QColor empty = brand::primaryLabel();
    empty.setAlphaF(0.06f);
    for (int d = 0; d < 7; ++d) {
        drawLine(p, l.rowLabel(d), Qt::AlignLeft | Qt::AlignVCenter, label, brand::secondaryLabel(),
                 StatsStrings::weekdays[size_t(d)]);
        for (int h = 0; h < 24; ++h) {
            const qint64 count = data.grid[size_t(d)][size_t(h)];
            const auto opacity = data.shade(count);
            QColor fill = brand::violet();
            if (opacity)
                fill.setAlphaF(float(*opacity));
            // An hour without taps gets the label colour at 6% instead of violet, so the empty
            // square still shows.
            p.fillPath(brand::roundedRect(l.cell(d, h), 3), opacity ? fill : empty);
        }
    }
    const QFont scale = systemFont(9);
    // Labels stand under hours 0, 6, 12 and 18. Their boxes reach three columns further right,
    // because one column can be too narrow for the digits.
    for (int h = 0; h < 24; h += 6)
        drawLine(p, l.hourLabel(h).adjusted(0, 0, 3 * l.columnWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 scale, brand::secondaryLabel(), plainNumber(h));
    p.restore();
}

void paintHeatmapOverlay(QPainter &p, const HeatmapData &data, qreal width)
{
    const HeatmapLayout l(width);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFont callout = styleFont(TextStyle::Callout);
    const QString lead = data.readoutLead();
    // The cap keeps the width left for the taps from going negative when the lead text is long.
    const qreal leadW = std::min(textWidth(callout, lead) + 1, l.readout.width());
    drawLine(p, QRectF(l.readout.topLeft(), QSizeF(leadW, l.readout.height())),
             Qt::AlignLeft | Qt::AlignVCenter, callout, brand::secondaryLabel(), lead);
    if (data.hover) {
        const QFont semibold = styleFont(TextStyle::Callout, QFont::DemiBold);
        drawLine(p, QRectF(leadW, l.readout.top(), l.readout.width() - leadW, l.readout.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, semibold, brand::secondaryLabel(),
                 data.readoutTaps());
        // A 1.5-point white line just inside the hovered square's edge.
        const QRectF r = l.cell(data.hover->day, data.hover->hour);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset is half the pen's width, so the stroke's outer edge meets the square's edge.
        // The radius shrinks by the same amount, from 3 to 2.25, to follow the corner.
        p.drawPath(brand::roundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 2.25));
    }
    p.restore();
}

void paintHeatmap(QPainter &p, const HeatmapData &data, qreal width)
{
    paintHeatmapGrid(p, data, width);
    paintHeatmapOverlay(p, data, width);
}

Heatmap::Heatmap(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Heatmap::setGrid(const HeatmapGrid &grid, const QLocale &locale)
{
    // Only new counts drop the kept image. The locale does not matter to it, as the grid part does
    // not use it; only the read-out does.
    if (grid != data_.grid)
        gridLayer_ = QImage();
    data_.grid = grid;
    data_.locale = locale;
    update();
}

void Heatmap::hoverAt(const QPointF &p)
{
    const auto cell = HeatmapLayout(width()).cellAt(p);
    // Moving within one square or one gap changes nothing and causes no repaint.
    if (cell != data_.hover) {
        data_.hover = cell;
        update();
    }
}

void Heatmap::clearHover()
{
    if (data_.hover) {
        data_.hover.reset();
        update();
    }
}

QSize Heatmap::sizeHint() const
{
    return {400, int(std::ceil(HeatmapLayout(400).height()))};
}

QSize Heatmap::minimumSizeHint() const
{
    return {200, sizeHint().height()};
}

void Heatmap::paintEvent(QPaintEvent *)
{
    // The squares change only with the grid; a hover repaints the read-out
    // and one outline over the kept picture of them.
    QPainter p(this);
    // The ratio of what is painted on (a window, or an image when rendered).
    const qreal dpr = p.paintEngine() && p.paintEngine()->paintDevice()
                          ? p.paintEngine()->paintDevice()->devicePixelRatioF()
                          : devicePixelRatioF();
    // The image is made in device pixels, so a new size or pixel ratio needs a new one. A widget
    // 400 points wide at ratio 2 gets 800 pixels.
    if (gridLayer_.isNull() || gridLayer_.size() != size() * dpr ||
        gridLayer_.devicePixelRatio() != dpr) {
        gridLayer_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set before the painter opens, the grid is drawn in the widget's own
        // points.
        gridLayer_.setDevicePixelRatio(dpr);
        // A new QImage holds uninitialised memory, and the gaps between squares are not painted
        // over, so it has to be cleared first.
        gridLayer_.fill(Qt::transparent);
        QPainter layer(&gridLayer_);
        paintHeatmapGrid(layer, data_, width());
    }
    p.drawImage(QPointF(0, 0), gridLayer_);
    paintHeatmapOverlay(p, data_, width());
}

void Heatmap::mouseMoveEvent(QMouseEvent *e)
{
    hoverAt(e->position());
}

void Heatmap::leaveEvent(QEvent *)
{
    clearHover();
}

} // namespace dorvali
