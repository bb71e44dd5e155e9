#include "mascot/anim/Spring.h"

#include <algorithm>
#include <cmath>

namespace dorvali {

double Spring::stiffness() const
{
    const double w = 2 * M_PI / std::max(response_, 1e-6);
    return w * w;
}

double Spring::dampingCoefficient() const
{
    return 4 * M_PI * damping_ / std::max(response_, 1e-6);
}

double Spring::progress(double t) const
{
    if (t <= 0)
        return 0;
    const double w0 = 2 * M_PI / std::max(response_, 1e-6);
    const double z = std::max(damping_, 0.0);
    double x; // displacement from the target, starting at 1 with zero velocity
    if (z < 1) {
        const double wd = w0 * std::sqrt(1 - z * z);
        x = std::exp(-z * w0 * t) * (std::cos(wd * t) + (z * w0 / wd) * std::sin(wd * t));
    } else if (z == 1) {
        x = std::exp(-w0 * t) * (1 + w0 * t);
    } else {
        const double r = w0 * std::sqrt(z * z - 1);
        const double r1 = -z * w0 + r, r2 = -z * w0 - r;
        // x(0) = 1, x'(0) = 0
        const double c2 = -r1 / (r2 - r1);
        const double c1 = 1 - c2;
        x = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return 1 - x;
}

double Spring::overshoot() const
{
    const double z = damping_;
    if (z >= 1)
        return 0;
    return std::exp(-M_PI * z / std::sqrt(1 - z * z));
}

double Spring::settlingTime(double epsilon) const
{
    // Walk forward until the envelope stays below epsilon.
    const double step = response_ / 200;
    double lastOutside = 0;
    for (double t = 0; t < response_ * 40; t += step)
        if (std::abs(1 - progress(t)) > epsilon)
            lastOutside = t;
    return lastOutside + step;
}

} // namespace dorvali
