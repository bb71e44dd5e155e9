#pragma once
#include "platform/SingleInstance.h"

#include <QLockFile>
#include <QString>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace dorvali {

// A lock file and a local socket in the user's runtime directory. The lock
// decides who is first (a stale lock of a dead process is taken over); the
// socket carries messages from later starts. Where the lock cannot be made
// there (the folder is missing or not writable) or is held by another user
// (a shared or mis-set runtime folder), a private fall-back folder serves,
// so that two starts of one user still meet; so does a short private folder
// under /tmp when neither path is short enough for a socket. Lock and socket of another user
// are never taken for a running Dorvali of ours.
class LocalSocketInstance final : public SingleInstance {
public:
    // `directory` empty: the user's runtime directory. `fallback` empty:
    // "dorvali" in the user's cache folder, made readable by the user only.
    // `shortFallback` empty: "/tmp/dorvali-<uid>", the last choice, short
    // enough for a socket wherever the others lie.
    explicit LocalSocketInstance(const QString &directory = QString(), const QString &fallback = QString(),
                                 const QString &shortFallback = QString());
    ~LocalSocketInstance() override;
    bool claim(const QByteArray &message) override;

    // After a claim() that found another Dorvali: whether its socket took the
    // message.
    bool reached() const { return reached_; }
    // Whether this process holds the lock: false before claim(), and after
    // a claim() that ran on because no lock could be made anywhere (another
    // Dorvali of this user may run then, unseen).
    bool holdsLock() const { return lock_ != nullptr; }

    // The folder the lock was made in (after claim()), else the first choice.
    QString directory() const { return dir_; }
    QString socketPath() const { return dir_ + QStringLiteral("/dorvali.sock"); }

private:
    enum class Outcome { claimed, heldByUs, unusable };
    Outcome claimIn(const QString &dir, const QByteArray &message);
    bool send(const QByteArray &message) const;
    void listen();
    void closeServer();
    void acceptClients();
    // A later start's connection, read line by line as bytes arrive.
    struct Client {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray pending;
    };
    void readClient(Client &client);
    void dropClient(int fd);

    QString dir_;
    QString fallback_;
    QString shortFallback_;
    std::unique_ptr<QLockFile> lock_;
    // The listening socket (a plain local socket: the network module stays
    // out of the process).
    int serverFd_ = -1;
    std::unique_ptr<QSocketNotifier> serverNotifier_;
    std::vector<std::unique_ptr<Client>> clients_;
    bool reached_ = false;
};

} // namespace dorvali
