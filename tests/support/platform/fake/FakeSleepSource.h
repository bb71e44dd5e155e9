/*
 * Lets a test send sleep and wake notices by hand; before start() they are dropped, not queued.
 */
#pragma once
#include "platform/SleepSource.h"

namespace dorvali {

class FakeSleepSource final : public SleepSource {
public:
    void start() override { started = true; }
    void sleep()
    {
        if (started && onWillSleep)
            onWillSleep();
    }
    void wake()
    {
        if (started && onDidWake)
            onDidWake();
    }

    bool started = false;
};

} // namespace dorvali
