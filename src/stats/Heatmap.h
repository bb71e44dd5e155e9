#pragma once
#include <QImage>
#include <QLocale>
#include <QRectF>
#include <QWidget>
#include <array>
#include <optional>

class QPainter;

namespace dorvali {

using HeatmapGrid = std::array<std::array<qint64, 24>, 7>;

// One square of the heat map: weekday row (0 Monday … 6 Sunday) and hour.
struct HeatmapCell {
    int day = 0;
    int hour = 0;
    friend bool operator==(const HeatmapCell &, const HeatmapCell &) = default;
};

// What the heat map shows: taps by weekday and hour, and the hovered square.
struct HeatmapData {
    HeatmapGrid grid{};
    std::optional<HeatmapCell> hover;
    QLocale locale;

    // The largest count, at least 1.
    qint64 peak() const;
    // The violet's opacity for a count: t × 0.82 + 0.18 with t = count ÷ peak
    // kept within 0…1; none for a count of 0 or below (the empty shade).
    std::optional<double> shade(qint64 count) const;
    // The read-out: hour and count of the hovered square, or a hint.
    QString readoutLead() const;
    QString readoutTaps() const;
};

struct HeatmapLayout {
    static constexpr qreal kPadding = 4;
    static constexpr qreal kReadoutHeight = 18;
    static constexpr qreal kSpacing = 6;
    static constexpr qreal kLabelWidth = 28;
    static constexpr qreal kGap = 2;
    static constexpr qreal kCellHeight = 14;
    static constexpr qreal kScaleHeight = 12;

    explicit HeatmapLayout(qreal width);
    qreal width;
    qreal columnWidth;
    QRectF readout;
    qreal gridTop;

    QRectF cell(int day, int hour) const;
    QRectF rowLabel(int day) const;
    QRectF hourLabel(int hour) const;
    // The square under a point; none over a gap, a label or outside.
    std::optional<HeatmapCell> cellAt(const QPointF &point) const;
    qreal height() const;
};

// The whole heat map: the squares with their labels, then the read-out and
// the hovered square's outline.
void paintHeatmap(QPainter &p, const HeatmapData &data, qreal width);
void paintHeatmapGrid(QPainter &p, const HeatmapData &data, qreal width);
void paintHeatmapOverlay(QPainter &p, const HeatmapData &data, qreal width);

class Heatmap : public QWidget {
    Q_OBJECT
public:
    explicit Heatmap(QWidget *parent = nullptr);
    void setGrid(const HeatmapGrid &grid, const QLocale &locale);
    const HeatmapData &data() const { return data_; }
    void hoverAt(const QPointF &p);
    void clearHover();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    HeatmapData data_;
    QImage gridLayer_;   // the squares and labels at the widget's size and ratio
};

} // namespace dorvali
