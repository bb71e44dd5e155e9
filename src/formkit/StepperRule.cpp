#include "formkit/StepperRule.h"

namespace dorvali {

namespace {

// Floor division that rounds toward minus infinity for negative numerators.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

std::optional<qint64> stepFrom(qint64 value, const StepperRange &range, int direction)
{
    if (range.step <= 0 || range.max < range.min || direction == 0)
        return std::nullopt;
    // The highest grid value.
    const qint64 top = range.min + (range.max - range.min) / range.step * range.step;
    if (direction > 0) {
        if (value < range.min)
            return range.min;
        const qint64 next = range.min + (floorDiv(value - range.min, range.step) + 1) * range.step;
        if (next > top)
            return std::nullopt;
        return next;
    }
    if (value > top)
        return top;
    // The grid value below: value itself rounded down, one step lower when on the grid.
    const qint64 k = floorDiv(value - range.min, range.step);
    qint64 prev = range.min + k * range.step;
    if (prev == value)
        prev -= range.step;
    if (prev < range.min)
        return std::nullopt;
    return prev;
}

} // namespace dorvali
