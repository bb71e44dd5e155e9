/*
 * Checks how a window's hints lead to an application's id, name and icon. The lookups run against
 * a fixed list of entries, and the launched desktop file is read from a hand-made environment
 * block. The last test writes desktop files into a temporary folder and has an index read them, to
 * show that the same lookup works from disk and that ids are not treated as paths.
 */
#include "platform/linux/AppIdentity.h"
#include "platform/linux/DesktopEntryIndex.h"
#include "platform/linux/X11WindowHints.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {

// Each row differs where a case needs it: the code entry has an icon named unlike its id, Kate's
// file sits in a subfolder that becomes the kde- prefix of its id, and xterm has no name, icon or
// window class.
const QList<DesktopEntryInfo> entries = {
    {"org.gnome.TextEditor", "/usr/share/applications/org.gnome.TextEditor.desktop", "Text Editor",
     "org.gnome.TextEditor", ""},
    {"firefox-esr", "/usr/share/applications/firefox-esr.desktop", "Firefox ESR", "firefox-esr",
     "Firefox-esr"},
    {"code", "/usr/share/applications/code.desktop", "Visual Studio Code", "vscode", "Code"},
    {"kde-kate", "/usr/share/applications/kde/kate.desktop", "Kate", "kate", ""},
    {"xterm", "/usr/share/applications/xterm.desktop", "", "", ""},
};

TEST(AppIdentity, ResolvesWindowsThroughHintsEntriesAndClass)
{
    // The hints are instance name, class, application ids and launched desktop file, in that
    // order. Navigator matches no entry, so that case can reach firefox-esr through the launched
    // file alone. For xterm the entry has no name, so the expected name XTerm comes from the
    // class. A window that matches nothing still gets an identity from its class, or from its
    // instance name when the class is empty.
    struct Case {
        const char *what;
        WindowHints hints;
        std::optional<AppIdentity> expected;
    } cases[] = {
        {"GTK application id", {"gnome-text-editor", "Gnome-text-editor", {"org.gnome.TextEditor"}, {}},
         AppIdentity{"org.gnome.TextEditor", "Text Editor", "org.gnome.TextEditor"}},
        {"KDE desktop file with suffix", {"kate", "kate", {"kde-kate.desktop"}, {}},
         AppIdentity{"kde-kate", "Kate", "kate"}},
        {"desktop-file path hint", {"x", "X", {"/usr/share/applications/code.desktop"}, {}},
         AppIdentity{"code", "Visual Studio Code", "vscode"}},
        {"launched desktop file", {"navigator", "Navigator", {}, "/usr/share/applications/firefox-esr.desktop"},
         AppIdentity{"firefox-esr", "Firefox ESR", "firefox-esr"}},
        {"StartupWMClass", {"code", "Code", {}, {}}, AppIdentity{"code", "Visual Studio Code", "vscode"}},
        {"StartupWMClass ignoring case", {"firefox", "firefox-ESR", {}, {}},
         AppIdentity{"firefox-esr", "Firefox ESR", "firefox-esr"}},
        {"id equals the class", {"xterm", "XTerm", {}, {}}, AppIdentity{"xterm", "XTerm", ""}},
        {"unknown class", {"dorvali-probe", "DorvaliProbe", {}, {}},
         AppIdentity{"DorvaliProbe", "DorvaliProbe", ""}},
        {"instance name only", {"lonely", "", {}, {}}, AppIdentity{"lonely", "lonely", ""}},
        {"nothing at all", {"", "", {}, {}}, std::nullopt},
        {"hint naming no entry falls through", {"code", "Code", {"com.example.Missing"}, {}},
         AppIdentity{"code", "Visual Studio Code", "vscode"}},
        {"path-like hint outside the entries", {"evil", "Evil", {"../../etc/passwd"}, {}},
         AppIdentity{"Evil", "Evil", ""}},
        {"relative launched file ignored", {"evil", "Evil", {}, "applications/code.desktop"},
         AppIdentity{"Evil", "Evil", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveAppIdentity(c.hints, entries), c.expected) << c.what;
}

TEST(AppIdentity, UnsafeIdsAreNeverLookedUp)
{
    // Two dots are refused even inside x..y, where they are no step up a folder; the single dots
    // of org.gnome.TextEditor pass.
    for (const char *id : {"", "a/b", "..", "x..y", "../code", "/usr/share/applications/code"})
        EXPECT_FALSE(isSafeAppId(QString::fromLatin1(id))) << id;
    EXPECT_TRUE(isSafeAppId(QStringLiteral("org.gnome.TextEditor")));
    EXPECT_FALSE(isSafeAppId(QStringLiteral("a\nb")));
}

TEST(AppIdentity, LaunchedDesktopFileOnlyForTheLaunchedProcess)
{
    const char raw[] = "HOME=/root\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/code.desktop\0"
                       "GIO_LAUNCHED_DESKTOP_FILE_PID=42\0";
    // The length is given because the block holds zero bytes between its variables, and a plain C
    // string would end after HOME=/root. The minus one drops the zero the compiler adds to the
    // literal.
    const QByteArray env(raw, sizeof raw - 1);
    EXPECT_EQ(launchedDesktopFile(env, 42), QStringLiteral("/usr/share/applications/code.desktop"));
    EXPECT_EQ(launchedDesktopFile(env, 43), QString()); // a child that inherited it
    EXPECT_EQ(launchedDesktopFile(QByteArray("HOME=/root"), 42), QString());
}

TEST(DesktopEntryIndexTest, ReadsEntriesAndNeverRunsOrFollowsIds)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("apps/kde")));
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(QStringLiteral("apps/") + name));
        // In a lambda a failed ASSERT leaves the lambda, not the test. The file is closed, and so
        // flushed, when f goes out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("probe.desktop"),
          "[Desktop Entry]\nType=Application\nName=Probe App\nIcon=probe\nStartupWMClass=ProbeWin\n"
          "Exec=touch " + dir.filePath(QStringLiteral("ran")).toUtf8() + "\n");
    write(QStringLiteral("kde/kate.desktop"), "[Desktop Entry]\nType=Application\nName=Kate\n");
    // Built after both files are written, so they are there whenever the index reads the folder.
    DesktopEntryIndex index({dir.filePath(QStringLiteral("apps"))});
    WindowHints hints;
    hints.resClass = QStringLiteral("ProbeWin");
    const auto app = index.appForWindow(hints);
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->bundleId, QStringLiteral("probe"));
    EXPECT_EQ(app->name, QStringLiteral("Probe App"));
    EXPECT_EQ(index.installedApp(QStringLiteral("kde-kate"))->name, QStringLiteral("Kate"));
    EXPECT_FALSE(index.installedApp(QStringLiteral("kde/kate")).has_value());
    // Joined to the apps folder as a path, this id would reach the real probe.desktop, so finding
    // nothing shows that it was not followed.
    EXPECT_FALSE(index.installedApp(QStringLiteral("../apps/probe")).has_value());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ran"))));
}

} // namespace
