/*
 * Takes global shortcuts as passive key grabs on the root window and reports when they are let go.
 * grab() and ungrab() translate a combo to an X keycode and modifier mask, and readEvents()
 * translates back. A press is remembered in pending_ under its keycode, and the release of that
 * key passes the combo to comboReleased(). Without a display x_ stays null, and grabbing and
 * ungrabbing do nothing.
 */
#include "platform/linux/X11HotkeyRegistry.h"

#include "platform/linux/LinuxKeyCodes.h"
#include "platform/linux/X11Connection.h"

#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace dorvali {

X11HotkeyRegistry::X11HotkeyRegistry(PreferencesStore &store, LogSink *log,
                                     const QByteArray &display)
    : HotkeyRegistry(store, log)
{
    auto x = std::make_unique<X11Connection>(display);
    if (!x->isOpen()) {
        this->log(QStringLiteral("Dorvali: no X display, global shortcuts are off"));
        return;
    }
    x_ = std::move(x);
    Display *dpy = x_->display();
    root_ = DefaultRootWindow(dpy);
    // Held keys must not send a release for every repeat.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(dpy, True, &supported);
    // Which modifier bit Num Lock uses depends on the keyboard mapping; Mod2 is the usual one and
    // serves when the mapping names none.
    numLockMask_ = XkbKeysymToModifiers(dpy, XK_Num_Lock);
    if (numLockMask_ == 0)
        numLockMask_ = Mod2Mask;
    XSelectInput(dpy, root_, KeyPressMask | KeyReleaseMask);
    XFlush(dpy);
    x_->watch([this] { readEvents(); });
}

X11HotkeyRegistry::~X11HotkeyRegistry()
{
    if (x_ && !x_->isLost()) {
        Display *dpy = x_->display();
        for (const HotkeyCombo &c : std::as_const(grabbed_)) {
            const int evdev = evdevFromKeyCode(c.keyCode);
            // AnyModifier releases every grab of this client on the key at once, so the lock
            // variants need not be listed.
            if (evdev >= 0)
                XUngrabKey(dpy, evdev + x11KeycodeOffset, AnyModifier, root_);
        }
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

// Lock bits are ignored on purpose: Control and Shift pressed with Num Lock on Mod2 give state 4 +
// 1 + 16 = 21, and still yield just the control and shift bits, equal to the combo that was
// grabbed.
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
    if (!x_ || x_->isLost())
        return false;
    Display *dpy = x_->display();
    const int evdev = evdevFromKeyCode(combo.keyCode);
    if (evdev < 0)
        return false;
    const int keycode = evdev + x11KeycodeOffset;
    const unsigned mods = xModifiers(combo.modifiers);
    // X matches a grab's modifiers exactly, so a shortcut grabbed without the lock bits would stop
    // working while Caps Lock or Num Lock is on. Each combination of the two gets its own grab.
    const unsigned variants[] = {0, LockMask, numLockMask_, LockMask | numLockMask_};

    // Errors of earlier requests arrive before the trap is set, so they are not taken for a
    // refused grab.
    XSync(dpy, False);
    int error = 0;
    {
        X11ErrorTrap trap(*x_);
        for (unsigned v : variants)
            XGrabKey(dpy, keycode, mods | v, root_, True, GrabModeAsync, GrabModeAsync);
        // XGrabKey reports nothing itself; a key held by another client shows up only as an error
        // once the server has answered.
        error = trap.error();
    }
    // The round trip may have read key events off the connection along with
    // its reply: the socket notifier will not announce those, so read them
    // once control is back in the event loop.
    if (XEventsQueued(dpy, QueuedAlready) > 0)
        QTimer::singleShot(0, this, [this] { readEvents(); });

    if (error != 0) {
        // Partly taken (some variants may have succeeded): give all of it back.
        for (unsigned v : variants)
            XUngrabKey(dpy, keycode, mods | v, root_);
        XFlush(dpy);
        return false;
    }
    grabbed_.append(combo);
    return true;
}

void X11HotkeyRegistry::ungrab(const HotkeyCombo &combo)
{
    if (!x_ || x_->isLost())
        return;
    Display *dpy = x_->display();
    // Forgotten first, so a press still on its way no longer matches in readEvents().
    grabbed_.removeOne(combo);
    const int evdev = evdevFromKeyCode(combo.keyCode);
    if (evdev < 0)
        return;
    const int keycode = evdev + x11KeycodeOffset;
    const unsigned mods = xModifiers(combo.modifiers);
    for (unsigned v : {0u, unsigned(LockMask), numLockMask_, LockMask | numLockMask_})
        XUngrabKey(dpy, keycode, mods | v, root_);
    XFlush(dpy);
    // If the key is still down, its release will not be reported.
    pending_.remove(keycode);
}

// Releases are collected first and reported after the queue is empty, so a handler that grabs or
// ungrabs does not change pending_ in the middle of the loop.
void X11HotkeyRegistry::readEvents()
{
    QList<HotkeyCombo> released;
    Display *dpy = x_->display();
    while (!x_->isLost() && XPending(dpy) > 0) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == KeyPress) {
            const int keycode = int(ev.xkey.keycode);
            const HotkeyCombo pressed{keyCodeFromEvdev(keycode - x11KeycodeOffset),
                                      fromXModifiers(ev.xkey.state)};
            // Drops presses that match no current shortcut, such as one queued before its combo
            // was ungrabbed. Repeats of a held key overwrite the same entry, so one release is
            // reported for them all.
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
