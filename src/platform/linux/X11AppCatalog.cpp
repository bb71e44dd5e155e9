#include "platform/linux/X11AppCatalog.h"
#include "platform/LogCategories.h"

#include "platform/linux/X11Properties.h"
#include "platform/linux/X11WindowHints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace dorvali {

namespace {

int ignoreXError(Display *, XErrorEvent *e)
{
    qCDebug(lcX11) << "X error ignored while listing windows: code" << int(e->error_code)
                   << "request" << int(e->request_code) << "resource" << Qt::hex << e->resourceid;
    return 0;
}

} // namespace

X11AppCatalog::X11AppCatalog(QByteArray display, DesktopEntryIndex index)
    : displayName_(std::move(display)), index_(std::move(index))
{
}

X11AppCatalog::~X11AppCatalog()
{
    if (display_)
        XCloseDisplay(display_);
}

bool X11AppCatalog::open()
{
    if (!display_)
        display_ = XOpenDisplay(displayName_.isEmpty() ? nullptr : displayName_.constData());
    return display_ != nullptr;
}

std::optional<InstalledApp> X11AppCatalog::installedApp(const QString &id)
{
    return index_.installedApp(id);
}

QList<RunningWindow> X11AppCatalog::runningWindows()
{
    QList<RunningWindow> out;
    if (!open())
        return out;
    Display *dpy = display_;
    // Windows vanish at any time: their errors are expected.
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    const Atom clientList = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
    const QList<Window> windows = longListProperty(dpy, DefaultRootWindow(dpy), clientList, XA_WINDOW, 4096);
    for (Window w : std::as_const(windows)) {
        RunningWindow entry;
        entry.normal = isNormalWindow(dpy, w);
        if (const auto app = index_.appForWindow(readWindowHints(dpy, w))) {
            entry.id = app->bundleId;
            entry.name = app->name;
        }
        out << entry;
    }
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return out;
}

} // namespace dorvali
