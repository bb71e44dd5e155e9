#include "core/ZubPalette.h"
#include "core/Color.h"

namespace dorvali {

ZubPalette ZubPalette::cream()
{
    return {0xFFFCF7, 0xF6EBDC, 0xD9C3A6, 0xEFDFCA, 0xDCC6AA,
            0xBFA585, 0x8A7258, 0x6E5638, 0x2B2233, 0xFF8CA0};
}

ZubPalette ZubPalette::fromKeyboard(uint32_t top, uint32_t side)
{
    const double lum = relativeLuminance(top);
    const double lift = lum < 0.08 ? 0.16 : (lum > 0.6 ? 0.55 : 0.32);
    ZubPalette p{};
    p.topA = mixHex(top, 0xFFFFFF, lift);
    p.topB = top;
    p.dish = mixHex(top, side, 0.65);
    p.skirtA = mixHex(side, top, 0.4);
    p.skirtB = side;
    p.skirtC = mixHex(side, 0x000000, 0.2);
    p.outline = mixHex(side, 0x000000, 0.45);
    p.shade = mixHex(side, 0x000000, 0.55);
    p.ink = lum < 0.2 ? 0xF6F0E8 : (lum < 0.3 ? 0xFFFFFF : 0x2B2233);
    p.blush = lum < 0.2 ? 0xFF7D98 : 0xFF8CA0;
    return p;
}

size_t qHash(const ZubPalette &p, size_t seed)
{
    return qHashMulti(seed, p.topA, p.topB, p.dish, p.skirtA, p.skirtB, p.skirtC,
                      p.outline, p.shade, p.ink, p.blush);
}

} // namespace dorvali
