#include "platform/linux/X11HotkeyRegistry.h"

#include "platform/linux/LinuxKeyCodes.h"

#include <QSocketNotifier>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace dorvali {

namespace {

// Set by the error handler while a grab is checked.
int g_grabError = 0;

int recordGrabError(Display *, XErrorEvent *e)
{
    g_grabError = e->error_code;
    return 0;
}

} // namespace

X11HotkeyRegistry::X11HotkeyRegistry(PreferencesStore &store, LogSink *log,
                                     const QByteArray &display)
    : HotkeyRegistry(store, log)
{
    display_ = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    if (!display_) {
        this->log(QStringLiteral("Dorvali: no X display, global shortcuts are off"));
        return;
    }
    root_ = DefaultRootWindow(display_);
    // Held keys must not send a release for every repeat.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    numLockMask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
    if (numLockMask_ == 0)
        numLockMask_ = Mod2Mask;
    XSelectInput(display_, root_, KeyPressMask | KeyReleaseMask);
    XFlush(display_);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_),
                                                  QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
}

X11HotkeyRegistry::~X11HotkeyRegistry()
{
    notifier_.reset();
    if (display_) {
        for (const HotkeyCombo &c : std::as_const(grabbed_)) {
            const int evdev = evdevFromKeyCode(c.keyCode);
            if (evdev >= 0)
                XUngrabKey(display_, evdev + x11KeycodeOffset, AnyModifier, root_);
        }
        XCloseDisplay(display_);
    }
}

unsigned X11HotkeyRegistry::xModifiers(int bits) const
{
    unsigned m = 0;
    if (bits & HotkeyCombo::commandBit)
        m |= Mod4Mask;
    if (bits & HotkeyCombo::shiftBit)
        m |= ShiftMask;
    if (bits & HotkeyCombo::optionBit)
        m |= Mod1Mask;
    if (bits & HotkeyCombo::controlBit)
        m |= ControlMask;
    return m;
}

int X11HotkeyRegistry::fromXModifiers(unsigned state) const
{
    int bits = 0;
    if (state & Mod4Mask)
        bits |= HotkeyCombo::commandBit;
    if (state & ShiftMask)
        bits |= HotkeyCombo::shiftBit;
    if (state & Mod1Mask)
        bits |= HotkeyCombo::optionBit;
    if (state & ControlMask)
        bits |= HotkeyCombo::controlBit;
    return bits;
}

bool X11HotkeyRegistry::grab(const HotkeyCombo &combo)
{
    if (!display_)
        return false;
    const int evdev = evdevFromKeyCode(combo.keyCode);
    if (evdev < 0)
        return false;
    const int keycode = evdev + x11KeycodeOffset;
    const unsigned mods = xModifiers(combo.modifiers);
    const unsigned variants[] = {0, LockMask, numLockMask_, LockMask | numLockMask_};

    XSync(display_, False);
    g_grabError = 0;
    auto previous = XSetErrorHandler(recordGrabError);
    for (unsigned v : variants)
        XGrabKey(display_, keycode, mods | v, root_, True, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    // The round trip may have read key events off the connection along with
    // its reply: the socket notifier will not announce those, so read them
    // once control is back in the event loop.
    if (XEventsQueued(display_, QueuedAlready) > 0)
        QTimer::singleShot(0, this, [this] { readEvents(); });

    if (g_grabError != 0) {
        // Partly taken (some variants may have succeeded): give all of it back.
        for (unsigned v : variants)
            XUngrabKey(display_, keycode, mods | v, root_);
        XFlush(display_);
        return false;
    }
    grabbed_.append(combo);
    return true;
}

void X11HotkeyRegistry::ungrab(const HotkeyCombo &combo)
{
    if (!display_)
        return;
    grabbed_.removeOne(combo);
    const int evdev = evdevFromKeyCode(combo.keyCode);
    if (evdev < 0)
        return;
    const int keycode = evdev + x11KeycodeOffset;
    const unsigned mods = xModifiers(combo.modifiers);
    for (unsigned v : {0u, unsigned(LockMask), numLockMask_, LockMask | numLockMask_})
        XUngrabKey(display_, keycode, mods | v, root_);
    XFlush(display_);
    pending_.remove(keycode);
}

void X11HotkeyRegistry::readEvents()
{
    QList<HotkeyCombo> released;
    while (XPending(display_) > 0) {
        XEvent ev;
        XNextEvent(display_, &ev);
        if (ev.type == KeyPress) {
            const int keycode = int(ev.xkey.keycode);
            const HotkeyCombo pressed{keyCodeFromEvdev(keycode - x11KeycodeOffset),
                                      fromXModifiers(ev.xkey.state)};
            if (grabbed_.contains(pressed))
                pending_.insert(keycode, pressed);
        } else if (ev.type == KeyRelease) {
            // The modifiers may already be up: the key alone ends the shortcut.
            auto it = pending_.find(int(ev.xkey.keycode));
            if (it != pending_.end()) {
                released.append(*it);
                pending_.erase(it);
            }
        }
    }
    for (const HotkeyCombo &c : released)
        comboReleased(c);
}

} // namespace dorvali
