#include "platform/linux/LocalSocketInstance.h"
#include "platform/linux/XdgConfigHome.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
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

// The address of the socket at `path`; false when it does not fit.
bool socketAddress(const QString &path, sockaddr_un *address)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= qsizetype(sizeof(address->sun_path)))
        return false;
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

// Messages are short lines; a longer one is cut off, never buffered without end.
constexpr qsizetype kMaxLine = 1024;

} // namespace

LocalSocketInstance::LocalSocketInstance(const QString &directory, const QString &fallback,
                                         const QString &shortFallback)
    : dir_(directory.isEmpty() ? runtimeDirectory() : directory),
      fallback_(fallback.isEmpty() ? xdgCacheHome() + QStringLiteral("/dorvali") : fallback),
      shortFallback_(shortFallback.isEmpty() ? QStringLiteral("/tmp/dorvali-%1").arg(::getuid()) : shortFallback)
{
}

LocalSocketInstance::~LocalSocketInstance() { closeServer(); }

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
        reached_ = ownedByUs(socketPath()) && send(message);
        return Outcome::heldByUs;
    }
    // Which hours someone types is their own business.
    QFile::setPermissions(lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    lock_ = std::move(lock);
    dir_ = dir;
    listen();
    return Outcome::claimed;
}

bool LocalSocketInstance::send(const QByteArray &message) const
{
    sockaddr_un address{};
    if (!socketAddress(socketPath(), &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A running instance answers at once; one that hangs is given a second.
    const timeval second{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &second, sizeof(second));
    bool sent = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0) {
        const QByteArray line = message + '\n';
        qsizetype done = 0;
        while (done < line.size()) {
            const ssize_t n = ::send(fd, line.constData() + done, size_t(line.size() - done), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        sent = done == line.size();
    }
    ::close(fd);
    return sent;
}

void LocalSocketInstance::listen()
{
    // We own the lock, so any socket left behind belongs to a dead instance.
    const QByteArray path = QFile::encodeName(socketPath());
    ::unlink(path.constData());
    sockaddr_un address{};
    if (!socketAddress(socketPath(), &address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0
        || ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    serverFd_ = fd;
    serverNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(serverNotifier_.get(), &QSocketNotifier::activated, serverNotifier_.get(),
                     [this] { acceptClients(); });
}

void LocalSocketInstance::closeServer()
{
    for (const auto &client : clients_)
        ::close(client->fd);
    clients_.clear();
    serverNotifier_.reset();
    if (serverFd_ >= 0) {
        ::close(serverFd_);
        ::unlink(QFile::encodeName(socketPath()).constData());
        serverFd_ = -1;
    }
}

void LocalSocketInstance::acceptClients()
{
    for (;;) {
        const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // none left (or the peer gave up before we took it)
        }
        auto client = std::make_unique<Client>();
        client->fd = fd;
        client->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Client *c = client.get();
        QObject::connect(c->notifier.get(), &QSocketNotifier::activated, c->notifier.get(),
                         [this, c] { readClient(*c); });
        clients_.push_back(std::move(client));
        readClient(*c);
    }
}

void LocalSocketInstance::readClient(Client &client)
{
    bool done = false;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::recv(client.fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            done = true; // the sender closed its end, or the socket failed
            break;
        }
        client.pending.append(buffer, n);
        if (client.pending.size() > 4 * kMaxLine)
            break; // handle what is here before reading on
    }
    qsizetype end;
    while ((end = client.pending.indexOf('\n')) >= 0) {
        const QByteArray line = client.pending.left(std::min(end, kMaxLine)).trimmed();
        client.pending.remove(0, end + 1);
        if (onMessage)
            onMessage(line);
    }
    if (client.pending.size() > kMaxLine)
        done = true;
    if (done)
        dropClient(client.fd);
}

void LocalSocketInstance::dropClient(int fd)
{
    for (auto it = clients_.begin(); it != clients_.end(); ++it) {
        if ((*it)->fd == fd) {
            // The notifier may be the one whose signal is being delivered.
            QSocketNotifier *notifier = (*it)->notifier.release();
            notifier->setEnabled(false);
            notifier->deleteLater();
            ::close(fd);
            clients_.erase(it);
            return;
        }
    }
}

} // namespace dorvali
