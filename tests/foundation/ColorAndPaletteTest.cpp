#include "core/Color.h"
#include "core/ZubPalette.h"

#include <gtest/gtest.h>

using namespace dorvali;

TEST(MixHex, BlendsClampsAndRounds)
{
    struct Case { uint32_t a, b; double t; uint32_t want; };
    const Case cases[] = {
        {0x336699, 0x000000, 0.0, 0x336699},
        {0x123456, 0xABCDEF, 1.0, 0xABCDEF},
        {0xFFFFFF, 0x000000, 0.22, 0xC7C7C7}, // 198.9 rounds to 199
        {0x808080, 0xFFFFFF, 2.0, 0xFFFFFF},
        {0x808080, 0xFFFFFF, -2.0, 0x000000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mixHex(c.a, c.b, c.t), c.want) << std::hex << c.a << " " << c.b << " " << c.t;
}

TEST(RelativeLuminance, EndsOfTheScale)
{
    EXPECT_NEAR(relativeLuminance(0xFFFFFF), 1.0, 1e-12);
    EXPECT_EQ(relativeLuminance(0x000000), 0.0);
}

TEST(ZubPalette, CreamIsTheFixedSet)
{
    const ZubPalette p = ZubPalette::cream();
    EXPECT_EQ(p.topA, 0xFFFCF7u);
    EXPECT_EQ(p.ink, 0x2B2233u);
    EXPECT_EQ(p.blush, 0xFF8CA0u);
}

TEST(ZubPalette, DarkAndLightTopsPickInkAndLift)
{
    const ZubPalette dark = ZubPalette::fromKeyboard(0x101010, 0x202020);
    EXPECT_EQ(dark.ink, 0xF6F0E8u);
    EXPECT_EQ(dark.blush, 0xFF7D98u);
    EXPECT_EQ(dark.topA, mixHex(0x101010, 0xFFFFFF, 0.16));
    const ZubPalette white = ZubPalette::fromKeyboard(0xFFFFFF, 0xDDDDDD);
    EXPECT_EQ(white.ink, 0x2B2233u);
    EXPECT_EQ(white.topA, 0xFFFFFFu);
    EXPECT_EQ(white.skirtB, 0xDDDDDDu);
    EXPECT_EQ(white.outline, mixHex(0xDDDDDD, 0, 0.45));
}
