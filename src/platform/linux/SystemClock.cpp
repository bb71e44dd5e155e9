#include "platform/linux/SystemClock.h"

#include <time.h>

namespace dorvali {

static double readClock(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }
double SystemClock::monotonic() const { return readClock(CLOCK_MONOTONIC); }
double SystemClock::boottime() const { return readClock(CLOCK_BOOTTIME); }

} // namespace dorvali
