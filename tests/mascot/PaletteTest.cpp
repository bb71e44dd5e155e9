#include "core/Color.h"
#include "core/ZubPalette.h"

#include <gtest/gtest.h>

using namespace dorvali;

// Palettes as the buddy uses them. No 24-bit colour has a luminance of exactly
// 0.08, 0.2, 0.3 or 0.6, so each threshold is probed with the nearest colours
// on either side of it (within 1e-7).
TEST(BuddyPalette, LuminanceThresholdsAreStrict)
{
    struct Case {
        uint32_t top;
        double threshold;
        bool below;
        double lift; // expected topA mix toward white
        uint32_t ink, blush;
    };
    const Case cases[] = {
        {0x532CCC, 0.08, true, 0.16, 0xF6F0E8, 0xFF7D98},
        {0x5609E8, 0.08, false, 0.32, 0xF6F0E8, 0xFF7D98},
        {0xE9227F, 0.2, true, 0.32, 0xF6F0E8, 0xFF7D98},
        {0xF70A04, 0.2, false, 0.32, 0xFFFFFF, 0xFF8CA0},
        {0xE969A1, 0.3, true, 0.32, 0xFFFFFF, 0xFF8CA0},
        {0x989A30, 0.3, false, 0.32, 0x2B2233, 0xFF8CA0},
        {0xD3D216, 0.6, true, 0.32, 0x2B2233, 0xFF8CA0},
        {0x98DD82, 0.6, false, 0.55, 0x2B2233, 0xFF8CA0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.top);
        const double l = relativeLuminance(c.top);
        EXPECT_NEAR(l, c.threshold, 1e-7);
        EXPECT_EQ(l < c.threshold, c.below);
        const ZubPalette p = ZubPalette::fromKeyboard(c.top, 0x445566);
        EXPECT_EQ(p.topA, mixHex(c.top, 0xFFFFFF, c.lift));
        EXPECT_EQ(p.ink, c.ink);
        EXPECT_EQ(p.blush, c.blush);
    }
}

TEST(BuddyPalette, DerivedFieldsBlackAndWhiteTopsAndCream)
{
    const ZubPalette black = ZubPalette::fromKeyboard(0x000000, 0x333333);
    EXPECT_EQ(black.topA, 0x292929u);
    EXPECT_EQ(black.ink, 0xF6F0E8u);
    EXPECT_EQ(black.blush, 0xFF7D98u);
    const ZubPalette white = ZubPalette::fromKeyboard(0xFFFFFF, 0xDDDDDD);
    EXPECT_EQ(white.topA, 0xFFFFFFu);
    EXPECT_EQ(white.ink, 0x2B2233u);
    EXPECT_EQ(white.blush, 0xFF8CA0u);

    const uint32_t top = 0x7FB8E6, side = 0x3D78B0;
    const ZubPalette p = ZubPalette::fromKeyboard(top, side);
    EXPECT_EQ(p.topB, top);
    EXPECT_EQ(p.dish, mixHex(top, side, 0.65));
    EXPECT_EQ(p.skirtA, mixHex(side, top, 0.4));
    EXPECT_EQ(p.skirtB, side);
    EXPECT_EQ(p.skirtC, mixHex(side, 0, 0.2));
    EXPECT_EQ(p.outline, mixHex(side, 0, 0.45));
    EXPECT_EQ(p.shade, mixHex(side, 0, 0.55));

    const ZubPalette cream = ZubPalette::cream();
    EXPECT_EQ(cream.topA, 0xFFFCF7u);
    EXPECT_EQ(cream.skirtC, 0xBFA585u);
    EXPECT_EQ(cream.ink, 0x2B2233u);
    EXPECT_EQ(cream.blush, 0xFF8CA0u);
}
