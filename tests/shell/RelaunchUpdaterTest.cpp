/*
 * Checks two platform pieces: starting a program again through a shell, and deciding from an
 * update feed whether a newer version exists. The relaunch tests run a real script in a temporary
 * directory and look for the file it leaves behind. The updater tests need no network: they
 * construct updaters, hand feed bodies straight to the parser, and keep settings in an in-memory
 * store.
 */
#include "platform/Relauncher.h"
#include "platform/Updater.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "shell/UpdatePrompt.h"

#include <QDir>
#include "WaitFor.h"
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace dorvali;

TEST(Relauncher, StartsTheProgramAgainWithoutReadingItsPathAsScript)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A path full of shell syntax: it must reach exec as one word.
    const QString marker = dir.filePath(QStringLiteral("pwned"));
    QString name = QStringLiteral("my app; touch %1 $(touch %1) `touch %1`").arg(marker);
    // The marker's path brings slashes into the name, and a file name can hold none, so they
    // become underscores.
    const QString program = dir.filePath(name.replace(QLatin1Char('/'), QLatin1Char('_')));
    const QString ran = dir.filePath(QStringLiteral("ran"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(ran).toUtf8());
    // Closing writes out the buffered script; Linux also refuses to execute a file that is still
    // open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The path must not be part of the script text, where the shell would parse its quotes,
    // semicolons and backticks.
    EXPECT_FALSE(relaunchScript().contains(program));
    ASSERT_TRUE(relaunchViaShell(program));
    EXPECT_TRUE(dorvali::test::waitFor([&] { return QFile::exists(ran); }));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Relauncher, ReportsAShellThatCannotStart)
{
    EXPECT_FALSE(relaunchViaShell(QStringLiteral("/bin/true"), QStringLiteral("/no/such/shell")));
    EXPECT_FALSE(relaunchViaShell(QString()));
}

TEST(Updater, WithoutAFeedTheUserIsToldUpdatesComeWithThePackage)
{
    Updater updater(QString(), QStringLiteral("1.0.0"));
    EXPECT_FALSE(updater.hasFeed());
    QSignalSpy spy(&updater, &Updater::userCheckFinished);
    updater.checkForUpdates();
    // No event loop runs in between, so the signal has to be emitted before checkForUpdates()
    // returns.
    ASSERT_EQ(spy.count(), 1);
    const auto result = spy.at(0).at(0).value<UpdateCheckResult>();
    EXPECT_EQ(result.kind, UpdateCheckResult::Kind::NoFeed);
    EXPECT_TRUE(updateResultText(result).contains(QStringLiteral("package")));
}

TEST(Updater, OnlyHttpsFeedsAreUsed)
{
    EXPECT_FALSE(Updater(QStringLiteral("http://example.org/feed.json"), "1.0").hasFeed());
    EXPECT_FALSE(Updater(QStringLiteral("file:///etc/passwd"), "1.0").hasFeed());
    EXPECT_TRUE(Updater(QStringLiteral("https://example.org/feed.json"), "1.0").hasFeed());
}

TEST(Updater, FeedComparison)
{
    using K = UpdateCheckResult::Kind;
    // The running version is 1.1.0, so 1.10 is newer: its second number, 10, exceeds 1. A
    // javascript: or file: link is dropped while the version still counts as available.
    struct Case {
        const char *body;
        K kind;
        bool link;
    } cases[] = {
        {R"j({"version":"1.2.0","url":"https://example.org/1.2"})j", K::Available, true},
        {R"j({"version":"1.10","url":"https://example.org/1.10"})j", K::Available, true},
        {R"j({"version":"1.1.0","url":"https://example.org"})j", K::UpToDate, false},
        {R"j({"version":"1.0.9"})j", K::UpToDate, false},
        {R"j({"version":"2.0","url":"javascript:alert(1)"})j", K::Available, false},
        {R"j({"version":"2.0","url":"file:///bin/sh"})j", K::Available, false},
        {R"j({"url":"https://example.org"})j", K::Failed, false},
        {"<html>", K::Failed, false},
    };
    for (const Case &c : cases) {
        const UpdateCheckResult r = Updater::parseFeed(c.body, QStringLiteral("1.1.0"));
        EXPECT_EQ(r.kind, c.kind) << c.body;
        EXPECT_EQ(r.link.isValid(), c.link) << c.body;
    }
}

TEST(Updater, AutomaticChecksFlagIsKept)
{
    MemoryPreferencesStore store;
    Updater updater(QStringLiteral("https://example.org/feed.json"), "1.0", &store);
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    updater.setAutomaticallyChecksForUpdates(false);
    // A second updater on the same store sees the change, so the flag lives in the store and not
    // in the object.
    Updater again(QStringLiteral("https://example.org/feed.json"), "1.0", &store);
    EXPECT_FALSE(again.automaticallyChecksForUpdates());
}
