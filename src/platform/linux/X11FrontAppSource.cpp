#include "platform/linux/X11FrontAppSource.h"
#include "platform/linux/X11WindowHints.h"
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dorvali {

namespace {

int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// Windows vanish at any time: errors about them are expected and ignored while
// this lives (the default handler would end the program).
class ErrorTrap {
public:
    explicit ErrorTrap(Display *dpy) : dpy_(dpy), previous_(XSetErrorHandler(ignoreXError)) {}
    ~ErrorTrap()
    {
        XSync(dpy_, False);
        XSetErrorHandler(previous_);
    }

private:
    Display *dpy_;
    XErrorHandler previous_;
};

} // namespace

X11FrontAppSource::X11FrontAppSource(QByteArray display, DesktopEntryIndex index)
    : displayName_(std::move(display)), index_(std::move(index))
{
}

X11FrontAppSource::~X11FrontAppSource()
{
    notifier_.reset();
    if (display_)
        XCloseDisplay(static_cast<Display *>(display_));
}

bool X11FrontAppSource::open()
{
    if (display_)
        return true;
    Display *dpy = XOpenDisplay(displayName_.isEmpty() ? nullptr : displayName_.constData());
    if (!dpy)
        return false;
    display_ = dpy;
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
    auto *dpy = static_cast<Display *>(display_);
    XSelectInput(dpy, DefaultRootWindow(dpy), PropertyChangeMask);
    XFlush(dpy);
    watching_ = true;
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(dpy), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
    refreshActive(false);
    return true;
}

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

unsigned long X11FrontAppSource::activeWindow()
{
    auto *dpy = static_cast<Display *>(display_);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window active = 0;
    // Window managers store a WINDOW; some tools a CARDINAL: any 32-bit value serves.
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), atomActive_, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success
        && data) {
        if (format == 32 && count == 1)
            active = *reinterpret_cast<Window *>(data);
        XFree(data);
    }
    return active;
}

void X11FrontAppSource::refreshActive(bool notify)
{
    auto *dpy = static_cast<Display *>(display_);
    std::optional<FrontApp> app;
    {
        ErrorTrap trap(dpy);
        const Window active = activeWindow();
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
    refreshFullScreen(notify);
}

void X11FrontAppSource::refreshFullScreen(bool notify)
{
    auto *dpy = static_cast<Display *>(display_);
    bool full = false;
    if (window_) {
        ErrorTrap trap(dpy);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(dpy, window_, atomState_, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success
            && data) {
            const auto *atoms = reinterpret_cast<const Atom *>(data);
            for (unsigned long i = 0; type == XA_ATOM && format == 32 && i < count; ++i)
                full = full || atoms[i] == atomFullScreen_;
            XFree(data);
        }
    }
    const bool changed = full != fullScreen_;
    fullScreen_ = full;
    if (changed && notify && onFullScreenChanged)
        onFullScreenChanged(full);
}

void X11FrontAppSource::readEvents()
{
    auto *dpy = static_cast<Display *>(display_);
    // Refreshing talks to the server, which may queue further events: go on
    // until the queue is empty, or they would wait for the next wake-up.
    do {
        bool active = false, state = false;
        while (XPending(dpy) > 0) {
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
        if (active)
            refreshActive(true);
        else if (state)
            refreshFullScreen(true);
    } while (XQLength(dpy) > 0);
}

} // namespace dorvali
