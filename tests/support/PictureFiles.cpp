/*
 * Builds picture files in memory, through libpng, libjpeg, Qt's image writers or an ICO header
 * laid out by hand. The pictures are split at half the width, rounded down, so a spare column goes
 * to the right: of 5 columns, 2 are red and 3 blue. A failure that a builder catches comes back as
 * an empty array, which writeFile refuses, so a builder's result can go straight to writeFile and
 * be checked once.
 */
#include "PictureFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace dorvali::test {

QByteArray pngHalves(const QSize &size, const PngKind &kind)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failing call further down ends in
    // this branch too, with an empty result.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray *>(png_get_io_ptr(p))->append(reinterpret_cast<const char *>(data), qsizetype(length));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), kind.bitDepth,
                 kind.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    const int channels = kind.alpha ? 4 : 3;
    const int sampleBytes = kind.bitDepth / 8;
    std::vector<png_byte> row(size_t(size.width()) * channels * sampleBytes);
    for (int x = 0; x < size.width(); ++x) {
        const png_byte rgba[4] = {png_byte(x < size.width() / 2 ? 255 : 0), 0,
                                  png_byte(x < size.width() / 2 ? 0 : 255), 255};
        // With 16 bits both bytes of a sample get the same value, 255 becoming 0xFFFF, so byte
        // order does not matter.
        for (int c = 0; c < channels; ++c)
            for (int b = 0; b < sampleBytes; ++b)
                row[(size_t(x) * channels + c) * sampleBytes + b] = rgba[c];
    }
    // Every row is the same, so each pass of an interlaced picture is written
    // from it alike.
    const int passes = png_set_interlace_handling(png);
    // There are 7 passes with Adam7 and 1 without. Each takes full rows, and libpng picks out the
    // pixels that belong to it.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < size.height(); ++y)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// Where the scans of a JPEG stream are: each from its SOS marker to the
// marker after its entropy-coded data.
std::vector<std::pair<qsizetype, qsizetype>> jpegScans(const QByteArray &jpeg)
{
    std::vector<std::pair<qsizetype, qsizetype>> scans;
    const auto byte = [&](qsizetype i) { return uchar(jpeg.at(i)); };
    qsizetype i = 2; // after SOI
    while (i + 4 <= jpeg.size() && byte(i) == 0xFF) {
        const uchar marker = byte(i + 1);
        if (marker == 0xD9) // EOI
            break;
        // The length is big-endian and counts its own two bytes: a segment at 2 with length 17
        // ends at 2 + 2 + 17 = 21, where the next marker stands.
        const qsizetype end = i + 2 + ((byte(i + 2) << 8) | byte(i + 3));
        if (marker != 0xDA) {
            i = end;
            continue;
        }
        qsizetype j = end;
        // Inside the coded data FF 00 is an escaped FF byte and FF D0 to FF D7 are restart
        // markers; another value after FF ends the scan.
        while (j + 1 < jpeg.size()
               && !(byte(j) == 0xFF && byte(j + 1) != 0 && !(byte(j + 1) >= 0xD0 && byte(j + 1) <= 0xD7)))
            ++j;
        scans.emplace_back(i, j);
        i = j;
    }
    return scans;
}

} // namespace

QByteArray jpegHalves(const QSize &size, const JpegKind &kind)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    // Given a null buffer, libjpeg allocates one. Pointer and length are final after
    // jpeg_finish_compress, and the memory is then ours to free.
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = kind.cmyk ? 4 : 3;
    cinfo.in_color_space = kind.cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space and overwrite quality and scan settings, so this call
    // stands between them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (kind.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(size.width()) * cinfo.input_components);
    for (int x = 0; x < size.width(); ++x) {
        const bool left = x < size.width() / 2;
        // Adobe's CMYK JPEGs are stored inverted (255 is no ink), as Qt reads them.
        const JSAMPLE rgb[3] = {JSAMPLE(left ? 255 : 0), 0, JSAMPLE(left ? 0 : 255)};
        // Red is full magenta and yellow, both 0 here; blue is full cyan and magenta.
        const JSAMPLE cmyk[4] = {JSAMPLE(left ? 255 : 0), 0, JSAMPLE(left ? 0 : 255), 255};
        for (int c = 0; c < cinfo.input_components; ++c)
            row[size_t(x) * cinfo.input_components + c] = kind.cmyk ? cmyk[c] : rgb[c];
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(length));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    if (kind.scanCopies <= 1)
        return out;
    const auto scans = jpegScans(out);
    if (scans.empty())
        return {};
    const auto smallest = *std::min_element(scans.begin(), scans.end(), [](const auto &a, const auto &b) {
        return a.second - a.first < b.second - b.first;
    });
    const QByteArray scan = out.mid(smallest.first, smallest.second - smallest.first);
    // The copies go right behind the original, ahead of the marker that followed it: a scanCopies
    // of 5 inserts 4, and later scans and the end marker still follow.
    return out.left(smallest.second) + scan.repeated(kind.scanCopies - 1) + out.mid(smallest.second);
}

QByteArray qtHalves(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary, gone at the end of the statement, so it has let go of the image
    // before save reads it.
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, format) ? out : QByteArray();
}

QByteArray icoHolding(const QByteArray &png, const QSize &claimed)
{
    // A 6-byte header and one 16-byte entry; fields not set below stay 0. The picture follows at
    // once, so its offset is 22.
    QByteArray ico(6 + 16, '\0');
    auto *d = reinterpret_cast<uchar *>(ico.data());
    qToLittleEndian<quint16>(1, d + 2); // an icon
    qToLittleEndian<quint16>(1, d + 4); // one entry
    d[6] = uchar(claimed.width() & 0xFF); // 0 stands for 256
    d[7] = uchar(claimed.height() & 0xFF);
    qToLittleEndian<quint16>(1, d + 10);  // planes
    qToLittleEndian<quint16>(32, d + 12); // bits a pixel
    qToLittleEndian<quint32>(quint32(png.size()), d + 14);
    qToLittleEndian<quint32>(quint32(ico.size()), d + 18);
    return ico + png;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Emptiness is tested before open, which would otherwise create or truncate the file.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace dorvali::test
