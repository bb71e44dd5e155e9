#pragma once
#include "core/KeyKind.h"

namespace dorvali {

// One key event as the key monitor reports it: which kind of key, where it lies
// on the keyboard (-0.6 left edge ... +0.6 right edge, 0 outside the five rows),
// whether Caps Lock was on, and the key's position code. The code never leaves
// the key handler: it is not logged or stored.
struct KeyStroke {
    KeyKind kind = KeyKind::key;
    float pan = 0.0f;
    bool capsLock = false;
    int code = 0;

    friend bool operator==(const KeyStroke &, const KeyStroke &) = default;
};

} // namespace dorvali
