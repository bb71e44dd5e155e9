#pragma once
#include <QWidget>

namespace dorvali {

// A thin circular progress ring: a faint track and a teal arc that starts at
// 12 o'clock and grows clockwise. progress is expected in 0...1 (clamped).
class GoalRing : public QWidget {
    Q_OBJECT
public:
    explicit GoalRing(QWidget *parent = nullptr);
    double progress() const { return progress_; }
    void setProgress(double progress);
    QSize sizeHint() const override { return {11, 11}; }

    static QColor arcColor() { return QColor(47, 165, 150); }
    // Start angle and clockwise span of the arc in degrees, 0 = 12 o'clock.
    static double sweepDegrees(double progress);
    static void paint(QPainter &p, const QRectF &frame, double progress);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double progress_ = 0;
};

} // namespace dorvali
