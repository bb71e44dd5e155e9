#include "platform/linux/X11Properties.h"

#include <X11/Xlib.h>

namespace dorvali {

QList<unsigned long> longListProperty(Display *dpy, unsigned long window, unsigned long property,
                                      unsigned long wantedType, long maxItems)
{
    QList<unsigned long> out;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy, window, property, 0, maxItems, False, wantedType, &type, &format, &count,
                           &after, &data) == Success
        && data) {
        // Xlib hands 32-bit items over as longs.
        if (format == 32 && type == wantedType)
            for (unsigned long i = 0; i < count; ++i)
                out << reinterpret_cast<const unsigned long *>(data)[i];
        XFree(data);
    }
    return out;
}

} // namespace dorvali
