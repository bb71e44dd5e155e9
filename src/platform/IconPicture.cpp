#include "platform/IconPicture.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QImageReader>

namespace dorvali {

namespace {

// Whether Qt's reader of `format` decodes the picture straight at a scaled
// size, without holding it whole: SVG is drawn at that size; Qt's PNG
// reader scales row by row only what it decodes into 32-bit pixels and only
// when the file is not interlaced (the rest it decodes whole, then scales).
bool scalesWhileReading(const QByteArray &format, QImage::Format decoded, const QByteArray &bytes)
{
    if (format == "svg" || format == "svgz")
        return true;
    if (format != "png" || (decoded != QImage::Format_RGB32 && decoded != QImage::Format_ARGB32))
        return false;
    // The header chunk comes first, after the 8-byte signature: its length,
    // "IHDR", width, height, bit depth, colour type, compression, filter,
    // and at byte 28 the interlace method (0: none).
    return bytes.size() > 28 && bytes.mid(12, 4) == "IHDR" && bytes.at(28) == 0;
}

} // namespace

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
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (!IconPictureLimits::formats().contains(format)) {
        *error = format.isEmpty() ? reader.errorString()
                                  : QStringLiteral("a picture in %1, not a format icons come in").arg(
                                        QString::fromLatin1(format));
        return {};
    }
    // Only the header is read here.
    const QSize full = reader.size();
    if (full.isEmpty()) {
        *error = reader.canRead() ? QStringLiteral("no size in its header") : reader.errorString();
        return {};
    }
    const qint64 pixels = qint64(full.width()) * full.height();
    const bool whole = !scalesWhileReading(format, reader.imageFormat(), *bytes);
    if (pixels > (whole ? IconPictureLimits::maxWholePixels : IconPictureLimits::maxPixels)) {
        *error = QStringLiteral("%1 × %2 pixels, more than an icon may have%3")
                     .arg(full.width())
                     .arg(full.height())
                     .arg(whole ? QStringLiteral(" when it is decoded whole") : QString());
        return {};
    }
    reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull())
        *error = reader.errorString();
    return picture;
}

} // namespace dorvali
