#include "core/Color.h"

#include <algorithm>
#include <cmath>

namespace dorvali {

uint32_t mixHex(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double ca = double((a >> shift) & 0xFF) / 255.0;
        const double cb = double((b >> shift) & 0xFF) / 255.0;
        const double v = ca + (cb - ca) * t;
        uint32_t channel = 0;
        if (v > 0) // also false for NaN
            channel = uint32_t(std::round(std::min(v, 1.0) * 255.0));
        out |= channel << shift;
    }
    return out;
}

double relativeLuminance(uint32_t rgb)
{
    auto linear = [](uint32_t v) {
        const double c = double(v) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF)
        + 0.0722 * linear(rgb & 0xFF);
}

} // namespace dorvali
