#pragma once
#include "platform/InputPermission.h"
#include "platform/KeyEventSource.h"
#include "platform/linux/DisplaySession.h"
#include <QString>
#include <memory>

namespace dorvali {

enum class KeyBackend { xinput2, evdev };

// X11 sessions listen through XInput2; Wayland sessions (even with XWayland),
// consoles and sessions without an X display read the evdev devices. Only one
// runs at a time, or every key would count twice.
KeyBackend chooseKeyBackend(const QString &sessionType, const QString &waylandDisplay, const QString &x11Display);
KeyBackend keyBackendFor(DisplaySession session);

struct KeyCapture {
    KeyBackend backend = KeyBackend::xinput2;
    std::unique_ptr<KeyEventSource> source;
    std::unique_ptr<InputPermission> permission; // refers to `source`: keep both together
};

// The key source and permission for this session (currentDisplaySession()).
KeyCapture createKeyCapture();
KeyCapture createKeyCapture(KeyBackend backend);

} // namespace dorvali
