#include "platform/linux/LinuxDesktopServices.h"
#include "platform/linux/LogindSleepSource.h"
#include "platform/linux/PortalAppearanceSource.h"
#include "platform/linux/PulseMicrophoneProbe.h"
#include "platform/linux/SysfsPowerSource.h"
#include "platform/linux/X11FrontAppSource.h"
#include "platform/linux/X11PointerSource.h"

namespace dorvali {

LinuxDesktopServices createLinuxDesktopServices()
{
    LinuxDesktopServices s;
    s.keys = createKeyCapture();
    s.power = std::make_unique<SysfsPowerSource>();
    s.sleep = std::make_unique<LogindSleepSource>();
    s.appearance = std::make_unique<PortalAppearanceSource>();
    s.microphone = std::make_unique<PulseMicrophoneProbe>();
    // The active window and the pointer of other programs are only known on X11.
    if (s.keys.backend == KeyBackend::xinput2) {
        s.frontApps = std::make_unique<X11FrontAppSource>();
        s.pointer = std::make_unique<X11PointerSource>();
    } else {
        s.frontApps = std::make_unique<NoFrontAppSource>();
        s.pointer = std::make_unique<NoPointerSource>();
    }
    return s;
}

} // namespace dorvali
