#pragma once
#include <QSlider>

namespace dorvali {

// A horizontal slider over 0…1 that reports each value the user gives it and
// the end of each gesture: a drag or a click on the track when the button is
// released, an arrow key when it is let go. A click on the track moves the
// knob there. Setting the value from the program reports nothing. A value
// outside 0…1 is shown at the nearest end and left as it is until the user
// moves the slider.
class GestureSlider : public QSlider {
    Q_OBJECT
public:
    explicit GestureSlider(QWidget *parent = nullptr);
    // Shows a value (no signal).
    void showValue(double value);
    double fraction() const { return double(value()) / steps; }

    static constexpr int steps = 1000;

signals:
    void moved(double value);
    void gestureEnded();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    bool showing_ = false;
    bool pressed_ = false;
};

} // namespace dorvali
