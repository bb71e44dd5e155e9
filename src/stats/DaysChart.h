#pragma once
#include "core/model/AppModel.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QRectF>
#include <QWidget>
#include <optional>

class QPainter;

namespace dorvali {

// What the fourteen-day chart shows: the days, oldest first, the goal and
// the hovered calendar day.
struct DaysChartData {
    QList<AppModel::DayTaps> days;
    std::optional<qint64> goal;
    std::optional<QDate> selected;   // the day under the pointer
    QLocale locale;

    // The first entry on the selected day; none without a selection or entry.
    std::optional<AppModel::DayTaps> selectedEntry() const;
    // The dashed goal line shows only with a goal and some day above 0 taps.
    bool showsGoalLine() const;
    // The target mark in the read-out: the selected day reached the goal.
    bool selectedReachedGoal() const;
    // The read-out texts: hint, or date and "1,234 taps".
    QString readoutDate() const;
    QString readoutTaps() const;
    // Whether a bar draws at full strength (no selection, or its own day).
    bool barHighlighted(int index) const;
};

// Where everything of the chart lies in a widget of a given width. The
// x axis runs over calendar days from the first entry's to the last's; the
// y axis from 0 to a round number above the tallest bar and the goal.
struct DaysChartLayout {
    static constexpr qreal kReadoutHeight = 18;
    static constexpr qreal kSpacing = 6;
    static constexpr qreal kChartHeight = 130;
    static constexpr qreal kXLabelHeight = 16;
    static constexpr qreal kYLabelGap = 6; // between the plot and its labels

    DaysChartLayout(const DaysChartData &data, qreal width);

    qreal height() const { return kReadoutHeight + kSpacing + kChartHeight; }
    QRectF readout;
    QRectF plot;
    QDate firstDay;
    int slotCount = 0;                // calendar days on the axis
    qreal yMax = 1;
    qreal yStep = 1;
    // The y labels, bottom up ("0", "5,000", …), and the column they take on
    // the trailing side: as wide as the widest of them, so none is cut.
    QStringList yLabels;
    qreal yLabelWidth = 0;

    qreal slotWidth() const { return slotCount > 0 ? plot.width() / slotCount : plot.width(); }
    // Bar of one entry; heights clamped to the plot (no bar below zero).
    QRectF barRect(const AppModel::DayTaps &day) const;
    qreal yFor(double value) const;
    // The calendar day under a point of the plot; none outside it.
    std::optional<QDate> dayAt(const QPointF &point) const;
    // Days that carry an x-axis label: every second day from the first.
    QList<QDate> labelledDays() const;
};

void paintDaysChart(QPainter &p, const DaysChartData &data, qreal width);

// What a screen reader hears of one bar and of the goal line: the values
// the chart plots under their names ("Day: Mon, 15 Dec, Taps: 1,234";
// "Goal: 2,000").
QString daysChartBarText(const DaysChartData &data, int index);
QString daysChartGoalText(const DaysChartData &data);

// The chart as a widget: hover sets the selection, leaving clears it.
class DaysChart : public QWidget {
    Q_OBJECT
public:
    explicit DaysChart(QWidget *parent = nullptr);
    void setData(const QList<AppModel::DayTaps> &days, std::optional<qint64> goal,
                 const QLocale &locale);
    const DaysChartData &data() const { return data_; }
    // What a pointer at p (widget coordinates) selects; used by the hover.
    void hoverAt(const QPointF &p);
    void clearHover();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    DaysChartData data_;
};

} // namespace dorvali
