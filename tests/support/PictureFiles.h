#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>

namespace dorvali::test {

// Picture files of the kinds a desktop entry may name, written with the
// formats' own libraries, each a plain picture: its left half red, its right
// half blue. They compress to a few kilobytes however many pixels they have.

struct PngKind {
    int bitDepth = 8;        // 8 or 16 bits a channel
    bool interlaced = false; // Adam7
    bool alpha = false;      // RGBA rather than RGB
};
QByteArray pngHalves(const QSize &size, const PngKind &kind = {});

struct JpegKind {
    bool cmyk = false;
    bool progressive = false;
    // The smallest scan written this many times in all (progressive only):
    // each copy is decoded again, over every block of the picture.
    int scanCopies = 1;
};
QByteArray jpegHalves(const QSize &size, const JpegKind &kind = {});

// The picture in a format Qt writes ("XPM", "BMP"...).
QByteArray qtHalves(const QSize &size, const char *format);

// An ICO file with one entry whose directory claims `claimed` pixels
// (at most 256 × 256) and that holds `png`, whatever its size.
QByteArray icoHolding(const QByteArray &png, const QSize &claimed = QSize(256, 256));

bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace dorvali::test
