#pragma once
#include "platform/AppServices.h"
#include "platform/linux/KeyCaptureFactory.h"

#include <memory>

namespace dorvali {

class AppearanceSource;
class FrontAppSource;
class JsonPreferencesStore;
class LoginItem;
class MicrophoneProbe;
class PointerSource;
class PowerSource;
class LinuxAudioDevice;
class SleepSource;
class SyslogSink;
class SystemClock;
class SystemRandom;

// The Linux implementation of every service the model uses, built for the
// session the program runs in (X11, or Wayland and consoles through evdev).
// Create it on the main thread after the application object; it must outlive
// the model that receives services().
class LinuxServices {
public:
    // `holdsInstanceLock`: this process holds the single-instance lock, so
    // no other Dorvali of the user saves the preferences, and the temporary
    // files that killed saves left are removed. Without the lock they stay:
    // one may be another Dorvali's save in progress.
    explicit LinuxServices(bool holdsInstanceLock);
    ~LinuxServices();
    LinuxServices(const LinuxServices &) = delete;
    LinuxServices &operator=(const LinuxServices &) = delete;

    // The services for the model, pointing into this object.
    AppServices services() const;
    // Decided once, at creation: every X source follows it.
    DisplaySession session() const { return session_; }
    KeyBackend keyBackend() const { return keys_.backend; }
    LogSink &log() const;
    // Writes what the preferences store still holds back now.
    void flushPreferences();

private:
    std::unique_ptr<SystemClock> clock_;
    std::unique_ptr<SyslogSink> log_;
    std::unique_ptr<SystemRandom> random_;
    std::unique_ptr<JsonPreferencesStore> preferences_;
    std::unique_ptr<LoginItem> loginItem_;
    std::unique_ptr<LinuxAudioDevice> audio_;
    DisplaySession session_;
    KeyCapture keys_;
    std::unique_ptr<PowerSource> power_;
    std::unique_ptr<SleepSource> sleep_;
    std::unique_ptr<FrontAppSource> frontApps_;
    std::unique_ptr<AppearanceSource> appearance_;
    std::unique_ptr<MicrophoneProbe> microphone_;
    std::unique_ptr<PointerSource> pointer_;
};

} // namespace dorvali
