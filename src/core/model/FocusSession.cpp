#include "core/model/FocusSession.h"

namespace dorvali {

QString FocusSession::remainingText(const QDateTime &now) const
{
    qint64 ms = now.msecsTo(endsAt);
    if (ms < 0)
        ms = 0;
    const qint64 seconds = (ms + 999) / 1000;
    return QString::asprintf("%lld:%02lld", (long long)(seconds / 60), (long long)(seconds % 60));
}

} // namespace dorvali
