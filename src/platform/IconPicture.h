#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace dorvali {

// Pictures that other programs name (a desktop entry's icon, a file in an
// icon theme) are decoded at the size they are drawn, never at the size the
// file holds: a file of a few kilobytes can hold 5000 × 5000 pixels, 100 MB
// once decoded.
struct IconPictureLimits {
    // Files beyond this are not read.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;
    // Pictures whose header claims more pixels than this are refused. No
    // icon needs them (themes stop at 512 × 512, the largest application
    // icons are 1024 × 1024), and a decoder that cannot scale while it reads
    // holds the whole picture for a moment: under this cap at most 64 MB.
    static constexpr qint64 maxPixels = 4096LL * 4096;
};

// The picture in `path`, decoded to fit `box` (device pixels) with its
// aspect kept; a smaller picture is scaled up to fill it. Read only from a
// regular file of at most maxFileSize bytes, opened without blocking. A null
// image, with the reason in `error`, when the file cannot be read, its
// header gives no size or more than maxPixels, or it does not decode.
QImage readIconPicture(const QString &path, const QSize &box, QString *error = nullptr);

} // namespace dorvali
