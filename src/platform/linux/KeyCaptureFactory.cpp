#include "platform/linux/KeyCaptureFactory.h"
#include "platform/linux/EvdevKeySource.h"
#include "platform/linux/Xi2KeySource.h"

namespace dorvali {

KeyBackend chooseKeyBackend(const QString &sessionType, const QString &waylandDisplay, const QString &x11Display)
{
    return keyBackendFor(displaySessionFor(sessionType, waylandDisplay, x11Display));
}

KeyBackend keyBackendFor(DisplaySession session)
{
    return session == DisplaySession::x11 ? KeyBackend::xinput2 : KeyBackend::evdev;
}

KeyCapture createKeyCapture()
{
    return createKeyCapture(keyBackendFor(currentDisplaySession()));
}

KeyCapture createKeyCapture(KeyBackend backend)
{
    KeyCapture capture;
    capture.backend = backend;
    if (backend == KeyBackend::xinput2) {
        auto source = std::make_unique<Xi2KeySource>();
        capture.permission = std::make_unique<Xi2Permission>(source.get());
        capture.source = std::move(source);
    } else {
        auto source = std::make_unique<EvdevKeySource>();
        capture.permission = std::make_unique<EvdevPermission>(source.get());
        capture.source = std::move(source);
    }
    return capture;
}

} // namespace dorvali
