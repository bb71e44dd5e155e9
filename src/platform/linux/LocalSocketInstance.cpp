#include "platform/linux/LocalSocketInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace dorvali {

static QString runtimeDirectory()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir(xdg).exists())
        return xdg;
    // Qt picks (and creates) a private per-user directory when the variable is missing.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

LocalSocketInstance::LocalSocketInstance(const QString &directory)
    : dir_(directory.isEmpty() ? runtimeDirectory() : directory)
{
}

LocalSocketInstance::~LocalSocketInstance()
{
    if (server_)
        server_->close();
}

bool LocalSocketInstance::claim(const QByteArray &message)
{
    QDir().mkpath(dir_);
    lock_ = std::make_unique<QLockFile>(dir_ + QStringLiteral("/dorvali.lock"));
    lock_->setStaleLockTime(0); // only a dead owner makes the lock stale
    if (!lock_->tryLock(0) && lock_->error() == QLockFile::LockFailedError) {
        // Another Dorvali holds the lock: hand it the message.
        lock_.reset();
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(1000)) {
            socket.write(message + '\n');
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return false;
    }
    // We own the lock (or it cannot be made at all, e.g. the runtime folder is
    // missing: then run rather than claim that another Dorvali is running), so
    // any socket left behind belongs to a dead instance.
    QLocalServer::removeServer(socketPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(socketPath())) {
        QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
            while (QLocalSocket *client = server_->nextPendingConnection()) {
                QObject::connect(client, &QLocalSocket::readyRead, client,
                                 [this, client] { readClient(client); });
                QObject::connect(client, &QLocalSocket::disconnected, client,
                                 &QObject::deleteLater);
                readClient(client);
            }
        });
    }
    return true;
}

void LocalSocketInstance::readClient(QLocalSocket *client)
{
    // Messages are short lines; anything longer is cut off, never buffered without end.
    while (client->canReadLine()) {
        QByteArray line = client->readLine(1024).trimmed();
        if (onMessage)
            onMessage(line);
    }
    if (client->bytesAvailable() > 1024)
        client->abort();
}

} // namespace dorvali
