/*
 * Holds a dark-mode flag that a test flips. setDark() stores it before calling onChange, which it
 * does only after startWatching().
 */
#pragma once
#include "platform/AppearanceSource.h"

namespace dorvali {

class FakeAppearanceSource final : public AppearanceSource {
public:
    bool isDarkMode() override { return dark; }
    void startWatching() override { watching = true; }
    void setDark(bool d)
    {
        dark = d;
        if (watching && onChange)
            onChange();
    }

    bool dark = false;
    bool watching = false;
};

} // namespace dorvali
