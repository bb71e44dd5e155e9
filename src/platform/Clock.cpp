#include "platform/Clock.h"
#include "platform/FrameClock.h"
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace dorvali {

Clock::Clock() = default;
Clock::~Clock() = default;

FrameClock &Clock::frames() const
{
    if (!frames_)
        frames_ = std::make_unique<FrameClock>(*this);
    return *frames_;
}

void Clock::callAfter(double seconds, QObject *context, std::function<void()> work)
{
    QTimer::singleShot(int(std::ceil(std::max(0.0, seconds) * 1000.0)), context, std::move(work));
}

} // namespace dorvali
