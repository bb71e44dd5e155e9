#pragma once
#include "platform/SingleInstance.h"

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <memory>

namespace dorvali {

// A lock file and a local socket in the user's runtime directory. The lock
// decides who is first (a stale lock of a dead process is taken over); the
// socket carries messages from later starts.
class LocalSocketInstance final : public SingleInstance {
public:
    // `directory` empty: the user's runtime directory.
    explicit LocalSocketInstance(const QString &directory = QString());
    ~LocalSocketInstance() override;
    bool claim(const QByteArray &message) override;

    QString socketPath() const { return dir_ + QStringLiteral("/dorvali.sock"); }

private:
    void readClient(class QLocalSocket *client);

    QString dir_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace dorvali
