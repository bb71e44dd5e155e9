#pragma once
#include "platform/SleepSource.h"
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace dorvali {

// Sleep and wake from logind's PrepareForSleep signal on the system bus. While
// awake it holds a "delay" sleep inhibitor, so the system waits (briefly) for
// the will-sleep handler to finish before sleeping; the inhibitor is released
// right after the handler ran and taken again after waking. Without a bus or
// logind nothing is reported and nothing is logged.
class LogindSleepSource final : public QObject, public SleepSource {
    Q_OBJECT
public:
    explicit LogindSleepSource(QDBusConnection bus = QDBusConnection::systemBus(),
                               QString service = QStringLiteral("org.freedesktop.login1"));
    void start() override;
    bool holdsInhibitor() const { return inhibitor_.isValid(); }

private Q_SLOTS:
    void prepareForSleep(bool goingToSleep);

private:
    void takeInhibitor();

    QDBusConnection bus_;
    QString service_;
    QDBusUnixFileDescriptor inhibitor_;
    bool started_ = false;
    bool asleep_ = false;
};

} // namespace dorvali
