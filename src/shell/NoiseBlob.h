#pragma once
#include <QColor>
#include <QWidget>

namespace dorvali {

// A glossy ball in a noise's colour. The widget is the ball's size plus room
// for its shadow (see ballRect()).
class NoiseBlob : public QWidget {
    Q_OBJECT
public:
    NoiseBlob(const QColor &color, qreal size, QWidget *parent = nullptr);
    QColor color() const { return color_; }
    qreal ballSize() const { return size_; }
    void setColor(const QColor &color);
    QRectF ballRect() const;
    QSize sizeHint() const override;
    static QMargins shadowMargins() { return {4, 3, 4, 6}; }

    // Radius of the white highlight of a ball of the given size.
    static qreal highlightRadius(qreal size) { return 0.4 * size; }
    static void paint(QPainter &p, const QRectF &ball, const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor color_;
    qreal size_;
};

} // namespace dorvali
