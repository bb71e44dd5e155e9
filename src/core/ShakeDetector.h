#pragma once
#include <optional>
#include <vector>

namespace dorvali {

// Recognises a quick left-right shake of the pointer: enough reversals of
// horizontal direction, each after a step of at least `minStep` points, within
// `window` seconds. Times are seconds on a steady clock.
struct ShakeDetector {
    double window = 0.7;
    int reversalsNeeded = 6;
    double minStep = 12.0;
    std::optional<double> lastX;
    int direction = 0;
    std::vector<double> reversals;

    // Feeds one pointer position; true when this move completes a shake.
    bool registerMove(double x, double t);
};

} // namespace dorvali
