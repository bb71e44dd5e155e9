#include "core/ShakeDetector.h"

#include <algorithm>
#include <cmath>

namespace dorvali {

bool ShakeDetector::registerMove(double x, double t)
{
    if (!lastX) {
        lastX = x;
        return false;
    }
    const double d = x - *lastX;
    if (std::abs(d) < minStep) {
        // Steps are measured between consecutive events, so slow movement never counts.
        lastX = x;
        return false;
    }
    const int stepDirection = d > 0 ? 1 : -1;
    if (direction != 0 && direction != stepDirection)
        reversals.push_back(t);
    direction = stepDirection;

    std::erase_if(reversals, [&](double r) { return t - r > window; });

    lastX = x;
    if (int(reversals.size()) >= reversalsNeeded) {
        reversals.clear();
        direction = 0;
        return true;
    }
    return false;
}

} // namespace dorvali
