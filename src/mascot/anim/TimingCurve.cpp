#include "mascot/anim/TimingCurve.h"

#include <cmath>

namespace dorvali {

namespace {

double bezier(double a, double b, double s)
{
    // One coordinate of the curve with end points 0 and 1.
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

double bezierSlope(double a, double b, double s)
{
    const double u = 1 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}

} // namespace

double TimingCurve::value(double t) const
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Solve x(s) = t for the curve parameter s: Newton first, bisection as
    // the fall-back where the slope is flat.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double err = bezier(x1_, x2_, s) - t;
        if (std::abs(err) < 1e-9)
            return bezier(y1_, y2_, s);
        const double slope = bezierSlope(x1_, x2_, s);
        if (std::abs(slope) < 1e-6)
            break;
        s -= err / slope;
    }
    double lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 60; ++i) {
        const double x = bezier(x1_, x2_, s);
        if (std::abs(x - t) < 1e-10)
            break;
        if (x < t)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return bezier(y1_, y2_, s);
}

} // namespace dorvali
