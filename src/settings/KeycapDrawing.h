#pragma once
#include <QAbstractButton>
#include <QWidget>
#include <cstdint>

namespace dorvali {

// The custom-sound editor's keycap: a 76 × 56 side in the darkened colour
// with a 60 × 36 top in the colour, 4 pt below the top edge, over a soft
// shadow.
class KeycapDrawing : public QWidget {
    Q_OBJECT
public:
    explicit KeycapDrawing(uint32_t color = 0xFFC46B, QWidget *parent = nullptr);
    uint32_t color() const { return color_; }
    void setColor(uint32_t color);
    QSize sizeHint() const override { return {76, 56 + 5}; }
    // Paints the keycap into the 76 × 56 frame at `origin`.
    static void paint(QPainter &p, const QPointF &origin, uint32_t color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    uint32_t color_;
};

// The eight keycap colours in two rows of four; the current colour is ringed.
// A click sets the colour (no sound).
class SwatchGrid : public QWidget {
    Q_OBJECT
public:
    // Every swatch carries `accessibleName`.
    explicit SwatchGrid(const QString &accessibleName, QWidget *parent = nullptr);
    // The ringed swatch follows `color`; none is ringed for another colour.
    void setCurrent(uint32_t color);
    uint32_t current() const { return current_; }
    // The swatch buttons, in table order.
    QList<QAbstractButton *> swatches() const { return swatches_; }
    static constexpr int swatchSize = 18;
    static constexpr int spacing = 6;

signals:
    void picked(uint32_t color);

private:
    QList<QAbstractButton *> swatches_;
    uint32_t current_ = 0;
};

} // namespace dorvali
