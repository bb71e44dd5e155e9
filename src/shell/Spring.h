#pragma once
#include <QObject>
#include <QVariantAnimation>
#include <functional>

namespace dorvali {

// A value that follows its target like a critically damped spring (no
// overshoot). response is the spring's period in seconds.
class SpringValue : public QObject {
    Q_OBJECT
public:
    explicit SpringValue(double response = 0.25, QObject *parent = nullptr);
    double value() const { return value_; }
    double target() const { return target_; }
    // Moves towards target; with animated false, jumps there.
    void setTarget(double target, bool animated = true);

signals:
    void valueChanged(double value);

private:
    QVariantAnimation anim_;
    double response_;
    double value_ = 0;
    double target_ = 0;
};

// Progress (0 at start, 1 at rest) of a critically damped spring of the given
// response after t seconds.
double criticallyDampedProgress(double t, double response);

} // namespace dorvali
