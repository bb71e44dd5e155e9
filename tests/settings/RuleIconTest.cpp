// The icon of a per-app rule. One whose application names none (or one no
// theme has): the theme's generic program icon, else a drawn one that is
// filled, never an empty rounded square that reads as a checkbox. One whose
// desktop entry names a picture of many pixels: decoded at the size it is
// drawn, or refused when its header claims more than an icon may have, when
// it would be decoded whole at more pixels than that allows, or when it is
// not in a format icons come in. Pictures are decoded off the thread that
// paints: the drawn tile shows until the picture comes.
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "core/model/AppRule.h"
#include "platform/IconPicture.h"
#include "PictureFiles.h"
#include "WaitFor.h"
#include "platform/fake/FakeAppCatalog.h"
#include "settings/AppIconView.h"
#include "settings/QuietPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>

using namespace dorvali;
using namespace dorvali::test;

namespace {

const QColor magenta(255, 0, 255);

// An icon theme of its own, in force while it lives: "application-x-executable"
// is a magenta square in its 22 × 22 folder; more pictures can be added.
class ScratchTheme {
public:
    ScratchTheme() : oldPaths_(QIcon::themeSearchPaths()), oldTheme_(QIcon::themeName())
    {
        QDir().mkpath(root() + QStringLiteral("/22x22/apps"));
        QDir().mkpath(root() + QStringLiteral("/256x256/apps"));
        QFile index(root() + QStringLiteral("/index.theme"));
        ok_ = index.open(QIODevice::WriteOnly)
            && index.write("[Icon Theme]\nName=plaintest\nDirectories=22x22/apps,256x256/apps\n\n"
                           "[22x22/apps]\nSize=22\nType=Fixed\n\n"
                           "[256x256/apps]\nSize=256\nType=Fixed\n") > 0;
        index.close();
        QImage square(22, 22, QImage::Format_ARGB32);
        square.fill(magenta);
        ok_ = ok_ && square.save(root() + QStringLiteral("/22x22/apps/application-x-executable.png"));
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setThemeName(QStringLiteral("plaintest"));
    }
    ~ScratchTheme()
    {
        QIcon::setThemeName(oldTheme_);
        QIcon::setThemeSearchPaths(oldPaths_);
    }
    bool ok() const { return ok_; }
    QString root() const { return dir_.path() + QStringLiteral("/plaintest"); }

private:
    QTemporaryDir dir_;
    QStringList oldPaths_;
    QString oldTheme_;
    bool ok_ = false;
};

// A picture of `size` pixels, left half red and right half blue, kept small
// on disk (two palette entries compress to a few kilobytes). Qt's PNG reader
// decodes a palette picture whole before it scales it.
bool writeHalves(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            line[x] = x < size.width() / 2 ? 0 : 1;
    }
    return image.save(path, "PNG");
}

class RuleIconTest : public SettingsTest {
protected:
    FakeAppCatalog apps;
    std::unique_ptr<QuietPage> page;

    // The rule row's icon view for an app with this icon name.
    AppIconView *ruleIconView(const QString &icon)
    {
        apps.installed.insert(QStringLiteral("org.example.Tool"),
                              InstalledApp{QStringLiteral("org.example.Tool"),
                                           QStringLiteral("Tool"), icon});
        if (!model)
            make();
        model->setAppRule(AppRule::mute(), QStringLiteral("org.example.Tool"));
        page = std::make_unique<QuietPage>(*model, &apps);
        page->resize(640, 542);
        page->show();
        return page->findChild<AppIconView *>(QStringLiteral("appIcon"));
    }
    // The rule row's icon view, found afresh (the page builds its rows again
    // when the rules change).
    AppIconView *iconView() const
    {
        return page ? page->findChild<AppIconView *>(QStringLiteral("appIcon")) : nullptr;
    }
    bool decoding() const
    {
        const auto views = page->findChildren<AppIconView *>();
        return std::any_of(views.begin(), views.end(), [](AppIconView *v) { return v->decoding(); });
    }
    // The rule row's icon (or the whole page) drawn at dpr once the icons
    // have their pictures for that density: the first drawing asks for them.
    QImage renderDecoded(qreal dpr, bool wholePage = false)
    {
        QImage shot;
        for (int round = 0; round < 5; ++round) {
            QWidget *widget = wholePage ? static_cast<QWidget *>(page.get()) : iconView();
            if (!widget)
                break;
            shot = renderAt(widget, dpr);
            if (!decoding())
                return shot;
            EXPECT_TRUE(waitFor([&] { return !decoding(); }));
        }
        ADD_FAILURE() << "the icons were decoded again and again";
        return shot;
    }
    // The rule row's icon, drawn at dpr once its picture has been decoded.
    QImage ruleIcon(const QString &icon, qreal dpr)
    {
        return ruleIconView(icon) ? renderDecoded(dpr) : QImage();
    }
};

// Readable in a failure message.
std::string text(const QSize &size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }
std::string text(const QColor &color) { return color.name(QColor::HexArgb).toStdString(); }

// Share of the picture's middle third that is painted (not transparent).
double filledMiddle(const QImage &image)
{
    const QRect middle(image.width() / 3, image.height() / 3, image.width() / 3, image.height() / 3);
    int painted = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 128;
    return double(painted) / double(middle.width() * middle.height());
}

} // namespace

TEST_F(RuleIconTest, WithoutAnyIconThemeADrawnFilledIcon)
{
    QIcon::setThemeName(QString());
    for (const QString &icon : {QString(), QStringLiteral("no-such-icon-anywhere")}) {
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(icon.toStdString() + " at " + std::to_string(dpr));
            const QImage shot = ruleIcon(icon, dpr);
            ASSERT_FALSE(shot.isNull());
            // An outline leaves the middle empty; an application icon fills it.
            EXPECT_GT(filledMiddle(shot), 0.6);
        }
    }
    EXPECT_TRUE(saveScreenshots(page.get(), QStringLiteral("quiet-rule-without-icon")));
}

TEST_F(RuleIconTest, TheThemesGenericProgramIconWhenThereIsOne)
{
    ScratchTheme theme;
    ASSERT_TRUE(theme.ok());
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage shot = ruleIcon(QString(), dpr);
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(text(shot.pixelColor(shot.width() / 2, shot.height() / 2)), text(magenta));
    }
}

// A file that claims 5000 × 5000 pixels is refused, named by path or found in
// the theme: the generic program icon stands in, as for an unreadable file.
TEST_F(RuleIconTest, APictureOfMorePixelsThanAnIconMayHaveIsRefused)
{
    ScratchTheme theme;
    ASSERT_TRUE(theme.ok());
    const QSize huge(5000, 5000);
    ASSERT_GT(qint64(huge.width()) * huge.height(), IconPictureLimits::maxPixels);
    const QString file = theme.root() + QStringLiteral("/huge.png");
    ASSERT_TRUE(writeHalves(file, huge));
    ASSERT_LT(QFileInfo(file).size(), IconPictureLimits::maxFileSize); // only its pixels are many
    ASSERT_TRUE(writeHalves(theme.root() + QStringLiteral("/256x256/apps/hugetool.png"), huge));
    for (const QString &icon : {file, QStringLiteral("hugetool")})
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(icon.toStdString() + " at " + std::to_string(dpr));
            const QImage shot = ruleIcon(icon, dpr);
            ASSERT_FALSE(shot.isNull());
            // Magenta throughout: neither half of the refused picture shows.
            for (const QPoint at : {QPoint(shot.width() / 4, shot.height() / 2),
                                    QPoint(shot.width() * 3 / 4, shot.height() / 2)})
                EXPECT_EQ(text(shot.pixelColor(at)), text(magenta)) << at.x() << "," << at.y();
        }
}

// A 3000 × 2000 picture, named by path or found in the theme's 256 × 256
// folder, in the forms the reader decodes straight at a smaller size (8-bit
// RGB or RGBA, not interlaced), is decoded into the 22-point frame at the
// density it is drawn at, its aspect kept, and shows what the file shows.
// Decoding it whole (24 MB) to scale it after would need a picture larger
// than Qt's allocation limit, set to 1 MB here, and shows nothing.
TEST_F(RuleIconTest, APictureOfManyPixelsIsDecodedAtTheSizeItIsDrawn)
{
    ScratchTheme theme;
    ASSERT_TRUE(theme.ok());
    struct AllocationLimit {
        const int old = QImageReader::allocationLimit();
        AllocationLimit(int mb) { QImageReader::setAllocationLimit(mb); }
        ~AllocationLimit() { QImageReader::setAllocationLimit(old); }
    } limit(1);
    const struct {
        qreal dpr;
        QSize pixels;
    } densities[] = {{1.0, QSize(22, 14)}, {2.0, QSize(44, 29)}};
    for (const bool alpha : {false, true}) {
        const QByteArray png = pngHalves(QSize(3000, 2000), {8, false, alpha});
        const QString file = theme.root() + QStringLiteral("/wide.png");
        ASSERT_TRUE(writeFile(file, png));
        ASSERT_TRUE(writeFile(theme.root() + QStringLiteral("/256x256/apps/widetool.png"), png));
        for (const QString &icon : {file, QStringLiteral("widetool")})
            for (const auto &d : densities) {
                SCOPED_TRACE(icon.toStdString() + (alpha ? " RGBA" : " RGB") + " at " + std::to_string(d.dpr));
                ASSERT_TRUE(ruleIconView(icon));
                const QImage shot = renderDecoded(d.dpr);
                const QImage picture = iconView()->picture();
                EXPECT_EQ(text(picture.size()), text(d.pixels));
                EXPECT_EQ(picture.devicePixelRatio(), d.dpr);
                if (picture.isNull())
                    continue;
                EXPECT_EQ(text(picture.pixelColor(2, picture.height() / 2)), text(Qt::red));
                EXPECT_EQ(text(picture.pixelColor(picture.width() - 3, picture.height() / 2)), text(Qt::blue));
                // Drawn centred in the frame: red on the left, blue on the right.
                EXPECT_EQ(text(shot.pixelColor(int(3 * d.dpr), shot.height() / 2)), text(Qt::red));
                EXPECT_EQ(text(shot.pixelColor(shot.width() - int(3 * d.dpr), shot.height() / 2)), text(Qt::blue));
            }
    }
    renderDecoded(2, true);
    EXPECT_TRUE(saveScreenshots(page.get(), QStringLiteral("quiet-rule-with-a-large-picture")));
}

// Pictures a reader cannot decode at a small size within a small bound are
// refused, named by path or found in the theme, and the generic program icon
// stands in: PNGs decoded whole before they are scaled (16-bit, interlaced)
// of more pixels than a whole decode may have (4096 × 4096 of them would hold
// 128 to 256 MB), and formats icons do not come in, known by their content,
// whatever the file's name (an ICO whose directory says 256 × 256 but that
// holds 4096 × 4096 pixels; a progressive CMYK JPEG of 4096 × 4096 pixels; a
// progressive JPEG with one scan written 2,000 times, decoded again each
// time; even a plain BMP). The same kinds of PNG with few pixels, and XPM,
// are decoded and shown.
TEST_F(RuleIconTest, APictureDecodedWholeOrOfAnotherFormatIsRefused)
{
    ScratchTheme theme;
    ASSERT_TRUE(theme.ok());
    const QSize big(4096, 4096);
    const QSize few(900, 600);
    ASSERT_LE(qint64(few.width()) * few.height(), IconPictureLimits::maxWholePixels);
    const struct {
        const char *name;
        QByteArray bytes;
        bool shown;
    } files[] = {
        {"16-bit PNG, 4096 x 4096", pngHalves(big, {16, false, true}), false},
        {"interlaced PNG, 4096 x 4096", pngHalves(big, {8, true, true}), false},
        {"interlaced 16-bit PNG, 4096 x 4096", pngHalves(big, {16, true, false}), false},
        {"ICO claiming 256 x 256, holding a PNG of 4096 x 4096", icoHolding(pngHalves(big)), false},
        {"progressive CMYK JPEG, 4096 x 4096", jpegHalves(big, {true, true}), false},
        {"progressive JPEG, a scan written 2000 times", jpegHalves(QSize(1024, 1024), {false, true, 2000}), false},
        {"16-bit PNG, 900 x 600", pngHalves(few, {16, false, true}), true},
        {"interlaced PNG, 900 x 600", pngHalves(few, {8, true, false}), true},
        {"XPM, 900 x 600", qtHalves(few, "XPM"), true},
        {"BMP, 900 x 600", qtHalves(few, "BMP"), false},
    };
    for (const auto &f : files) {
        ASSERT_FALSE(f.bytes.isEmpty()) << f.name;
        ASSERT_LT(f.bytes.size(), IconPictureLimits::maxFileSize) << f.name; // only its pixels are many
        // Named as a PNG wherever it is, so only its content tells.
        const QString file = theme.root() + QStringLiteral("/picture.png");
        ASSERT_TRUE(writeFile(file, f.bytes));
        ASSERT_TRUE(writeFile(theme.root() + QStringLiteral("/256x256/apps/picturetool.png"), f.bytes));
        for (const QString &icon : {file, QStringLiteral("picturetool")}) {
            SCOPED_TRACE(std::string(f.name) + ", " + icon.toStdString());
            const QImage shot = ruleIcon(icon, 1.0);
            ASSERT_FALSE(shot.isNull());
            const QPoint left(shot.width() / 4, shot.height() / 2), right(shot.width() * 3 / 4, shot.height() / 2);
            EXPECT_EQ(text(shot.pixelColor(left)), text(f.shown ? QColor(Qt::red) : magenta));
            EXPECT_EQ(text(shot.pixelColor(right)), text(f.shown ? QColor(Qt::blue) : magenta));
        }
    }
}

// Drawing the icon decodes nothing: the first drawing shows the drawn tile
// (however long the picture takes), and the picture is drawn when it comes.
TEST_F(RuleIconTest, ThePictureIsDecodedOffThePaintAndDrawnWhenItComes)
{
    ScratchTheme theme;
    ASSERT_TRUE(theme.ok());
    const QString file = theme.root() + QStringLiteral("/slow.png");
    ASSERT_TRUE(writeFile(file, pngHalves(QSize(4096, 4096))));
    QPointer<AppIconView> view = ruleIconView(file);
    ASSERT_TRUE(view);
    // At a density the window has not drawn at, so this drawing asks for it.
    const QImage first = renderAt(view, 2.0);
    EXPECT_TRUE(view->decoding());
    EXPECT_TRUE(view->picture().isNull());
    EXPECT_GT(filledMiddle(first), 0.6); // the tile
    for (const QColor &half : {QColor(Qt::red), QColor(Qt::blue), magenta})
        EXPECT_NE(text(first.pixelColor(first.width() / 2, first.height() / 2)), text(half));
    ASSERT_TRUE(waitFor([&] { return !view || !view->decoding(); }));
    ASSERT_TRUE(view);
    const QImage shot = renderAt(view, 2.0);
    EXPECT_EQ(text(view->picture().size()), text(QSize(44, 44)));
    EXPECT_EQ(text(shot.pixelColor(shot.width() / 4, shot.height() / 2)), text(Qt::red));
    EXPECT_EQ(text(shot.pixelColor(shot.width() * 3 / 4, shot.height() / 2)), text(Qt::blue));
}
