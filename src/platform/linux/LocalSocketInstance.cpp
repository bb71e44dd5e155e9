#include "platform/linux/LocalSocketInstance.h"
#include "platform/linux/XdgConfigHome.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace dorvali {

namespace {

QString runtimeDirectory()
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir(xdg).exists())
        return xdg;
    // Qt picks (and creates) a private per-user directory when the variable is missing.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// Whether `path` exists and belongs to this user (the link itself, not its target).
bool ownedByUs(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == ::getuid();
}

// Whether the socket's path in `dir` fits the address of a local socket (its
// bytes and a terminating zero): a deeper folder could hold the lock but never
// the socket, and a later start could then never reach the first.
bool socketFits(const QString &dir)
{
    return QFile::encodeName(dir + QStringLiteral("/dorvali.sock")).size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

} // namespace

LocalSocketInstance::LocalSocketInstance(const QString &directory, const QString &fallback,
                                         const QString &shortFallback)
    : dir_(directory.isEmpty() ? runtimeDirectory() : directory),
      fallback_(fallback.isEmpty() ? xdgCacheHome() + QStringLiteral("/dorvali") : fallback),
      shortFallback_(shortFallback.isEmpty() ? QStringLiteral("/tmp/dorvali-%1").arg(::getuid()) : shortFallback)
{
}

LocalSocketInstance::~LocalSocketInstance()
{
    if (server_)
        server_->close();
}

bool LocalSocketInstance::claim(const QByteArray &message)
{
    const QString first = dir_;
    for (const QString &dir : {first, fallback_, shortFallback_}) {
        if (dir.isEmpty() || !socketFits(dir))
            continue;
        switch (claimIn(dir, message)) {
        case Outcome::claimed:
            return true;
        case Outcome::heldByUs:
            return false;
        case Outcome::unusable:
            break;
        }
    }
    // No lock can be made anywhere: run rather than claim that another
    // Dorvali is running.
    dir_ = first;
    return true;
}

LocalSocketInstance::Outcome LocalSocketInstance::claimIn(const QString &dir, const QByteArray &message)
{
    if (!makePrivatePath(dir) || !ownedByUs(dir))
        return Outcome::unusable;
    const QString lockPath = dir + QStringLiteral("/dorvali.lock");
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0); // only a dead owner makes the lock stale
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError || !ownedByUs(lockPath))
            return Outcome::unusable; // cannot be made here, or another user's
        // Another Dorvali of ours holds the lock: hand it the message, over
        // a socket of ours only.
        dir_ = dir;
        reached_ = false;
        if (ownedByUs(socketPath())) {
            QLocalSocket socket;
            socket.connectToServer(socketPath());
            if (socket.waitForConnected(1000)) {
                socket.write(message + '\n');
                reached_ = socket.waitForBytesWritten(1000) || socket.bytesToWrite() == 0;
                socket.disconnectFromServer();
            }
        }
        return Outcome::heldByUs;
    }
    // Which hours someone types is their own business.
    QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    lock_ = std::move(lock);
    dir_ = dir;
    listen();
    return Outcome::claimed;
}

void LocalSocketInstance::listen()
{
    // We own the lock, so any socket left behind belongs to a dead instance.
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
