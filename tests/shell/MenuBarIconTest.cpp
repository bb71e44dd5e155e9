#include "ShellFixture.h"

#include "shell/MenuBarIcon.h"

#include <QImage>

using namespace dorvali;
using namespace dorvali::test;

TEST(MenuBarImageCache, KeyUsesMoodHatAndTopColourOnly)
{
    EXPECT_EQ(MenuBarImageCache::key(Mood::happy, Hat::none, ZubPalette::cream()),
              QStringLiteral("happy|none|16182236"));
    ZubPalette a = ZubPalette::cream();
    ZubPalette b = a;
    b.ink = 0x123456;
    b.skirtA = 0x654321;
    EXPECT_EQ(MenuBarImageCache::key(Mood::happy, Hat::none, a),
              MenuBarImageCache::key(Mood::happy, Hat::none, b));
}

TEST(MenuBarImageCache, RendersOncePerKeyAndEmptiesWholeAfterFortyOne)
{
    int renders = 0;
    MenuBarImageCache cache([&](Mood, Hat, const ZubPalette &, qreal scale) {
        ++renders;
        QImage img(int(24 * scale), int(22 * scale), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::red);
        return img;
    });
    ZubPalette p = ZubPalette::cream();
    cache.image(Mood::happy, Hat::none, p);
    cache.image(Mood::happy, Hat::none, p);
    EXPECT_EQ(renders, 1);
    for (int i = 1; i <= 40; ++i) {
        p.topB = uint32_t(i);
        cache.image(Mood::happy, Hat::none, p);
    }
    EXPECT_EQ(cache.size(), 41);
    p.topB = 999;
    cache.image(Mood::happy, Hat::none, p);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(renders, 42);
}

TEST(MenuBarIconAsset, LegibleOnLightAndDarkPanels)
{
    const QImage icon = menuBarIconAsset(22, 2);
    ASSERT_FALSE(icon.isNull());
    int dark = 0, light = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb c = icon.pixel(x, y);
            if (qAlpha(c) < 200)
                continue;
            if (qGray(c) < 80)
                ++dark;
            if (qGray(c) > 200)
                ++light;
        }
    // Dark strokes read on a light panel, light areas on a dark one.
    EXPECT_GT(dark, 30);
    EXPECT_GT(light, 30);
}

class MenuBarLabelTest : public ShellModelTest {};

TEST_F(MenuBarLabelTest, OpacityFollowsSoundsAndKind)
{
    AppModel &m = make();
    int renders = 0;
    MenuBarImageCache cache([&](Mood, Hat, const ZubPalette &, qreal) {
        ++renders;
        QImage img(24, 22, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::blue);
        return img;
    });
    struct Case {
        bool buddy, enabled;
        double opacity;
    } cases[] = {{true, true, 1.0}, {true, false, 0.5}, {false, true, 1.0}, {false, false, 0.45}};
    for (const Case &c : cases) {
        m.setMenuBarZub(c.buddy);
        m.setEnabled(c.enabled);
        const int before = renders;
        const MenuBarLabel label = menuBarLabel(m, cache);
        EXPECT_EQ(label.buddy, c.buddy);
        EXPECT_DOUBLE_EQ(label.opacity, c.opacity);
        EXPECT_FALSE(label.image.isNull());
        if (!c.buddy)
            EXPECT_EQ(renders, before); // the fixed icon needs no rendering
    }
}
