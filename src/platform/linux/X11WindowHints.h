#pragma once
#include "platform/linux/AppIdentity.h"

struct _XDisplay;

namespace dorvali {

// Reads what a window says about its program: WM_CLASS, the desktop-file
// hints toolkits set, and the launched desktop file of the process behind
// _NET_WM_PID (from its environment; only when GIO_LAUNCHED_DESKTOP_FILE_PID
// names that very process). Errors about vanished windows are the caller's
// to trap.
WindowHints readWindowHints(::_XDisplay *display, unsigned long window);

// Whether a window is an ordinary application window: its _NET_WM_WINDOW_TYPE
// is absent or NORMAL (or DIALOG), and it does not ask to be kept off the task bar.
bool isNormalWindow(::_XDisplay *display, unsigned long window);

// GIO_LAUNCHED_DESKTOP_FILE from an environment block (NUL-separated
// "NAME=value" strings), when GIO_LAUNCHED_DESKTOP_FILE_PID equals pid.
QString launchedDesktopFile(const QByteArray &environ, long pid);

} // namespace dorvali
