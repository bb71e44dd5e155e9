#pragma once
#include <QLocale>
#include <functional>

namespace dorvali {

class AppearanceSource;
class AudioDevice;
class FrontAppSource;
class InputPermission;
class KeyEventSource;
class PointerSource;
class PowerSource;
class SleepSource;
class Clock;
class LogSink;
class LoginItem;
class PreferencesStore;
class Random;

// The services the application model is given at construction. The program
// fills them with the Linux implementations, tests with fakes. The pointers
// marked "required" must be set; the others may stay null (that part of the
// model then does nothing: no sound engine without an audio device, no
// launch at login without a login item).
struct AppServices {
    Clock *clock = nullptr;                 // required: wall and monotonic time
    LogSink *log = nullptr;                 // required
    Random *random = nullptr;               // required
    PreferencesStore *preferences = nullptr; // required: preferences and statistics
    LoginItem *loginItem = nullptr;
    AudioDevice *audio = nullptr;           // output of the sound engine
    QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates); // numbers as "2,000"
    // Probes: the dark appearance and a microphone in use; false when unset.
    std::function<bool()> isDarkMode;
    std::function<bool()> isMicrophoneInUse;

    // ---- live core: key capture, system events, workspace and pointer ----
    // Key capture: the session's key stream and its permission. Without
    // both no key monitor is made and no key is ever handled.
    KeyEventSource *keys = nullptr;
    InputPermission *permission = nullptr;
    // Charger, sleep and wake; without both there are no system events.
    PowerSource *power = nullptr;
    SleepSource *sleep = nullptr;
    // The pointer anywhere on the desktop (gaze and shake), the frontmost
    // application (per-application rules) and the appearance's change notice.
    PointerSource *pointer = nullptr;
    FrontAppSource *frontApps = nullptr;
    AppearanceSource *appearance = nullptr;
};

} // namespace dorvali
