#pragma once
#include "platform/HotkeyRegistry.h"

#include <QList>

namespace dorvali {

// Records grabs; tests release combinations by hand and can refuse some.
class FakeHotkeyRegistry final : public HotkeyRegistry {
public:
    using HotkeyRegistry::HotkeyRegistry;
    QList<HotkeyCombo> held;    // what is grabbed now
    QList<HotkeyCombo> refused; // combinations "another program" holds
    void release(const HotkeyCombo &combo) { comboReleased(combo); }

protected:
    bool grab(const HotkeyCombo &combo) override
    {
        if (refused.contains(combo))
            return false;
        held.append(combo);
        return true;
    }
    void ungrab(const HotkeyCombo &combo) override { held.removeOne(combo); }
};

} // namespace dorvali
