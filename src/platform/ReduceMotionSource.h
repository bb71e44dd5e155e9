#pragma once
#include <functional>

namespace dorvali {

// The desktop's wish for less motion (its "enable animations" setting off).
class ReduceMotionSource {
public:
    virtual ~ReduceMotionSource() = default;
    // True only when the desktop turned animations off; false when unknown.
    virtual bool reduceMotion() = 0;
    // Begins watching; `onChange` is called on the main thread after the
    // setting changed (read it again with reduceMotion()).
    virtual void startWatching() = 0;

    std::function<void()> onChange;
};

} // namespace dorvali
