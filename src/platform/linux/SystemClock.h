#pragma once
#include "platform/Clock.h"

namespace dorvali {

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    double monotonic() const override;
    double boottime() const override;
};

} // namespace dorvali
