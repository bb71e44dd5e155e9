/*
 * Hides a window not exposed within five seconds before showing it again, as show() does nothing
 * on a visible widget.
 */
#include "ExposeWindow.h"

#include <QTest>
#include <QWidget>

namespace dorvali::test {

bool waitUntilExposedUnderWindowManager(QWidget &window)
{
    if (QTest::qWaitForWindowExposed(&window, 5000))
        return true;
    window.hide();
    window.show();
    return QTest::qWaitForWindowExposed(&window, 30000);
}

} // namespace dorvali::test
