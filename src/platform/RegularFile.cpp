#include "platform/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvali {

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const auto tooLarge = [maxSize] {
        return maxSize >= 1024 * 1024 ? QStringLiteral("larger than %1 MB").arg(maxSize / (1024 * 1024))
                                      : QStringLiteral("larger than %1 bytes").arg(maxSize);
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &st) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        *error = QStringLiteral("not a regular file");
    } else if (st.st_size > maxSize) {
        *error = tooLarge();
    } else {
        // Read to the end, but never past the cap should the file grow meanwhile.
        QByteArray data;
        data.reserve(qsizetype(st.st_size) + 1);
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *error = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            if (n == 0) {
                bytes = std::move(data);
                break;
            }
            data.append(chunk, qsizetype(n));
            if (data.size() > maxSize) {
                *error = tooLarge();
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace dorvali
