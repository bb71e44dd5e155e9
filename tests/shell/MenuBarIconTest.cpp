#include "ImageDifference.h"
#include "ShellFixture.h"
#include "TrayBuddy.h"

#include "mascot/ZubView.h"
#include "shell/MenuBarIcon.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <type_traits>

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

// A renderer that takes the slot's side and scale as two numbers, in either
// order, is no renderer of the cache: the two cannot trade places unseen.
using SideThenScale = QImage (*)(Mood, Hat, const ZubPalette &, int, qreal);
using ScaleThenSide = QImage (*)(Mood, Hat, const ZubPalette &, qreal, int);
static_assert(!std::is_constructible_v<MenuBarImageCache::Renderer, SideThenScale>);
static_assert(!std::is_constructible_v<MenuBarImageCache::Renderer, ScaleThenSide>);
static_assert(std::is_constructible_v<MenuBarImageCache::Renderer, decltype(&menuBarImage)>);

TEST(MenuBarImageCache, RendersOncePerKeyAndEmptiesWholeAfterFortyOne)
{
    int renders = 0;
    MenuBarImageCache cache([&](Mood, Hat, const ZubPalette &, MenuBarSlot slot) {
        ++renders;
        QImage img(int(24 * slot.scale), int(22 * slot.scale), QImage::Format_ARGB32_Premultiplied);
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
    MenuBarImageCache cache([&](Mood, Hat, const ZubPalette &, MenuBarSlot) {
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
        if (!c.buddy) {
            EXPECT_EQ(renders, before); // the fixed icon needs no rendering
        }
    }
}

namespace {

// What a tray does with the icon it is given: paints it into its slot.
QImage trayStrip(const QIcon &icon, int side, qreal scale, const QColor &panel)
{
    QImage strip(int(std::ceil(side * scale)), int(std::ceil(side * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(scale);
    strip.fill(panel);
    QPainter p(&strip);
    icon.paint(&p, QRect(0, 0, side, side));
    return strip;
}

// The buddy as it was handed to the tray before: a 24 x 22 frame that the
// tray squeezed into its 22-pixel slot.
QIcon squeezedIcon(qreal scale)
{
    return QIcon(QPixmap::fromImage(trayBuddyFrame(Mood::happy, Hat::none, scale)));
}

} // namespace

// What the cache hands the tray is the buddy itself, for every hat and every
// mood, at 1x and 2x: the same pixels as the view painted in its frame.
TEST(MenuBarImage, CachedImageIsTheBuddyPaintedInItsFrame)
{
    for (qreal scale : {1.0, 2.0}) {
        MenuBarImageCache cache;
        cache.setSlot({.side = 22, .scale = scale});
        for (Hat hat : allHats())
            for (Mood mood : allMoods) {
                const QImage cached = cache.image(mood, hat, ZubPalette::cream());
                const QImage direct = trayBuddyInItsFrame(mood, hat, scale);
                ASSERT_EQ(cached.size(), direct.size());
                EXPECT_EQ(cached.devicePixelRatio(), scale);
                EXPECT_LE(largestDifference(cached, direct), 1)
                    << hatRawValue(hat).toStdString() << " " << moodRawValue(mood).toStdString()
                    << " at " << scale << "x";
            }
    }
}

// Every hat as the tray shows it, on a light and on a dark panel, magnified
// to the same size at 1x and 2x so the sheets can be laid side by side:
// tray-hats-x1.png and tray-hats-x2.png. Each cell shows its buddy: more than
// the bare panel.
TEST(MenuBarImage, EveryHatOnLightAndDarkPanels)
{
    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    const QColor panels[] = {QColor(240, 240, 240), QColor(40, 40, 44)};
    constexpr int columns = 8, cell = 88, label = 14;
    const auto hats = allHats();
    const int rows = int((hats.size() + columns - 1) / columns);
    for (qreal scale : {1.0, 2.0}) {
        MenuBarImageCache cache;
        cache.setSlot({.side = 22, .scale = scale});
        QImage sheet(columns * cell, 2 * rows * (cell + label), QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        QFont font = p.font();
        font.setPixelSize(10);
        p.setFont(font);
        for (int panel = 0; panel < 2; ++panel)
            for (size_t i = 0; i < hats.size(); ++i) {
                const QImage buddy = cache.image(Mood::happy, hats[i], ZubPalette::cream());
                QImage slot(buddy.size(), QImage::Format_ARGB32_Premultiplied);
                slot.fill(panels[panel]);
                QImage pixels = buddy;
                pixels.setDevicePixelRatio(1);
                QPainter(&slot).drawImage(QPoint(0, 0), pixels);
                int bare = 0;
                for (int y = 0; y < slot.height(); ++y)
                    for (int x = 0; x < slot.width(); ++x)
                        bare += slot.pixel(x, y) == panels[panel].rgb();
                EXPECT_LT(bare, slot.width() * slot.height() * 3 / 4) << hatRawValue(hats[i]).toStdString();
                const int col = int(i) % columns;
                const int row = panel * rows + int(i) / columns;
                const QRect place(col * cell, row * (cell + label), cell, cell);
                p.drawImage(place, slot);
                p.setPen(Qt::black);
                p.drawText(QRect(place.left(), place.bottom() + 1, cell, label), Qt::AlignCenter,
                           hatRawValue(hats[i]));
            }
        p.end();
        EXPECT_TRUE(sheet.save(QStringLiteral("%1/tray-hats-x%2.png").arg(dir).arg(int(scale))));
    }
}

// The tray buddy is drawn at the slot's own size and pixel ratio: what the
// tray paints is the rendered image pixel for pixel, so the face stays sharp.
// Writes the before and after pictures on light and dark panels, at 1x and 2x.
TEST(MenuBarImage, DrawnAtTheSlotsPixelSizeAndRatio)
{
    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    const QColor panels[] = {QColor(240, 240, 240), QColor(40, 40, 44)};
    for (qreal scale : {1.0, 2.0}) {
        MenuBarImageCache cache;
        cache.setSlot({.side = 22, .scale = scale});
        const QImage buddy = cache.image(Mood::happy, Hat::none, ZubPalette::cream());
        ASSERT_EQ(buddy.size(), QSize(int(22 * scale), int(22 * scale)));
        const QIcon icon(QPixmap::fromImage(buddy));
        // Laid on a panel by the tray, the image comes through unscaled.
        const QImage onPanel = trayStrip(icon, 22, scale, Qt::transparent);
        EXPECT_EQ(onPanel.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  buddy.convertToFormat(QImage::Format_ARGB32_Premultiplied));

        // A sheet: before (top row) and after (bottom row), light and dark panel,
        // magnified 8 times so the pixels can be seen.
        QImage sheet(2 * 22 * 8 * int(scale), 2 * 22 * 8 * int(scale), QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (int col = 0; col < 2; ++col) {
            const QImage before = trayStrip(squeezedIcon(scale), 22, scale, panels[col]);
            const QImage after = trayStrip(icon, 22, scale, panels[col]);
            for (int row = 0; row < 2; ++row) {
                const QImage &shot = row == 0 ? before : after;
                const int side = shot.width() * 8;
                p.drawImage(QRect(col * side, row * side, side, side), shot);
            }
        }
        p.end();
        EXPECT_TRUE(sheet.save(QStringLiteral("%1/tray-buddy-before-after-x%2.png")
                                   .arg(dir).arg(int(scale))));
    }
    // A larger tray gets a larger buddy, drawn at that size.
    MenuBarImageCache cache;
    cache.setSlot({.side = 32, .scale = 1});
    EXPECT_EQ(cache.image(Mood::happy, Hat::none, ZubPalette::cream()).size(), QSize(32, 32));
}
