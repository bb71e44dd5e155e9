#pragma once

namespace dorvali {

// Whether the program may listen to the keyboard, and how to ask for it.
// The permission is polled once a second, so the checks must be quick.
class InputPermission {
public:
    virtual ~InputPermission() = default;
    // The cheap check: access is known to be granted.
    virtual bool preflight() = 0;
    // The probe: a key listener could be created right now.
    virtual bool probe() = 0;
    // Asks the system for access (may show a prompt; often does nothing).
    virtual void request() = 0;
    // Shows the user how to grant access (a help page or text).
    virtual void openSettings() = 0;
};

} // namespace dorvali
