// Which file of the icon themes a per-app rule's icon name leads to: the
// folder made for the size and density, else the closest; the inherited
// themes, then "hicolor"; the name without its last "-part"; the unthemed
// folders. Names that could be paths lead nowhere. Only names are looked
// at: the files here are empty.
#include "platform/IconTheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {

class IconThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two base folders; "desk" has its index in the first and icons in both.
        write("a/desk/index.theme",
              "[Icon Theme]\nName=desk\nInherits=parent\n"
              "Directories=16x16/apps,48x48/apps,32x32@2/apps\n\n"
              "[16x16/apps]\nSize=16\nType=Fixed\n\n"
              "[48x48/apps]\nSize=48\nType=Fixed\n\n"
              "[32x32@2/apps]\nSize=32\nScale=2\nType=Fixed\n");
        write("b/parent/index.theme",
              "[Icon Theme]\nName=parent\nInherits=desk\nDirectories=22x22/apps\n\n"
              "[22x22/apps]\nSize=22\nType=Threshold\n");
        write("b/hicolor/index.theme",
              "[Icon Theme]\nName=hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        for (const char *file : {"a/desk/16x16/apps/both.png", "a/desk/48x48/apps/both.png",
                                 "a/desk/32x32@2/apps/hidpi.png", "a/desk/48x48/apps/hidpi.png",
                                 "b/desk/48x48/apps/second.png", "b/parent/22x22/apps/inherited.png",
                                 "b/hicolor/48x48/apps/last.png", "a/desk/48x48/apps/last.xpm",
                                 "c/loose.png", "c/both.png"})
            write(file, "");
        search.basePaths = {root.path() + "/a", root.path() + "/b"};
        search.theme = QStringLiteral("desk");
        search.unthemedPaths = {root.path() + "/c"};
    }
    void write(const QString &relative, const QByteArray &content)
    {
        const QString path = root.path() + "/" + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    std::string found(const QString &name, int size, int scale)
    {
        const QString file = findThemeIcon(name, size, scale, search);
        return (file.startsWith(root.path()) ? file.mid(root.path().size() + 1) : file).toStdString();
    }

    QTemporaryDir root;
    IconThemeSearch search;
};

} // namespace

TEST_F(IconThemeTest, FindsTheFileTheLookupNames)
{
    const struct {
        const char *what;
        QString name;
        int size, scale;
        std::string file;
    } cases[] = {
        {"the folder of that size", "both", 48, 1, "a/desk/48x48/apps/both.png"},
        {"else the closest size", "both", 22, 1, "a/desk/16x16/apps/both.png"},
        {"the folder of that density", "hidpi", 32, 2, "a/desk/32x32@2/apps/hidpi.png"},
        {"at density 1 not the folder for 2", "hidpi", 32, 1, "a/desk/48x48/apps/hidpi.png"},
        {"the theme's folder in another base", "second", 48, 1, "b/desk/48x48/apps/second.png"},
        {"an inherited theme", "inherited", 22, 1, "b/parent/22x22/apps/inherited.png"},
        {"the theme's xpm before hicolor's png", "last", 48, 1, "a/desk/48x48/apps/last.xpm"},
        {"the name without its last part", "both-of-them", 48, 1, "a/desk/48x48/apps/both.png"},
        {"the themes before the unthemed folders", "both", 16, 1, "a/desk/16x16/apps/both.png"},
        {"an unthemed folder", "loose", 22, 1, "c/loose.png"},
        {"nowhere, though the themes inherit each other", "missing", 22, 1, ""},
        {"a relative path", "../desk/16x16/apps/both", 16, 1, ""},
        {"an absolute path", root.path() + "/c/loose", 22, 1, ""},
        {"a bare parent folder", "..", 22, 1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(c.name, c.size, c.scale), c.file) << c.what;
}

// hicolor is searched after the desktop's theme and the fallback theme.
TEST_F(IconThemeTest, HicolorAfterTheThemes)
{
    search.theme = QStringLiteral("nonesuch");
    EXPECT_EQ(found("last", 48, 1), "b/hicolor/48x48/apps/last.png");
    search.fallbackTheme = QStringLiteral("desk");
    EXPECT_EQ(found("last", 48, 1), "a/desk/48x48/apps/last.xpm");
}
