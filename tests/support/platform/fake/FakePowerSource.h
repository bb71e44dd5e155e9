#pragma once
#include "platform/PowerSource.h"

namespace dorvali {

class FakePowerSource final : public PowerSource {
public:
    bool isOnAC() override { return onAC; }
    void startWatching() override { watching = true; }
    // The test's "power supplies changed" notice.
    void notify()
    {
        if (watching && onChange)
            onChange();
    }

    bool onAC = true;
    bool watching = false;
};

} // namespace dorvali
