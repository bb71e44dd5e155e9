#pragma once
#include <functional>

namespace dorvali {

// Requests to end the program from outside (terminate, interrupt, hang-up at
// logout), delivered on the main thread.
class ShutdownSignals {
public:
    virtual ~ShutdownSignals() = default;
    // Called once per request with the signal number.
    std::function<void(int)> onShutdown;
};

} // namespace dorvali
