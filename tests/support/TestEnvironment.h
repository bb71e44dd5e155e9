#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sys/types.h>

namespace dorvali::test {

// A temporary XDG_CONFIG_HOME and XDG_RUNTIME_DIR for one test; the previous
// values come back when it goes.
class TempXdg {
public:
    TempXdg();
    ~TempXdg();
    QString configHome() const { return config_.path(); }
    QString runtimeDir() const { return runtime_.path(); }

private:
    QTemporaryDir config_, runtime_;
    QByteArray oldConfig_, oldRuntime_;
};

// Sets an environment variable for the life of the object (a null value
// removes it); the previous value comes back when it goes.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

// A private Xvfb on a free display number (-displayfd). Sets DISPLAY while it lives.
// ok() is false when Xvfb is not installed or did not start.
class XvfbServer {
public:
    explicit XvfbServer(const QString &screen = QStringLiteral("1280x800x24"));
    ~XvfbServer();
    bool ok() const { return display_ >= 0; }
    QString display() const { return QStringLiteral(":%1").arg(display_); }
    // Ends the server at once (SIGKILL), as a crash would, and reaps it.
    void crash();

private:
    pid_t pid_ = -1;
    int display_ = -1;
    QByteArray oldDisplay_;
};

// A window manager (openbox) on the current DISPLAY, so that windows get
// frames, placement and focus as on a desktop. ok() once it manages the
// screen; false when openbox is not installed or did not start.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    bool ok() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// A program run beside the test (xcompmgr) on the current DISPLAY, given
// 300 ms to settle, and stopped when this goes (or with the test process).
// ok() is false when it is not installed or ended at once.
class Helper {
public:
    Helper(const QString &program, const QStringList &args);
    ~Helper();
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;
    bool ok() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// A private PulseAudio with a 48 kHz null sink named "nullsink", started in its
// own XDG_RUNTIME_DIR (which must be set, e.g. by TempXdg). Sets PULSE_SERVER
// while it lives. ok() is false when it did not come up.
class PrivatePulse {
public:
    PrivatePulse();
    ~PrivatePulse();
    bool ok() const { return ready_; }
    QString server() const { return server_; }
    // Stops the server where it stands (SIGSTOP) and lets it go on (SIGCONT):
    // stopped, it keeps its socket and connections and answers nothing.
    void freeze();
    void thaw();

private:
    pid_t pid_ = -1;
    bool ready_ = false;
    QString server_;
    QByteArray oldServer_;
};

// PipeWire with its PulseAudio server (pipewire-pulse) and session manager
// (wireplumber), as a desktop runs them, started headless in the current
// XDG_RUNTIME_DIR (which must be set, e.g. by TempXdg) with a session bus of
// its own (wireplumber quits without one), and a 48 kHz null sink named
// "nullsink" made the default. Sets PULSE_SERVER (and the session bus) while
// it lives. ok() is false when a part is not installed or did not come up.
class PrivatePipeWire {
public:
    PrivatePipeWire();
    ~PrivatePipeWire();
    PrivatePipeWire(const PrivatePipeWire &) = delete;
    PrivatePipeWire &operator=(const PrivatePipeWire &) = delete;
    bool ok() const { return ready_; }
    QString server() const { return server_; }

private:
    pid_t bus_ = -1, pipewire_ = -1, sessionManager_ = -1, pulse_ = -1;
    bool ready_ = false;
    QString server_;
    QByteArray oldServer_, oldBus_;
};

// A sound server that takes every connection and never says a word: a Unix
// socket in a temporary folder whose connections a thread accepts and keeps
// open. Sets PULSE_SERVER to it while it lives. ok() is false when the
// socket could not be made.
class SilentSoundServer {
public:
    SilentSoundServer();
    ~SilentSoundServer();
    SilentSoundServer(const SilentSoundServer &) = delete;
    SilentSoundServer &operator=(const SilentSoundServer &) = delete;
    bool ok() const { return listener_ >= 0; }
    QString server() const { return server_; }
    // Connections taken so far.
    int connections() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    QTemporaryDir dir_;
    int listener_ = -1;
    QString server_;
    QByteArray oldServer_;
};

// Runs a program with arguments and waits; returns its exit code (-1 on failure).
int runProgram(const QString &program, const QStringList &args, int timeoutMs = 10000,
               QByteArray *output = nullptr);

} // namespace dorvali::test
