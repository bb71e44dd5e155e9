#pragma once
#include <QHashFunctions>
#include <cstdint>

namespace dorvali {

// The buddy's ten colours as 0xRRGGBB integers: the fixed cream set, or one
// derived from a keyboard's top and side colours.
struct ZubPalette {
    uint32_t topA, topB, dish, skirtA, skirtB, skirtC, outline, shade, ink, blush;

    static ZubPalette cream();
    static ZubPalette fromKeyboard(uint32_t topHex, uint32_t sideHex);

    friend bool operator==(const ZubPalette &, const ZubPalette &) = default;
};

size_t qHash(const ZubPalette &p, size_t seed = 0);

} // namespace dorvali
