#pragma once
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdlib>

namespace dorvali::test {

// The largest difference of any channel of two images within `rect` (the
// whole of `a` when empty; alpha left out where `withAlpha` is false); 256
// when `rect` is not in both.
inline int largestDifference(const QImage &a, const QImage &b, QRect rect = QRect(), bool withAlpha = true)
{
    const QImage::Format format = withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage x = a.convertToFormat(format);
    const QImage y = b.convertToFormat(format);
    if (rect.isEmpty())
        rect = x.rect();
    if ((rect & x.rect() & y.rect()) != rect)
        return 256;
    int worst = 0;
    for (int row = rect.top(); row <= rect.bottom(); ++row) {
        const auto *p = reinterpret_cast<const uchar *>(x.constScanLine(row)) + rect.left() * 4;
        const auto *q = reinterpret_cast<const uchar *>(y.constScanLine(row)) + rect.left() * 4;
        for (int i = 0; i < rect.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

} // namespace dorvali::test
