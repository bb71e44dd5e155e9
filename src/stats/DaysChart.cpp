#include "stats/DaysChart.h"

#include "mascot/Symbols.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"
#include "stats/PaintText.h"
#include "stats/StatsStrings.h"
#include "stats/StatsText.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dorvali {

std::optional<AppModel::DayTaps> DaysChartData::selectedEntry() const
{
    if (!selected)
        return std::nullopt;
    for (const auto &d : days)
        if (d.date.date() == *selected)
            return d;
    return std::nullopt;
}

bool DaysChartData::showsGoalLine() const
{
    return goal && std::any_of(days.cbegin(), days.cend(), [](const auto &d) { return d.taps > 0; });
}

bool DaysChartData::selectedReachedGoal() const
{
    const auto entry = selectedEntry();
    return entry && goal && entry->taps >= *goal;
}

QString DaysChartData::readoutDate() const
{
    const auto entry = selectedEntry();
    return entry ? weekdayDayMonthText(locale, entry->date.date()) : StatsStrings::chartHint;
}

QString DaysChartData::readoutTaps() const
{
    const auto entry = selectedEntry();
    return entry ? tapsText(locale, entry->taps) : QString();
}

bool DaysChartData::barHighlighted(int index) const
{
    const auto entry = selectedEntry();
    return !entry || days.at(index).date.date() == entry->date.date();
}

namespace {
// A round step for about four grid lines up to `top`, never below one tap.
double niceStep(double top)
{
    const double raw = top / 4;
    if (raw <= 1)
        return 1;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    const double nice = norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 2.5 ? 2.5 : norm <= 5 ? 5 : 10;
    return std::max(1.0, nice * mag);
}
} // namespace

DaysChartLayout::DaysChartLayout(const DaysChartData &data, qreal width)
{
    readout = QRectF(0, 0, width, kReadoutHeight);
    const qreal top = kReadoutHeight + kSpacing;
    plot = QRectF(0, top + 4, std::max<qreal>(width - kYLabelWidth, 1),
                  kChartHeight - kXLabelHeight - 4);
    if (!data.days.isEmpty()) {
        firstDay = data.days.first().date.date();
        slotCount = int(std::clamp<qint64>(firstDay.daysTo(data.days.last().date.date()) + 1, 1, 366));
    }
    double peak = 0;
    for (const auto &d : data.days)
        peak = std::max(peak, double(d.taps));
    if (data.showsGoalLine())
        peak = std::max(peak, double(*data.goal));
    peak = std::max(peak, 1.0);
    yStep = niceStep(peak);
    yMax = std::ceil(peak / yStep) * yStep;
}

qreal DaysChartLayout::yFor(double value) const
{
    const double t = std::clamp(value / yMax, 0.0, 1.0);
    return plot.bottom() - t * plot.height();
}

QRectF DaysChartLayout::barRect(const AppModel::DayTaps &day) const
{
    const qint64 slot = firstDay.daysTo(day.date.date());
    const qreal w = slotWidth();
    const qreal barW = std::min<qreal>(w * 0.62, 26);
    const qreal cx = plot.left() + (qreal(slot) + 0.5) * w;
    const qreal y = yFor(double(day.taps));
    return QRectF(cx - barW / 2, y, barW, plot.bottom() - y);
}

std::optional<QDate> DaysChartLayout::dayAt(const QPointF &point) const
{
    if (slotCount <= 0 || !plot.contains(point))
        return std::nullopt;
    const int slot = std::clamp(int((point.x() - plot.left()) / slotWidth()), 0, slotCount - 1);
    return firstDay.addDays(slot);
}

QList<QDate> DaysChartLayout::labelledDays() const
{
    QList<QDate> out;
    for (int i = 0; i < slotCount; i += 2)
        out.append(firstDay.addDays(i));
    return out;
}

void paintDaysChart(QPainter &p, const DaysChartData &data, qreal width)
{
    const DaysChartLayout l(data, width);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Read-out.
    const QFont callout = styleFont(TextStyle::Callout);
    const auto entry = data.selectedEntry();
    const QString date = data.readoutDate();
    const qreal dateW = textWidth(callout, date) + 1;
    drawLine(p, QRectF(l.readout.left(), l.readout.top(), std::min(dateW, l.readout.width()),
                       l.readout.height()),
             Qt::AlignLeft | Qt::AlignVCenter, callout, brand::secondaryLabel(), date);
    if (entry) {
        QFont semibold = styleFont(TextStyle::Callout, QFont::DemiBold);
        const QString taps = data.readoutTaps();
        const qreal x = l.readout.left() + dateW + 6;
        const qreal tapsW = textWidth(semibold, taps) + 1;
        drawLine(p, QRectF(x, l.readout.top(), tapsW, l.readout.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, semibold, brand::primaryLabel(), taps);
        if (data.selectedReachedGoal())
            p.fillPath(symbolPathCentred(QStringLiteral("target"), 12,
                                         QPointF(x + tapsW + 6 + symbolBoxSide(12) / 2,
                                                 l.readout.center().y())),
                       brand::fromHex(0x2FA596));
    }

    // Grid lines and y labels on the trailing side.
    const QFont axis = styleFont(TextStyle::Caption2);
    for (double v = 0; v <= l.yMax + 0.5; v += l.yStep) {
        const qreal y = l.yFor(v);
        p.setPen(QPen(brand::separator(), 0.5));
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        drawLine(p, QRectF(l.plot.right() + 6, y - 7, DaysChartLayout::kYLabelWidth - 6, 14),
                 Qt::AlignLeft | Qt::AlignVCenter, axis, brand::secondaryLabel(),
                 data.locale.toString(v, 'f', 0));
    }

    // Bars.
    for (int i = 0; i < data.days.size(); ++i) {
        const QRectF bar = l.barRect(data.days[i]);
        if (bar.height() <= 0)
            continue;
        QLinearGradient g(bar.topLeft(), QPointF(bar.left(), l.plot.bottom()));
        g.setColorAt(0, brand::lavender());
        g.setColorAt(1, brand::violet());
        p.setOpacity(data.barHighlighted(i) ? 1.0 : 0.45);
        p.fillPath(brand::roundedRect(bar, std::min<qreal>({4, bar.width() / 2, bar.height() / 2})), g);
        p.setOpacity(1);
    }

    // Goal line.
    if (data.showsGoalLine()) {
        QColor c = brand::fromHex(0x2FA596);
        c.setAlphaF(0.7);
        QPen pen(c, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setDashPattern({4, 3});
        pen.setMiterLimit(10);
        p.setPen(pen);
        const qreal y = l.yFor(double(*data.goal));
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
    }

    // x labels: every second day.
    const qreal w = l.slotWidth();
    for (const QDate &day : l.labelledDays()) {
        const qreal cx = l.plot.left() + (qreal(l.firstDay.daysTo(day)) + 0.5) * w;
        drawLine(p, QRectF(cx - w, l.plot.bottom() + 3, 2 * w, DaysChartLayout::kXLabelHeight - 3),
                 Qt::AlignHCenter | Qt::AlignTop, axis, brand::secondaryLabel(),
                 dayMonthText(data.locale, day));
    }
    p.restore();
}

DaysChart::DaysChart(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DaysChart::setData(const QList<AppModel::DayTaps> &days, std::optional<qint64> goal,
                        const QLocale &locale)
{
    data_.days = days;
    data_.goal = goal;
    data_.locale = locale;
    update();
}

void DaysChart::hoverAt(const QPointF &p)
{
    const auto day = DaysChartLayout(data_, width()).dayAt(p);
    if (day != data_.selected) {
        data_.selected = day;
        update();
    }
}

void DaysChart::clearHover()
{
    if (data_.selected) {
        data_.selected.reset();
        update();
    }
}

QSize DaysChart::sizeHint() const
{
    return {400, int(std::ceil(DaysChartLayout(data_, 400).height()))};
}

QSize DaysChart::minimumSizeHint() const
{
    return {200, sizeHint().height()};
}

void DaysChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintDaysChart(p, data_, width());
}

void DaysChart::mouseMoveEvent(QMouseEvent *e)
{
    hoverAt(e->position());
}

void DaysChart::leaveEvent(QEvent *)
{
    clearHover();
}

} // namespace dorvali
