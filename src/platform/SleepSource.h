#pragma once
#include <functional>

namespace dorvali {

// The system going to sleep and waking up. `onWillSleep` runs before the
// machine sleeps: whatever it saves synchronously is saved before the sleep
// goes ahead. Both are called on the main thread, once per system notice.
class SleepSource {
public:
    virtual ~SleepSource() = default;
    virtual void start() = 0;

    std::function<void()> onWillSleep;
    std::function<void()> onDidWake;
};

} // namespace dorvali
