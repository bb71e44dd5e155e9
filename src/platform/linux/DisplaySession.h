#pragma once
#include <QString>

namespace dorvali {

// Whether this session is an X11 one for Dorvali's purposes: key capture
// through XInput 2, the frontmost application, the pointer and global
// shortcuts. Wayland sessions (even with XWayland, which only sees keys typed
// into X programs), consoles and sessions without an X display are not.
enum class DisplaySession { x11, other };

// The rule, from the environment's values: XDG_SESSION_TYPE, WAYLAND_DISPLAY
// and DISPLAY.
DisplaySession displaySessionFor(const QString &sessionType, const QString &waylandDisplay,
                                 const QString &x11Display);

// The session this process runs in: the rule above, and an X display that
// does not open or lacks XInput 2.2 counts as none. Opens and closes one
// connection; decide once and pass the answer on.
DisplaySession currentDisplaySession();

} // namespace dorvali
