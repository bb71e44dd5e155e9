#include "platform/linux/LogindSleepSource.h"
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace dorvali {

namespace {
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

LogindSleepSource::LogindSleepSource(QDBusConnection bus, QString service)
    : bus_(std::move(bus)), service_(std::move(service))
{
}

void LogindSleepSource::start()
{
    if (started_ || !bus_.isConnected())
        return;
    started_ = true;
    bus_.connect(service_, path, managerInterface, QStringLiteral("PrepareForSleep"), this,
                 SLOT(prepareForSleep(bool)));
    takeInhibitor();
}

void LogindSleepSource::takeInhibitor()
{
    if (inhibitor_.isValid())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service_, path, managerInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Dorvali") << QStringLiteral("Saving typing statistics")
         << QStringLiteral("delay");
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        // A lock that arrives while the machine is already going to sleep is dropped.
        if (reply.isValid() && !asleep_)
            inhibitor_ = reply.value();
    });
}

void LogindSleepSource::prepareForSleep(bool goingToSleep)
{
    if (goingToSleep) {
        if (asleep_)
            return;
        asleep_ = true;
        if (onWillSleep)
            onWillSleep();
        inhibitor_ = QDBusUnixFileDescriptor(); // lets the sleep go ahead
    } else {
        if (!asleep_)
            return;
        asleep_ = false;
        takeInhibitor();
        if (onDidWake)
            onDidWake();
    }
}

} // namespace dorvali
