#pragma once
#include <QDBusConnection>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <functional>

namespace dorvali::test {

// A private message bus (dbus-daemon) for one test; stopped with the object.
class PrivateBus {
public:
    PrivateBus()
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000))
            return;
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(3000))
                daemon_.kill();
            daemon_.waitForFinished(1000);
        }
    }
    bool ok() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    // A client connection of the test's main thread.
    QDBusConnection connect(const QString &name) const { return QDBusConnection::connectToBus(address_, name); }

private:
    QProcess daemon_;
    QString address_;
};

// Runs service objects on a bus in a thread of their own, so the code under
// test may call them synchronously from the main thread.
class BusPeer : public QThread {
public:
    using Setup = std::function<QObject *(QDBusConnection &)>;
    BusPeer(QString address, Setup setup) : address_(std::move(address)), setup_(std::move(setup))
    {
        start();
        ready_.acquire();
    }
    ~BusPeer() override
    {
        quit();
        wait();
    }
    QObject *object() const { return object_; }
    // Runs `f` in the peer's thread (for emitting signals).
    void post(std::function<void()> f) { QMetaObject::invokeMethod(object_, std::move(f), Qt::QueuedConnection); }

protected:
    void run() override
    {
        const QString name = QStringLiteral("peer-%1").arg(quintptr(this));
        {
            QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
            object_ = setup_(bus);
            ready_.release();
            exec();
            delete object_;
        }
        QDBusConnection::disconnectFromBus(name);
    }

private:
    QString address_;
    Setup setup_;
    QObject *object_ = nullptr;
    QSemaphore ready_;
};

} // namespace dorvali::test
