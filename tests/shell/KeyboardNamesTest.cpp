// Every keyboard's name fits its tile in the popover, selected or not, in
// the sans-serif fonts a Debian desktop has, at one and two device pixels
// per point.
#include "ShellFixture.h"

#include "core/sound/Keyboard.h"
#include "shell/KeyTile.h"
#include "shell/MenuView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Columns of the tile's name band (below the keycap) that hold the name's
// dark, neutral ink (not the selected tile's violet border).
std::pair<int, int> inkColumns(const QImage &image, int bandTop)
{
    int left = image.width(), right = -1;
    for (int y = bandTop; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb c = image.pixel(x, y); qGray(c) < 160 && std::abs(qRed(c) - qBlue(c)) < 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

} // namespace

class KeyboardNamesTest : public ShellModelTest {};

TEST_F(KeyboardNamesTest, EveryNameFitsItsTileInTheDesktopFonts)
{
    const QFont oldFont = QApplication::font();
    QStringList families{QStringLiteral("DejaVu Sans")}; // Debian's default
    for (const char *other : {"Noto Sans", "Liberation Sans", "Cantarell", "Nimbus Sans"})
        if (QFontDatabase::hasFamily(QString::fromLatin1(other)))
            families << QString::fromLatin1(other);
    ASSERT_TRUE(QFontDatabase::hasFamily(families.first())) << "fonts-dejavu-core is missing";
    AppModel &m = make();
    const QList<Keyboard> keyboards = m.allKeyboards();
    ASSERT_EQ(keyboards.size(), 11);
    for (const QString &family : families) {
        QFont font(family);
        font.setPointSize(10);
        QApplication::setFont(font);
        for (const Keyboard &selected : keyboards) {
            m.setKeyboardID(selected.id);
            MenuView view(m);
            view.show();
            QCoreApplication::processEvents();
            for (KeyTile *tile : view.findChildren<KeyTile *>()) {
                SCOPED_TRACE((family + QStringLiteral(": ") + tile->name()
                              + (tile->isSelected() ? QStringLiteral(" (selected)") : QString()))
                                 .toStdString());
                EXPECT_EQ(tile->shownName(), tile->name());
                EXPECT_GE(tile->nameScale(), 0.85);
                EXPECT_GE(tile->nameCondense(), 0.85);
                for (qreal dpr : {1.0, 2.0}) {
                    QImage image(tile->size() * dpr, QImage::Format_RGB32);
                    image.setDevicePixelRatio(dpr);
                    image.fill(Qt::white);
                    tile->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
                    // The name's ink stays clear of the tile's sides (its border
                    // and focus ring): nothing cut or crowded.
                    const auto [left, right] = inkColumns(image, int(39 * dpr));
                    EXPECT_GE(left, int(2 * dpr)) << "at " << dpr;
                    EXPECT_LT(right, image.width() - int(2 * dpr)) << "at " << dpr;
                    EXPECT_LE(left, right) << "no name drawn at " << dpr;
                }
            }
        }
    }
    QApplication::setFont(oldFont);
}
