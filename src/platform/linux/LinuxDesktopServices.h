#pragma once
#include "platform/AppearanceSource.h"
#include "platform/FrontAppSource.h"
#include "platform/MicrophoneProbe.h"
#include "platform/PointerSource.h"
#include "platform/PowerSource.h"
#include "platform/SleepSource.h"
#include "platform/linux/KeyCaptureFactory.h"
#include <memory>

namespace dorvali {

// The Linux stand-ins of the live core's system services, chosen for this
// session: key capture (XInput2 or evdev), power, sleep and wake, appearance,
// microphone, frontmost application and pointer. The frontmost application
// and the pointer need X11; in Wayland sessions there are none (their sources
// report nothing). Create it on the main thread, after the application object.
struct LinuxDesktopServices {
    KeyCapture keys;
    std::unique_ptr<PowerSource> power;
    std::unique_ptr<SleepSource> sleep;
    std::unique_ptr<AppearanceSource> appearance;
    std::unique_ptr<MicrophoneProbe> microphone;
    std::unique_ptr<FrontAppSource> frontApps;
    std::unique_ptr<PointerSource> pointer;
};

LinuxDesktopServices createLinuxDesktopServices();

} // namespace dorvali
