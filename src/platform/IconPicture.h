#pragma once
#include <QByteArrayList>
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
    // The formats icon themes use, known by the file's content (whatever
    // its name says): PNG, XPM and SVG (SVG where Qt's reader for it is
    // installed). Others (JPEG, ICO, GIF...) are refused: their decoders
    // hold the whole picture, or a picture other than the header's, and a
    // progressive JPEG can take a minute over a few hundred kilobytes.
    static QByteArrayList formats() { return {"png", "xpm", "svg", "svgz"}; }
    // Pictures whose header claims more pixels than this are refused. No
    // icon needs them (themes stop at 512 × 512, the largest application
    // icons are 1024 × 1024). An 8-bit PNG that is not interlaced, and SVG,
    // are decoded straight at the size drawn, holding little more than it.
    static constexpr qint64 maxPixels = 4096LL * 4096;
    // The other pictures (16-bit, interlaced, grey or palette PNGs, XPM) are
    // decoded whole and then scaled, holding up to 16 bytes a pixel for a
    // moment (the picture and a copy to scale from): they may have at most
    // this many pixels, so a decode holds at most 16 MB.
    static constexpr qint64 maxWholePixels = 1024LL * 1024;
};

// The picture in `path`, decoded to fit `box` (device pixels) with its
// aspect kept; a smaller picture is scaled up to fill it. Read only from a
// regular file of at most maxFileSize bytes, opened without blocking. A null
// image, with the reason in `error`, when the file cannot be read, holds no
// picture of the accepted formats, its header gives no size or more pixels
// than the limits allow, or it does not decode.
QImage readIconPicture(const QString &path, const QSize &box, QString *error = nullptr);

} // namespace dorvali
