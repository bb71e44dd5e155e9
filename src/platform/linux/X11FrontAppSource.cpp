/*
 * Follows the active window through property changes and caches which application it belongs to
 * and whether it fills the screen. Once watching, readEvents() turns events into refreshes and the
 * getters answer from the cache; before that, each getter reads the server afresh. refreshActive()
 * must run before refreshFullScreen() when the window changes, because the latter looks at
 * window_.
 */
#include "platform/linux/X11FrontAppSource.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11Properties.h"
#include "platform/linux/X11WindowHints.h"
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dorvali {

X11FrontAppSource::X11FrontAppSource(QByteArray display, DesktopEntryIndex index)
    : displayName_(std::move(display)), index_(std::move(index))
{
}

X11FrontAppSource::~X11FrontAppSource() = default;

// Can be called repeatedly: a display that did not open is tried again, but a lost connection is
// kept and answers false from then on.
bool X11FrontAppSource::open()
{
    if (x_)
        return !x_->isLost();
    auto x = std::make_unique<X11Connection>(displayName_);
    if (!x->isOpen())
        return false;
    x_ = std::move(x);
    Display *dpy = x_->display();
    atomActive_ = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    atomState_ = XInternAtom(dpy, "_NET_WM_STATE", False);
    atomFullScreen_ = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
    return true;
}

bool X11FrontAppSource::startWatching()
{
    if (watching_)
        return true;
    if (!open())
        return false;
    Display *dpy = x_->display();
    // Events are selected before the first read, so a change that falls between the two is still
    // reported. watching_ must also be set before refreshActive(), which otherwise would not
    // select events on the active window.
    XSelectInput(dpy, DefaultRootWindow(dpy), PropertyChangeMask);
    XFlush(dpy);
    watching_ = true;
    x_->watch([this] { readEvents(); });
    refreshActive(false);
    return true;
}

// While watching, this returns the last state read, even after the connection is lost.
std::optional<FrontApp> X11FrontAppSource::frontmost()
{
    if (!watching_) {
        if (!open())
            return std::nullopt;
        refreshActive(false);
    }
    return app_;
}

bool X11FrontAppSource::isFullScreen()
{
    if (!watching_) {
        if (!open())
            return false;
        refreshActive(false);
    }
    return fullScreen_;
}

// Returns 0 when the property is missing or has another shape.
unsigned long X11FrontAppSource::activeWindow()
{
    Display *dpy = x_->display();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window active = 0;
    // Window managers store a WINDOW; some tools a CARDINAL: any 32-bit value serves.
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), atomActive_, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success
        && data) {
        // Xlib hands out format 32 items as longs, also where a long has 64 bits, so reading the
        // item as a Window fits.
        if (format == 32 && count == 1)
            active = *reinterpret_cast<Window *>(data);
        XFree(data);
    }
    return active;
}

void X11FrontAppSource::refreshActive(bool notify)
{
    Display *dpy = x_->display();
    std::optional<FrontApp> app;
    {
        // The window may vanish between reading its id and asking about it. The trap's destructor
        // syncs, so late errors still land in it before the scope ends.
        X11ErrorTrap trap(*x_);
        const Window active = activeWindow();
        // Property events are wanted from the active window alone, so the selection moves along
        // with it.
        if (active != window_) {
            if (window_ && watching_)
                XSelectInput(dpy, window_, NoEventMask);
            window_ = active;
            if (window_ && watching_)
                XSelectInput(dpy, window_, PropertyChangeMask);
        }
        if (window_)
            app = index_.appForWindow(readWindowHints(dpy, window_));
    }
    const bool changed = app != app_;
    app_ = app;
    if (changed && notify && onActivated)
        onActivated(app_);
    // Another window can differ in full-screen state even when the application is the same, so
    // this runs whether or not app changed.
    refreshFullScreen(notify);
}

void X11FrontAppSource::refreshFullScreen(bool notify)
{
    Display *dpy = x_->display();
    bool full = false;
    if (window_) {
        X11ErrorTrap trap(*x_);
        full = longListProperty(dpy, window_, atomState_, XA_ATOM, 64).contains(atomFullScreen_);
    }
    const bool changed = full != fullScreen_;
    fullScreen_ = full;
    if (changed && notify && onFullScreenChanged)
        onFullScreenChanged(full);
}

void X11FrontAppSource::readEvents()
{
    Display *dpy = x_->display();
    // Refreshing talks to the server, which may queue further events: go on
    // until the queue is empty, or they would wait for the next wake-up.
    do {
        // Events only set flags, so a burst of changes costs one refresh that reads the latest
        // state.
        bool active = false, state = false;
        while (!x_->isLost() && XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != PropertyNotify)
                continue;
            if (ev.xproperty.window == DefaultRootWindow(dpy) && ev.xproperty.atom == atomActive_)
                active = true;
            else if (ev.xproperty.window == window_ && ev.xproperty.atom == atomState_)
                state = true;
            else if (ev.xproperty.window == window_ && ev.xproperty.atom == XA_WM_CLASS)
                active = true;
        }
        // refreshActive() checks full-screen too, so a state change seen in the same batch needs
        // no refresh of its own.
        if (active)
            refreshActive(true);
        else if (state)
            refreshFullScreen(true);
    } while (!x_->isLost() && XQLength(dpy) > 0);
}

} // namespace dorvali
