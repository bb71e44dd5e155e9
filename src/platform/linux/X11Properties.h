#pragma once
#include <QList>

struct _XDisplay;

namespace dorvali {

// A window property of 32-bit items (atoms, windows, cardinals) of the given
// type, at most `maxItems` of them; empty when absent or of another type or
// format. Errors about vanished windows are the caller's to trap.
QList<unsigned long> longListProperty(::_XDisplay *display, unsigned long window, unsigned long property,
                                      unsigned long type, long maxItems);

} // namespace dorvali
