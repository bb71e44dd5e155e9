#include "mascot/hats/ShadowBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace dorvali {

namespace {

// Widths of three box filters whose sequence approximates a Gaussian.
std::array<int, 3> boxWidths(double sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[i] = i < m ? lower : upper;
    return out;
}

// One box pass of radius r along rows (stride 1) or columns (stride = width).
void boxPass(const std::vector<float> &src, std::vector<float> &dst, int w, int h, int r, bool horizontal)
{
    const int lines = horizontal ? h : w;
    const int len = horizontal ? w : h;
    const int step = horizontal ? 1 : w;
    const float scale = 1.0f / float(2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        const int base = horizontal ? line * w : line;
        float acc = 0;
        // Pixels outside the image count as transparent.
        for (int i = 0; i <= std::min(r, len - 1); ++i)
            acc += src[base + i * step];
        for (int i = 0; i < len; ++i) {
            dst[base + i * step] = acc * scale;
            const int add = i + r + 1;
            const int sub = i - r;
            if (add < len)
                acc += src[base + add * step];
            if (sub >= 0)
                acc -= src[base + sub * step];
        }
    }
}

} // namespace

QImage shadowFromSilhouette(const QImage &silhouette, double sigma, const QColor &color)
{
    const QImage src = silhouette.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width(), h = src.height();
    std::vector<float> a(size_t(w) * h), tmp(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = qAlpha(line[x]) / 255.0f;
    }
    if (sigma > 0.05) {
        for (int width : boxWidths(sigma)) {
            const int r = (width - 1) / 2;
            if (r <= 0)
                continue;
            boxPass(a, tmp, w, h, r, true);
            boxPass(tmp, a, w, h, r, false);
        }
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(silhouette.devicePixelRatio());
    const float cr = color.redF(), cg = color.greenF(), cb = color.blueF(), ca = color.alphaF();
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float alpha = std::clamp(a[size_t(y) * w + x] * ca, 0.0f, 1.0f) * 255.0f;
            line[x] = qRgba(int(cr * alpha + 0.5f), int(cg * alpha + 0.5f), int(cb * alpha + 0.5f),
                            int(alpha + 0.5f));
        }
    }
    return out;
}

} // namespace dorvali
