#include "platform/linux/DisplaySession.h"
#include "platform/linux/X11Connection.h"

namespace dorvali {

DisplaySession displaySessionFor(const QString &sessionType, const QString &waylandDisplay,
                                 const QString &x11Display)
{
    if (sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 || !waylandDisplay.isEmpty()
        || x11Display.isEmpty())
        return DisplaySession::other;
    return DisplaySession::x11;
}

DisplaySession currentDisplaySession()
{
    const DisplaySession session = displaySessionFor(
        qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"),
        qEnvironmentVariable("DISPLAY"));
    if (session == DisplaySession::x11 && !X11Connection::hasXInput22())
        return DisplaySession::other;
    return session;
}

} // namespace dorvali
