// The icon of a per-app rule whose application names none (or one no theme
// has): the theme's generic program icon, else a drawn one that is filled,
// never an empty rounded square that reads as a checkbox.
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "core/model/AppRule.h"
#include "platform/fake/FakeAppCatalog.h"
#include "settings/QuietPage.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class RuleIconTest : public SettingsTest {
protected:
    FakeAppCatalog apps;
    std::unique_ptr<QuietPage> page;

    // The rule row's icon, drawn at dpr, for an app with this icon name.
    QImage ruleIcon(const QString &icon, qreal dpr)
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
        QWidget *view = page->findChild<QWidget *>(QStringLiteral("appIcon"));
        return view ? renderAt(view, dpr) : QImage();
    }
};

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
    QTemporaryDir dir;
    const QString theme = dir.path() + QStringLiteral("/plaintest");
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/22x22/apps")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=plaintest\nDirectories=22x22/apps\n\n"
                "[22x22/apps]\nSize=22\nType=Fixed\n");
    index.close();
    QImage magenta(22, 22, QImage::Format_ARGB32);
    magenta.fill(QColor(255, 0, 255));
    ASSERT_TRUE(magenta.save(theme + QStringLiteral("/22x22/apps/application-x-executable.png")));
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({dir.path()});
    QIcon::setThemeName(QStringLiteral("plaintest"));

    const QImage shot = ruleIcon(QString(), 1);
    QIcon::setThemeName(oldTheme);
    QIcon::setThemeSearchPaths(oldPaths);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(255, 0, 255));
}
