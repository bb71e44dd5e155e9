#include "platform/Clock.h"
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace dorvali {

void Clock::callAfter(double seconds, QObject *context, std::function<void()> work)
{
    QTimer::singleShot(int(std::ceil(std::max(0.0, seconds) * 1000.0)), context, std::move(work));
}

} // namespace dorvali
