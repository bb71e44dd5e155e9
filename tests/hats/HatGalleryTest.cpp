#include "GalleryChecks.h"
#include "mascot/hats/HatStack.h"
#include "mascot/hats/HatView.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "mascot/ZubView.h"

using namespace dorvali;

// Writes the hat gallery as PNG files for people to look at: every hat worn by
// a cream buddy and by a dark-keyboard buddy at sizes 34 and 120, at device-
// pixel ratio 2; a sheet of each set; and the wardrobe strip of all choices.

namespace {

constexpr double kDpr = 2;

struct Look {
    const char *name;
    ZubPalette palette;
};

Look looks[] = {
    {"cream", ZubPalette::cream()},
    // The dark keycap of the Classic keyboard.
    {"dark", ZubPalette::fromKeyboard(0x3C3C44, 0x202026)},
};

QImage wearing(Hat hat, double size, const ZubPalette &palette, bool focused = false)
{
    ZubView z;
    z.size = size;
    z.hat = hat;
    if (focused)
        z.mood = Mood::focused;
    z.palette = palette;
    z.blinkOverride = false;
    return z.render(kDpr);
}

// Lays images side by side on a light backdrop.
QImage sideBySide(const QList<QImage> &images, int columns)
{
    if (images.isEmpty())
        return {};
    const QSize cell = images.first().size();
    const int rows = (images.size() + columns - 1) / columns;
    QImage sheet(cell.width() * std::min<int>(columns, images.size()), cell.height() * rows,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xEE, 0xEC, 0xF2));
    QPainter p(&sheet);
    for (int i = 0; i < images.size(); ++i) {
        QImage img = images[i];
        img.setDevicePixelRatio(1);
        p.drawImage(QPoint((i % columns) * cell.width(), (i / columns) * cell.height()), img);
    }
    return sheet;
}

bool hasInk(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) > 0)
                return true;
    }
    return false;
}

} // namespace

TEST(HatGallery, WritesEveryHatOnBothBuddiesAtBothSizes)
{
    const QString dir = QStringLiteral(HATS_ARTIFACT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const Look &look : looks) {
        for (double size : {34.0, 120.0}) {
            QList<QImage> sheet;
            const QImage bare = wearing(Hat::none, size, look.palette);
            for (Hat hat : allHats()) {
                if (hat == Hat::none)
                    continue;
                const QImage img = wearing(hat, size, look.palette);
                ASSERT_FALSE(img.isNull());
                EXPECT_TRUE(hasInk(img));
                const std::string where = hatRawValue(hat).toStdString() + " " + look.name + " "
                    + std::to_string(int(size));
                EXPECT_EQ(test::clippedAtEdge(img).toStdString(), "") << where;
                EXPECT_EQ(test::sameAsNeutral(img, bare).toStdString(), "") << where;
                EXPECT_DOUBLE_EQ(img.devicePixelRatio(), kDpr);
                const QString name = QStringLiteral("%1/%2-%3-%4.png")
                                         .arg(dir, hatRawValue(hat), QLatin1String(look.name))
                                         .arg(int(size));
                EXPECT_TRUE(img.save(name)) << name.toStdString();
                sheet.append(img);
            }
            const QString sheetName =
                QStringLiteral("%1/sheet-%2-%3.png").arg(dir, QLatin1String(look.name)).arg(int(size));
            EXPECT_TRUE(sideBySide(sheet, 6).save(sheetName));
        }
    }
}

TEST(HatGallery, WritesTheFocusHeadbandWithOtherHats)
{
    const QString dir = QStringLiteral(HATS_ARTIFACT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    QList<QImage> row;
    for (Hat hat : {Hat::none, Hat::partyHat, Hat::crown, Hat::headband, Hat::wizard, Hat::sunglasses}) {
        row.append(wearing(hat, 120, ZubPalette::cream(), true));
        EXPECT_EQ(test::clippedAtEdge(row.last()).toStdString(), "") << hatRawValue(hat).toStdString();
        // The focus headband is worn once: choosing it while focused changes nothing.
        if (hat == Hat::headband) {
            EXPECT_NE(test::sameAsNeutral(row.last(), row.first()).toStdString(), "");
        } else if (hat != Hat::none) {
            EXPECT_EQ(test::sameAsNeutral(row.last(), row.first()).toStdString(), "")
                << hatRawValue(hat).toStdString();
        }
    }
    EXPECT_TRUE(sideBySide(row, row.size()).save(dir + QStringLiteral("/focused-headband.png")));
}

TEST(HatGallery, WritesTheWardrobeStrip)
{
    const QString dir = QStringLiteral(HATS_ARTIFACT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    QList<QImage> strip;
    for (Hat hat : allHats())
        strip.append(wearing(hat, 60, ZubPalette::cream()));
    ASSERT_EQ(strip.size(), hatCount);
    const QImage img = sideBySide(strip, hatCount);
    EXPECT_EQ(img.width(), strip.first().width() * hatCount);
    EXPECT_TRUE(img.save(dir + QStringLiteral("/wardrobe-strip.png")));
}
