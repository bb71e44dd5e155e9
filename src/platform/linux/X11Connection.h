#pragma once
#include <QByteArray>
#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;
struct _XDisplay; // Xlib's Display, without Xlib's macros

namespace dorvali {

// One connection of our own to the X server, with what every X source needs:
// opening, the XInput version, X errors trapped around requests, and what
// happens when the server goes away.
//
// Server loss: Xlib's default would end the process inside whatever call
// noticed it, before anything is saved. Instead the connection is marked lost
// (its reader stops, later requests fail quietly) and the application is
// asked to quit through its event loop with exit code 1, as Xlib would have
// ended it, so the ordinary way out (saving the statistics) runs.
//
// Main thread only.
class X11Connection {
public:
    // `display` empty: $DISPLAY. isOpen() tells whether it opened.
    explicit X11Connection(const QByteArray &display = {});
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    bool isOpen() const { return display_ != nullptr; }
    // Xlib's Display*, null when the display did not open.
    _XDisplay *display() const { return display_; }
    unsigned long rootWindow() const;
    // True once the server went away.
    bool isLost() const { return lost_; }

    // The XInput major opcode when the server has XInput 2.2 or newer, else
    // -1. The version is announced as 2.2: under 2.0 the server withholds raw
    // events while another client holds a grab (an open menu, a window
    // switcher, a virtual machine), from 2.1 on they arrive whatever grabs
    // are active.
    int xinputOpcode();

    // Calls `read` on the main thread whenever the connection has data.
    void watch(std::function<void()> read);

    // Calls `onLost` (queued to the main thread, once) instead of quitting the
    // application when the server goes away. For tests.
    std::function<void()> onLost;

    // Whether a display opens and has XInput 2.2 (opens and closes a connection).
    static bool hasXInput22(const QByteArray &display = {});

    // Xlib keeps every queue entry it ever needed for later events, so a
    // flood of keys read while the program was busy would hold its peak for
    // the life of the connection. A second after reading, entries beyond
    // this many are given back, and the freed memory to the system.
    static constexpr int keptQueueEntries = 256;
    // Gives back the spare queue entries now; returns how many went.
    int releaseSpareQueue();

private:
    static void exitHandler(_XDisplay *dpy, void *self);
    void lost();

    _XDisplay *display_ = nullptr;
    bool lost_ = false;
    int xiOpcode_ = 0; // 0: not asked yet
    std::function<void()> read_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer settle_;
    // Reads since the last settle, and whether any came since the last pause.
    int readsSinceSettle_ = 0;
    bool burst_ = false;
};

// X errors on one connection trapped while this lives, instead of the default
// handler that ends the process (windows vanish at any time, a key another
// program grabbed is refused). Errors on other connections go to the handler
// that was there before.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(X11Connection &connection);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap &) = delete;
    X11ErrorTrap &operator=(const X11ErrorTrap &) = delete;

    // Waits for the server to answer every request so far; returns the code
    // of the first error seen, 0 when none.
    int error();

    // From the process's error handler: records `code` in the innermost trap
    // of `dpy` (true), else gives the handler from before the first trap.
    static bool record(_XDisplay *dpy, int code, void **previous);

private:
    _XDisplay *display_;
    int error_ = 0;
    X11ErrorTrap *outer_;
    void *previous_; // the XErrorHandler before this trap
};

} // namespace dorvali
