#include "XTestKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace dorvali::test {

static Display *dpy(void *p) { return static_cast<Display *>(p); }

XTestKeys::XTestKeys(const QString &display)
{
    Display *d = XOpenDisplay(display.toUtf8().constData());
    if (!d)
        return;
    int ev, err, major, minor;
    if (!XTestQueryExtension(d, &ev, &err, &major, &minor)) {
        XCloseDisplay(d);
        return;
    }
    display_ = d;
}

XTestKeys::~XTestKeys()
{
    if (display_)
        XCloseDisplay(dpy(display_));
}

unsigned XTestKeys::keycode(const QString &key)
{
    const KeySym sym = XStringToKeysym(key.toLatin1().constData());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(dpy(display_), sym);
}

void XTestKeys::press(const QString &key)
{
    if (display_)
        XTestFakeKeyEvent(dpy(display_), keycode(key), True, CurrentTime);
}

void XTestKeys::release(const QString &key)
{
    if (display_)
        XTestFakeKeyEvent(dpy(display_), keycode(key), False, CurrentTime);
}

void XTestKeys::flush()
{
    if (display_)
        XFlush(dpy(display_));
}

void XTestKeys::sync()
{
    if (display_)
        XSync(dpy(display_), False);
}

void XTestKeys::tap(const QString &key)
{
    press(key);
    release(key);
    sync();
}

} // namespace dorvali::test
