#include "platform/linux/ToolkitEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

namespace dorvali {

void prepareToolkitEnvironment()
{
    // Without any display the program still plays sounds: no windows then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Window contents go to the X server inside the requests, not through
    // shared memory. With shared memory, the toolkit waits on a round trip to
    // the server before each repaint of a region it sent the frame before,
    // so that the server is done reading it: for Zub's small frames, many a
    // second while it moves, that wait costs more than sending the pixels.
    // A user's own choice of the toolkit setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

} // namespace dorvali
