#include "platform/linux/LinuxServices.h"

#include "platform/linux/JsonPreferencesStore.h"
#include "platform/linux/LogindSleepSource.h"
#include "platform/linux/PortalAppearanceSource.h"
#include "platform/linux/PulseMicrophoneProbe.h"
#include "platform/linux/LinuxAudioDevice.h"
#include "platform/linux/SysfsPowerSource.h"
#include "platform/linux/SyslogSink.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemRandom.h"
#include "platform/linux/X11FrontAppSource.h"
#include "platform/linux/X11PointerSource.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "platform/PointerSource.h"

namespace dorvali {

LinuxServices::LinuxServices(bool holdsInstanceLock)
    : clock_(std::make_unique<SystemClock>()),
      log_(std::make_unique<SyslogSink>()),
      random_(std::make_unique<SystemRandom>()),
      preferences_(std::make_unique<JsonPreferencesStore>(
          *log_, *clock_, JsonPreferencesStore::defaultPath(),
          holdsInstanceLock ? JsonPreferencesStore::LeftoverSaves::remove
                            : JsonPreferencesStore::LeftoverSaves::keep)),
      loginItem_(std::make_unique<XdgAutostartLoginItem>()),
      audio_(std::make_unique<LinuxAudioDevice>()),
      session_(currentDisplaySession()),
      keys_(createKeyCapture(keyBackendFor(session_))),
      power_(std::make_unique<SysfsPowerSource>()),
      sleep_(std::make_unique<LogindSleepSource>()),
      appearance_(std::make_unique<PortalAppearanceSource>()),
      microphone_(std::make_unique<PulseMicrophoneProbe>())
{
    // The frontmost application and the global pointer are known only on
    // X11; under evdev (Wayland, consoles) per-application rules never apply
    // and the buddy does not follow the pointer.
    if (session_ == DisplaySession::x11) {
        frontApps_ = std::make_unique<X11FrontAppSource>();
        pointer_ = std::make_unique<X11PointerSource>();
    } else {
        frontApps_ = std::make_unique<NoFrontAppSource>();
    }
}

LinuxServices::~LinuxServices() = default;

LogSink &LinuxServices::log() const { return *log_; }

void LinuxServices::flushPreferences() { preferences_->flush(); }

AppServices LinuxServices::services() const
{
    AppServices s;
    s.clock = clock_.get();
    s.log = log_.get();
    s.random = random_.get();
    s.preferences = preferences_.get();
    s.loginItem = loginItem_.get();
    s.audio = audio_.get();
    s.locale = QLocale::system();
    AppearanceSource *appearance = appearance_.get();
    MicrophoneProbe *microphone = microphone_.get();
    s.isDarkMode = [appearance] { return appearance->isDarkMode(); };
    s.isMicrophoneInUse = [microphone] { return microphone->isMicrophoneInUse(); };
    s.keys = keys_.source.get();
    s.permission = keys_.permission.get();
    s.power = power_.get();
    s.sleep = sleep_.get();
    s.pointer = pointer_.get();
    s.frontApps = frontApps_.get();
    s.appearance = appearance;
    return s;
}

} // namespace dorvali
