#include "platform/linux/KeyCaptureFactory.h"
#include "platform/linux/EvdevKeySource.h"
#include "platform/linux/Xi2KeySource.h"

namespace dorvali {

KeyBackend chooseKeyBackend(const QString &sessionType, const QString &waylandDisplay, const QString &x11Display)
{
    if (sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 || !waylandDisplay.isEmpty()
        || x11Display.isEmpty())
        return KeyBackend::evdev;
    return KeyBackend::xinput2;
}

KeyCapture createKeyCapture()
{
    KeyBackend backend = chooseKeyBackend(qEnvironmentVariable("XDG_SESSION_TYPE"),
                                          qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"));
    // A display that cannot be opened (or lacks XInput 2) is no X session for keys.
    if (backend == KeyBackend::xinput2 && !Xi2KeySource::available())
        backend = KeyBackend::evdev;
    return createKeyCapture(backend);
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
