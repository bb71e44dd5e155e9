// The icon of a per-app rule. One whose application names none (or one no
// theme has): the theme's generic program icon, else a drawn one that is
// filled, never an empty rounded square that reads as a checkbox. One whose
// desktop entry names a picture of many pixels: decoded at the size it is
// drawn, or refused when its header claims more than an icon may have.
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "core/model/AppRule.h"
#include "platform/IconPicture.h"
#include "platform/fake/FakeAppCatalog.h"
#include "settings/AppIconView.h"
#include "settings/QuietPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTemporaryDir>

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
// on disk (two palette entries compress to a few kilobytes).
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
    // The rule row's icon, drawn at dpr.
    QImage ruleIcon(const QString &icon, qreal dpr)
    {
        AppIconView *view = ruleIconView(icon);
        return view ? renderAt(view, dpr) : QImage();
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
// folder, is decoded into the 22-point frame at the density it is drawn at,
// its aspect kept, and shows what the file shows.
TEST_F(RuleIconTest, APictureOfManyPixelsIsDecodedAtTheSizeItIsDrawn)
{
    ScratchTheme theme;
    ASSERT_TRUE(theme.ok());
    const QString file = theme.root() + QStringLiteral("/wide.png");
    ASSERT_TRUE(writeHalves(file, QSize(3000, 2000)));
    ASSERT_TRUE(writeHalves(theme.root() + QStringLiteral("/256x256/apps/widetool.png"), QSize(3000, 2000)));
    const struct {
        qreal dpr;
        QSize pixels;
    } densities[] = {{1.0, QSize(22, 14)}, {2.0, QSize(44, 29)}};
    for (const QString &icon : {file, QStringLiteral("widetool")})
        for (const auto &d : densities) {
            SCOPED_TRACE(icon.toStdString() + " at " + std::to_string(d.dpr));
            AppIconView *view = ruleIconView(icon);
            ASSERT_TRUE(view);
            const QImage shot = renderAt(view, d.dpr);
            const QImage picture = view->picture();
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
    EXPECT_TRUE(saveScreenshots(page.get(), QStringLiteral("quiet-rule-with-a-large-picture")));
}
