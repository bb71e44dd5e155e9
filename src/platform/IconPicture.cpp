#include "platform/IconPicture.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QImageReader>

namespace dorvali {

QImage readIconPicture(const QString &path, const QSize &box, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (box.isEmpty()) {
        *error = QStringLiteral("nothing to draw into");
        return {};
    }
    std::optional<QByteArray> bytes = readRegularFile(path, IconPictureLimits::maxFileSize, error);
    if (!bytes)
        return {};
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Only the header is read here.
    const QSize full = reader.size();
    if (full.isEmpty()) {
        *error = reader.canRead() ? QStringLiteral("no size in its header") : reader.errorString();
        return {};
    }
    if (qint64(full.width()) * full.height() > IconPictureLimits::maxPixels) {
        *error = QStringLiteral("%1 × %2 pixels, more than an icon may have").arg(full.width()).arg(full.height());
        return {};
    }
    reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull())
        *error = reader.errorString();
    return picture;
}

} // namespace dorvali
