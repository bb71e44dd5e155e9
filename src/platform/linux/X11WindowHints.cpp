#include "platform/linux/X11WindowHints.h"

#include "platform/linux/X11Properties.h"

#include <QFile>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dorvali {

namespace {

// A property as bytes (8-bit formats) or longs (32-bit formats); empty when absent.
QByteArray textProperty(Display *dpy, Window w, const char *name)
{
    const Atom atom = XInternAtom(dpy, name, True);
    if (atom == None)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QByteArray out;
    if (XGetWindowProperty(dpy, w, atom, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success
        && data) {
        if (format == 8)
            out = QByteArray(reinterpret_cast<const char *>(data), int(count));
        XFree(data);
    }
    // Some writers end the text with a NUL.
    while (out.endsWith('\0'))
        out.chop(1);
    return out;
}

QList<unsigned long> atomProperty(Display *dpy, Window w, const char *name, Atom wantedType)
{
    const Atom atom = XInternAtom(dpy, name, True);
    if (atom == None)
        return {};
    return longListProperty(dpy, w, atom, wantedType, 64);
}

} // namespace

QString launchedDesktopFile(const QByteArray &environ, long pid)
{
    QString file;
    long launchedPid = -1;
    for (const QByteArray &entry : environ.split('\0')) {
        if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE="))
            file = QString::fromUtf8(entry.mid(26));
        else if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
            launchedPid = entry.mid(30).toLong();
    }
    // Children inherit the variable; only the launched process itself counts.
    return launchedPid == pid && pid > 0 ? file : QString();
}

WindowHints readWindowHints(Display *dpy, unsigned long window)
{
    WindowHints hints;
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(dpy, window, &hint)) {
        hints.resName = QString::fromLocal8Bit(hint.res_name ? hint.res_name : "");
        hints.resClass = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    for (const char *name : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE", "_BAMF_DESKTOP_FILE"}) {
        const QByteArray value = textProperty(dpy, window, name);
        if (!value.isEmpty())
            hints.desktopHints << QString::fromUtf8(value);
    }
    const QList<unsigned long> pid = atomProperty(dpy, window, "_NET_WM_PID", XA_CARDINAL);
    if (!pid.isEmpty() && pid.first() > 0) {
        // Our own user's processes only; anything unreadable is simply skipped.
        QFile env(QStringLiteral("/proc/%1/environ").arg(pid.first()));
        if (env.open(QIODevice::ReadOnly))
            hints.launchedDesktopFile = launchedDesktopFile(env.read(256 * 1024), long(pid.first()));
    }
    return hints;
}

bool isNormalWindow(Display *dpy, unsigned long window)
{
    const QList<unsigned long> types = atomProperty(dpy, window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    if (!types.isEmpty()) {
        const Atom normal = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NORMAL", False);
        const Atom dialog = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        // The first type the window knows decides.
        if (types.first() != normal && types.first() != dialog)
            return false;
    }
    const Atom skip = XInternAtom(dpy, "_NET_WM_STATE_SKIP_TASKBAR", False);
    return !atomProperty(dpy, window, "_NET_WM_STATE", XA_ATOM).contains(skip);
}

} // namespace dorvali
