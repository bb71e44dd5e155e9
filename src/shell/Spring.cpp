#include "shell/Spring.h"
#include "mascot/anim/Spring.h"

namespace dorvali {

double criticallyDampedProgress(double t, double response)
{
    return Spring(response, 1.0).progress(t);
}

SpringValue::SpringValue(double response, QObject *parent)
    : QObject(parent), response_(response)
{
    // The spring is at rest after about 1.6 periods (the rest is below 0.1 %).
    anim_.setDuration(int(response * 1600));
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        value_ = v.toDouble();
        emit valueChanged(value_);
    });
}

void SpringValue::setTarget(double target, bool animated)
{
    target_ = target;
    anim_.stop();
    if (!animated || value_ == target) {
        if (value_ != target) {
            value_ = target;
            emit valueChanged(value_);
        }
        return;
    }
    const double from = value_;
    const double response = response_;
    const double seconds = anim_.duration() / 1000.0;
    QEasingCurve curve(QEasingCurve::Linear);
    anim_.setEasingCurve(curve);
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    // Map linear progress onto the spring's own curve.
    disconnect(&anim_, &QVariantAnimation::valueChanged, this, nullptr);
    connect(&anim_, &QVariantAnimation::valueChanged, this,
            [this, from, target, response, seconds](const QVariant &v) {
                const double t = v.toDouble() * seconds;
                const double k = v.toDouble() >= 1 ? 1 : criticallyDampedProgress(t, response);
                value_ = from + (target - from) * k;
                emit valueChanged(value_);
            });
    anim_.start();
}

} // namespace dorvali
