#pragma once
#include <cstdint>

namespace dorvali {

// Blends two 0xRRGGBB colours channel by channel: a + (b − a) · t, clamped to
// 0…255 and rounded half away from zero.
uint32_t mixHex(uint32_t a, uint32_t b, double t);
// sRGB relative luminance of a 0xRRGGBB colour, 0…1.
double relativeLuminance(uint32_t rgb);

} // namespace dorvali
