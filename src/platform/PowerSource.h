#pragma once
#include <functional>

namespace dorvali {

// Where the machine takes its power from.
class PowerSource {
public:
    virtual ~PowerSource() = default;
    // True on external power, and when nothing is known (a desktop).
    virtual bool isOnAC() = 0;
    // Begins watching; `onChange` is called on the main thread whenever the
    // power supplies may have changed (possibly without a real change).
    virtual void startWatching() = 0;

    std::function<void()> onChange;
};

} // namespace dorvali
