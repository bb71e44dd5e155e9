/*
 * Answers permission checks from flags a test sets and counts requests. With grantOnRequest,
 * request() makes preflight() true but leaves the answer of probe() alone.
 */
#pragma once
#include "platform/InputPermission.h"

namespace dorvali {

class FakeInputPermission final : public InputPermission {
public:
    bool preflight() override { return preflightGranted; }
    bool probe() override { return probeGranted; }
    void request() override
    {
        ++requests;
        if (grantOnRequest)
            preflightGranted = true;
    }
    void openSettings() override { ++settingsOpened; }

    bool preflightGranted = true;
    bool probeGranted = false;
    bool grantOnRequest = false;
    int requests = 0;
    int settingsOpened = 0;
};

} // namespace dorvali
