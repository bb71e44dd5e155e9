#include "X11Grabber.h"

#include <X11/Xlib.h>

namespace dorvali::test {

X11Grabber::X11Grabber(const QByteArray &display, What what) : what_(what)
{
    Display *dpy = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    display_ = dpy;
    if (!dpy)
        return;
    const Window root = DefaultRootWindow(dpy);
    if (what == What::keyboard)
        holds_ = XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    else
        holds_ = XGrabPointer(dpy, root, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime)
            == GrabSuccess;
    XSync(dpy, False);
}

X11Grabber::~X11Grabber()
{
    auto *dpy = static_cast<Display *>(display_);
    if (!dpy)
        return;
    if (holds_) {
        if (what_ == What::keyboard)
            XUngrabKeyboard(dpy, CurrentTime);
        else
            XUngrabPointer(dpy, CurrentTime);
    }
    XCloseDisplay(dpy);
}

} // namespace dorvali::test
