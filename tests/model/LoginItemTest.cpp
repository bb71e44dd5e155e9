#include "platform/linux/XdgAutostartLoginItem.h"
#include "TestEnvironment.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace dorvali;

TEST(XdgAutostart, ExecValueQuotesByTheDesktopEntryRules)
{
    const struct { const char *path, *exec; } cases[] = {
        {"/usr/bin/dorvali", R"("/usr/bin/dorvali")"},
        {"/opt/My Apps/dorvali", R"("/opt/My Apps/dorvali")"},
        {"/tmp/a\"b", R"("/tmp/a\\"b")"},
        {"/tmp/$HOME`x`", R"("/tmp/\\$HOME\\`x\\`")"},
        {"/tmp/back\\slash", R"("/tmp/back\\\\slash")"},
        {"/tmp/100%", R"("/tmp/100%%")"},
        {"/tmp/semi;colon", R"("/tmp/semi;colon")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XdgAutostartLoginItem::execValue(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec))
            << c.path;
}

TEST(XdgAutostart, RegisterStatusUnregister)
{
    test::TempXdg xdg;
    const QString entry = xdg.configHome() + "/autostart/dorvali.desktop";
    EXPECT_EQ(XdgAutostartLoginItem::defaultEntryPath(), entry);

    XdgAutostartLoginItem item(QStringLiteral("/opt/Dor vali/dorvali"));
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    QString error;
    ASSERT_TRUE(item.registerItem(&error)) << error.toStdString();
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Dor vali/dorvali\"\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));

    ASSERT_TRUE(item.unregisterItem(&error));
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_TRUE(item.unregisterItem(&error));  // nothing to remove is fine
}

TEST(XdgAutostart, ADisabledEntryIsNotEnabled)
{
    test::TempXdg xdg;
    XdgAutostartLoginItem item(QStringLiteral("/usr/bin/dorvali"));
    ASSERT_TRUE(item.registerItem(nullptr));
    QFile f(item.entryPath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Hidden=true\n");
    f.close();
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}

TEST(XdgAutostart, FailureIsReported)
{
    test::TempXdg xdg;
    // The folder cannot be made: a file stands where it should be.
    QFile blocker(xdg.configHome() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostartLoginItem item(QStringLiteral("/usr/bin/dorvali"));
    QString error;
    EXPECT_FALSE(item.registerItem(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}
