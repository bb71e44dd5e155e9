#pragma once
#include <QtGlobal>
#include <optional>

namespace dorvali {

// The values a stepper offers: min, min + step, ... up to max.
struct StepperRange {
    qint64 min = 0;
    qint64 max = 0;
    qint64 step = 1;
};

// The value one step up (direction > 0) or down (direction < 0) from value:
// the next value of the range beyond it, so a value off the grid or outside
// the range moves onto the grid. None when there is no such value.
std::optional<qint64> stepFrom(qint64 value, const StepperRange &range, int direction);

} // namespace dorvali
