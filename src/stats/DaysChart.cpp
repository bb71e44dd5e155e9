/*
 * Draws taps per calendar day as bars with a read-out, grid and goal line, handles hover, and
 * describes the marks to screen readers. DaysChartData answers questions about the values,
 * DaysChartLayout turns them and a width into geometry, and paintDaysChart draws from both. The
 * widget keeps one data_, which setData and the hover change before asking for a repaint.
 * Painting, hit testing and accessible rectangles each build a fresh layout from that data and the
 * current width, so they agree on where a bar lies.
 */
#include "stats/DaysChart.h"

#include "mascot/Symbols.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"
#include "stats/PaintText.h"
#include "stats/StatsStrings.h"
#include "stats/StatsText.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPointer>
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
    // The axis also covers days without an entry, so a day can be selected and still find nothing
    // here.
    return std::nullopt;
}

bool DaysChartData::showsGoalLine() const
{
    // Code that reads *goal for the scale, the line or its accessible mark relies on this being
    // true first. An empty list gives false.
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
    // Hovering a day without an entry keeps the hint, just as no hover does.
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
    // Over a day without an entry no bar is dimmed, because the test is on the entry found and not
    // on the selection.
    return !entry || days.at(index).date.date() == entry->date.date();
}

namespace {
// A round step for about four grid lines up to `top`, never below one tap.
double niceStep(double top)
{
    const double raw = top / 4;
    if (raw <= 1)
        return 1;
    // Splits the raw step into a power of ten and a factor from 1 up to 10, then rounds the factor
    // up. A top of 2,000 gives raw 500, mag 100 and factor 5, so the step is 500; a top of 1,234
    // gives 308.5, whose factor 3.085 also becomes 5.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    const double nice = norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 2.5 ? 2.5 : norm <= 5 ? 5 : 10;
    return std::max(1.0, nice * mag);
}
} // namespace

DaysChartLayout::DaysChartLayout(const DaysChartData &data, qreal width)
{
    readout = QRectF(0, 0, width, kReadoutHeight);
    if (!data.days.isEmpty()) {
        firstDay = data.days.first().date.date();
        // Counts both end days, so 1 to 14 December gives 14 slots, and days missing in between
        // keep theirs. The clamp leaves at least one slot when the last date lies before the
        // first.
        slotCount = int(std::clamp<qint64>(firstDay.daysTo(data.days.last().date.date()) + 1, 1, 366));
    }
    double peak = 0;
    for (const auto &d : data.days)
        peak = std::max(peak, double(d.taps));
    // The goal counts towards the peak only when its line is drawn, so a hidden goal does not
    // flatten the bars.
    if (data.showsGoalLine())
        peak = std::max(peak, double(*data.goal));
    // With no taps at all the axis still runs from 0 to 1, which keeps yFor from dividing by zero.
    peak = std::max(peak, 1.0);
    yStep = niceStep(peak);
    yMax = std::ceil(peak / yStep) * yStep;
    const QFont axis = styleFont(TextStyle::Caption2);
    // The extra half tap keeps the top label when repeated adding falls slightly short of yMax. As
    // a step is at least 1, it cannot add a line beyond the top.
    for (double v = 0; v <= yMax + 0.5; v += yStep) {
        yLabels.append(data.locale.toString(v, 'f', 0));
        yLabelWidth = std::max(yLabelWidth, std::ceil(textWidth(axis, yLabels.last())) + 1);
    }
    const qreal top = kReadoutHeight + kSpacing;
    // The label column must be measured before this, since the plot gets the width it leaves. At
    // least one point remains, so slotWidth stays positive for dayAt to divide by. Vertically the
    // plot runs from 28 to 138, and the x labels fill the rest down to 154.
    plot = QRectF(0, top + 4, std::max<qreal>(width - kYLabelGap - yLabelWidth, 1),
                  kChartHeight - kXLabelHeight - 4);
}

qreal DaysChartLayout::yFor(double value) const
{
    // Zero lands on the plot's bottom and yMax on its top. With yMax 2,000 a value of 500 gives t
    // = 0.25, which is 27.5 points above the bottom.
    const double t = std::clamp(value / yMax, 0.0, 1.0);
    return plot.bottom() - t * plot.height();
}

QRectF DaysChartLayout::barRect(const AppModel::DayTaps &day) const
{
    // The slot comes from the date and not from the list index, so a missing day leaves a gap
    // instead of shifting later bars.
    const qint64 slot = firstDay.daysTo(day.date.date());
    const qreal w = slotWidth();
    // The bar takes 62% of its slot up to 26 points: a 25-point slot gives 15.5, and slots above
    // about 42 points reach the cap.
    const qreal barW = std::min<qreal>(w * 0.62, 26);
    const qreal cx = plot.left() + (qreal(slot) + 0.5) * w;
    const qreal y = yFor(double(day.taps));
    return QRectF(cx - barW / 2, y, barW, plot.bottom() - y);
}

std::optional<QDate> DaysChartLayout::dayAt(const QPointF &point) const
{
    if (slotCount <= 0 || !plot.contains(point))
        return std::nullopt;
    // A QRectF contains its own edges, so a point on the right edge computes slotCount; the clamp
    // gives it to the last day.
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
    // The date is cut at the read-out's width, and the taps follow from its measured width, so the
    // two texts cannot overlap.
    drawLine(p, QRectF(l.readout.left(), l.readout.top(), std::min(dateW, l.readout.width()),
                       l.readout.height()),
             Qt::AlignLeft | Qt::AlignVCenter, callout, brand::secondaryLabel(), date);
    if (entry) {
        QFont semibold = styleFont(TextStyle::Callout, QFont::DemiBold);
        const QString taps = data.readoutTaps();
        const qreal x = l.readout.left() + dateW + 6;
        const qreal tapsW = tabularTextWidth(semibold, taps) + 1;
        drawTabularLine(p, QRectF(x, l.readout.top(), tapsW, l.readout.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, semibold, brand::primaryLabel(), taps);
        if (data.selectedReachedGoal())
            p.fillPath(symbolPathCentred(QStringLiteral("target"), 12,
                                         QPointF(x + tapsW + 6 + symbolBoxSide(12) / 2,
                                                 l.readout.center().y())),
                       brand::fromHex(0x2FA596));
    }

    // Grid lines and y labels on the trailing side.
    const QFont axis = styleFont(TextStyle::Caption2);
    for (int i = 0; i < l.yLabels.size(); ++i) {
        // Label i was made for the value i * yStep, so the index alone puts each line beside its
        // own number.
        const qreal y = l.yFor(i * l.yStep);
        p.setPen(QPen(brand::separator(), 0.5));
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        drawLine(p, QRectF(l.plot.right() + DaysChartLayout::kYLabelGap, y - 7, l.yLabelWidth, 14),
                 Qt::AlignLeft | Qt::AlignVCenter, axis, brand::secondaryLabel(), l.yLabels[i]);
    }

    // Bars.
    for (int i = 0; i < data.days.size(); ++i) {
        const QRectF bar = l.barRect(data.days[i]);
        // A day with zero taps has a bar of no height and draws nothing.
        if (bar.height() <= 0)
            continue;
        // The gradient starts at the bar's own top, so a short bar also shows the full run from
        // lavender to violet.
        QLinearGradient g(bar.topLeft(), QPointF(bar.left(), l.plot.bottom()));
        g.setColorAt(0, brand::lavender());
        g.setColorAt(1, brand::violet());
        p.setOpacity(data.barHighlighted(i) ? 1.0 : 0.45);
        // The radius is limited by half the bar's sides: a bar 3 points high gets 1.5 instead of
        // 4.
        p.fillPath(brand::roundedRect(bar, std::min<qreal>({4, bar.width() / 2, bar.height() / 2})), g);
        // Without this reset a dimmed last bar would leave the goal line and the x labels at 45%
        // too.
        p.setOpacity(1);
    }

    // Goal line.
    if (data.showsGoalLine()) {
        QColor c = brand::fromHex(0x2FA596);
        c.setAlphaF(0.7);
        QPen pen(c, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Dash lengths count in pen widths, so at width 1 this is 4 points on and 3 off.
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
        // Each box is two slots wide around its day. With a label on every second day,
        // neighbouring boxes meet without overlapping.
        drawLine(p, QRectF(cx - w, l.plot.bottom() + 3, 2 * w, DaysChartLayout::kXLabelHeight - 3),
                 Qt::AlignHCenter | Qt::AlignTop, axis, brand::secondaryLabel(),
                 dayMonthText(data.locale, day));
    }
    p.restore();
}

QString daysChartBarText(const DaysChartData &data, int index)
{
    const auto &d = data.days.at(index);
    // One arg call with all the texts fills the places in a single pass, so a percent sign inside
    // a text is not taken for another place.
    return QStringLiteral("%1: %2, %3: %4")
        .arg(StatsStrings::chartDay, weekdayDayMonthText(data.locale, d.date.date()),
             StatsStrings::chartTaps, groupedNumber(data.locale, d.taps));
}

QString daysChartGoalText(const DaysChartData &data)
{
    return QStringLiteral("%1: %2").arg(StatsStrings::chartGoal,
                                        data.goal ? groupedNumber(data.locale, *data.goal) : QString());
}

namespace {

// One mark of the chart as a screen reader sees it: a bar (index < days) or
// the goal line (index == days). It reads the chart's data when asked.
class ChartMarkAccessible : public QAccessibleInterface {
public:
    ChartMarkAccessible(DaysChart *chart, int index) : chart_(chart), index_(index) {}
    // A mark turns invalid when the chart is destroyed or now has fewer marks. With 14 days and a
    // goal line the indexes run from 0 to 14; with 13 days index 13 becomes the goal line and 14
    // is invalid.
    bool isValid() const override { return chart_ && index_ < markCount(*chart_); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return chart_ ? chart_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return chart_ ? QAccessible::queryAccessibleInterface(chart_) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        const DaysChartData &data = chart_->data();
        // isValid has established that an index past the days means the goal line is shown.
        return index_ < data.days.size() ? daysChartBarText(data, index_) : daysChartGoalText(data);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const DaysChartData &data = chart_->data();
        const DaysChartLayout l(data, chart_->width());
        QRectF r;
        if (index_ < data.days.size()) {
            r = l.barRect(data.days[index_]);
            // A day without taps still gets a rectangle one point high, so it has a place on
            // screen.
            r.setTop(std::min(r.top(), l.plot.bottom() - 1));
        } else {
            const qreal y = l.yFor(double(*data.goal));
            r = QRectF(l.plot.left(), y - 1, l.plot.width(), 2);
        }
        // The layout is in widget coordinates, while accessible rectangles are in screen
        // coordinates.
        return QRect(chart_->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }
    static int markCount(const DaysChart &chart)
    {
        return int(chart.data().days.size()) + (chart.data().showsGoalLine() ? 1 : 0);
    }

private:
    QPointer<DaysChart> chart_;
    int index_;
};

// The chart with one element per bar and one for the goal line.
class DaysChartAccessible : public QAccessibleWidget {
public:
    explicit DaysChartAccessible(DaysChart *chart) : QAccessibleWidget(chart, QAccessible::Chart) {}
    ~DaysChartAccessible() override
    {
        // Registered interfaces belong to Qt's accessibility cache, so they are released by id and
        // not with delete.
        for (QAccessible::Id id : std::as_const(ids_))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return ChartMarkAccessible::markCount(*chart()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Marks are made on demand and in order, so ids_[i] stays the id of mark i: asking first
        // for child 5 registers 0 to 5. The list never shrinks; marks beyond childCount are just
        // not handed out, and they serve again when the chart grows.
        while (ids_.size() <= index)
            ids_.append(QAccessible::registerAccessibleInterface(
                new ChartMarkAccessible(chart(), int(ids_.size()))));
        return QAccessible::accessibleInterface(ids_[index]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < ids_.size() && i < childCount(); ++i)
            if (QAccessible::accessibleInterface(ids_[i]) == child)
                return i;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Bars come before the goal line, so where they overlap the bar is returned.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *c = child(i); c->rect().contains(x, y))
                return c;
        return nullptr;
    }

private:
    DaysChart *chart() const { return static_cast<DaysChart *>(widget()); }
    mutable QList<QAccessible::Id> ids_;
};

QAccessibleInterface *daysChartFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(DaysChart::staticMetaObject.className()))
        if (auto *chart = qobject_cast<DaysChart *>(object))
            return new DaysChartAccessible(chart);
    // Null tells Qt that this factory does not handle the class, so it can go on looking.
    return nullptr;
}

} // namespace

DaysChart::DaysChart(QWidget *parent) : QWidget(parent)
{
    // The static's initialiser runs once per process, so the factory is installed with the first
    // chart and not again.
    static const bool accessible = [] {
        QAccessible::installFactory(daysChartFactory);
        return true;
    }();
    (void)accessible;
    setAccessibleName(StatsStrings::lastDays);
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // select nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DaysChart::setData(const QList<AppModel::DayTaps> &days, std::optional<qint64> goal,
                        const QLocale &locale)
{
    // The selection is left alone, so a resting pointer keeps its day and the read-out picks up
    // the new value.
    data_.days = days;
    data_.goal = goal;
    data_.locale = locale;
    update();
    // Screen readers hear of new bars and values.
    if (QAccessible::isActive()) {
        QAccessibleEvent e(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&e);
    }
}

void DaysChart::hoverAt(const QPointF &p)
{
    const auto day = DaysChartLayout(data_, width()).dayAt(p);
    // Moves within one slot change nothing and cause no repaint.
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
    // The height is a sum of constants, 154 points, so the width passed here does not affect it.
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
