/*
 * Turns an optional deadline into a single-shot timer: each timeout polls the owner and then asks
 * for the next deadline, so the chain ends once there is none.
 */
#include "onboarding/DeadlineTimer.h"

#include "platform/Clock.h"

#include <cmath>

namespace dorvali {

DeadlineTimer::DeadlineTimer(const Clock &clock, std::function<std::optional<double>()> deadline,
                             std::function<void()> poll, QObject *parent)
    : QObject(parent), clock_(clock), deadline_(std::move(deadline)), poll_(std::move(poll))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        poll_();
        rearm();
    });
}

void DeadlineTimer::rearm()
{
    const std::optional<double> due = deadline_();
    if (!due) {
        timer_.stop();
        return;
    }
    const double wait = std::max(0.0, *due - clock_.monotonic());
    // Rounds up so the wait is not cut short: 0.0123 s becomes 13 ms.
    timer_.start(int(std::ceil(wait * 1000.0)));
}

} // namespace dorvali
