#pragma once

class QWidget;

namespace dorvali::test {

// Waits until `window` (already shown) is exposed under a window manager.
// One that has only just started can lose the request to map a window (it
// is left unmapped, unmanaged): the request is made once more. A busy
// machine may take a while to map a managed window.
bool waitUntilExposedUnderWindowManager(QWidget &window);

} // namespace dorvali::test
