#pragma once
#include <functional>

namespace dorvali {

// The desktop's light or dark preference.
class AppearanceSource {
public:
    virtual ~AppearanceSource() = default;
    // True only for an explicit dark preference; false when unknown.
    virtual bool isDarkMode() = 0;
    // Begins watching; `onChange` is called on the main thread after the
    // preference changed (read it again with isDarkMode()).
    virtual void startWatching() = 0;

    std::function<void()> onChange;
};

} // namespace dorvali
