#include "platform/linux/JsonPreferencesStore.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/LocalSocketInstance.h"
#include "platform/linux/UnixShutdownSignals.h"

#include "TestEnvironment.h"
#include "WaitFor.h"
#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace dorvali;
using dorvali::test::waitFor;

static int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(SingleInstance, SecondClaimFailsAndDeliversItsMessage)
{
    QTemporaryDir dir;
    LocalSocketInstance first(dir.path());
    QList<QByteArray> received;
    first.onMessage = [&](const QByteArray &m) { received.append(m); };
    ASSERT_TRUE(first.claim("activate"));

    LocalSocketInstance second(dir.path());
    EXPECT_FALSE(second.claim("activate"));
    waitFor([&] { return !received.isEmpty(); });
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first(), QByteArray("activate"));
}

TEST(SingleInstance, FreedAfterTheFirstGoes)
{
    QTemporaryDir dir;
    {
        LocalSocketInstance first(dir.path());
        ASSERT_TRUE(first.claim("x"));
    }
    LocalSocketInstance again(dir.path());
    EXPECT_TRUE(again.claim("x"));
}

TEST(SingleInstance, LeftoverSocketOfADeadInstanceIsReplaced)
{
    QTemporaryDir dir;
    // A socket file with nobody behind it, as a crash would leave.
    {
        QLocalServer stale;
        stale.listen(dir.path() + QStringLiteral("/dorvali.sock"));
        stale.setMaxPendingConnections(0);
    }
    QFile junk(dir.path() + QStringLiteral("/dorvali.sock"));
    if (!junk.exists()) {
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.close();
    }
    LocalSocketInstance inst(dir.path());
    QList<QByteArray> received;
    inst.onMessage = [&](const QByteArray &m) { received.append(m); };
    ASSERT_TRUE(inst.claim("x"));
    LocalSocketInstance second(dir.path());
    EXPECT_FALSE(second.claim("hello"));
    waitFor([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, QList<QByteArray>{"hello"});
}

TEST(SingleInstance, ALockThatCannotBeMadeDoesNotPretendAnotherIsRunning)
{
    QTemporaryDir dir;
    // A plain file where the folder should be: neither folder nor lock can be made.
    QFile blocker(dir.path() + QStringLiteral("/runtime"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Nor can the fall-back folders.
    LocalSocketInstance inst(blocker.fileName() + QStringLiteral("/dorvali"),
                             blocker.fileName() + QStringLiteral("/cache"),
                             blocker.fileName() + QStringLiteral("/short"));
    EXPECT_TRUE(inst.claim("x"));
}

// Where no lock can be made, a start runs on and another Dorvali of the
// user may be running, unseen: its save in progress has a temporary file
// that this start must not take for a killed save's. The program's own
// wiring (the instance claimed, then the services made knowing whether it
// holds the lock) removes such files only with the lock held.
TEST(SingleInstance, OnlyTheLocksHolderRemovesTemporaryFilesOfSaves)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + QStringLiteral("/runtime"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        const char *what;
        QString runtime, cache, shortest;
        bool held;
    } cases[] = {
        {"no lock anywhere", blocker.fileName() + QStringLiteral("/dorvali"),
         blocker.fileName() + QStringLiteral("/cache"), blocker.fileName() + QStringLiteral("/short"), false},
        {"lock held", dir.path() + QStringLiteral("/run"), dir.path() + QStringLiteral("/cache"),
         dir.path() + QStringLiteral("/short"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempXdg xdg;
        const QString saving = JsonPreferencesStore::defaultPath() + QStringLiteral(".s4v1n6");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(saving).absolutePath()));
        QFile f(saving);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"totalTaps": 12)");
        f.close();

        LocalSocketInstance instance(c.runtime, c.cache, c.shortest);
        ASSERT_TRUE(instance.claim("activate"));
        EXPECT_EQ(instance.holdsLock(), c.held);
        LinuxServices platform(instance.holdsLock());
        EXPECT_EQ(QFile::exists(saving), !c.held);
    }
}

// A runtime folder too deep for a socket (its address holds 107 bytes) could
// hold the lock but never the socket: a second start found the first and
// could not reach it. Lock and socket move to a folder short enough.
TEST(SingleInstance, ARuntimeFolderTooDeepForASocketFallsBackToAShortOne)
{
    QTemporaryDir dir;
    const QString deep = dir.path() + QLatin1Char('/') + QString(120, QLatin1Char('r'));
    ASSERT_TRUE(QDir().mkpath(deep));
    for (const bool cacheTooDeep : {false, true}) {
        SCOPED_TRACE(cacheTooDeep);
        const QString cache = cacheTooDeep ? deep + QStringLiteral("/cache") : dir.path() + QStringLiteral("/cache");
        const QString shortest = dir.path() + QStringLiteral("/s");
        LocalSocketInstance first(deep, cache, shortest);
        QList<QByteArray> received;
        first.onMessage = [&](const QByteArray &m) { received.append(m); };
        ASSERT_TRUE(first.claim("activate"));
        EXPECT_EQ(first.directory(), cacheTooDeep ? shortest : cache);
        EXPECT_TRUE(QFile::exists(first.socketPath()));

        LocalSocketInstance second(deep, cache, shortest);
        EXPECT_FALSE(second.claim("activate"));
        EXPECT_TRUE(second.reached());
        waitFor([&] { return !received.isEmpty(); }, 3000);
        EXPECT_EQ(received, QList<QByteArray>{"activate"});
    }
}

// A running Dorvali whose socket does not answer: a second start knows it
// did not reach it (and says so rather than claiming the popover opened).
TEST(SingleInstance, WhatOtherProcessesWriteToTheSocketIsReadAsShortLinesOnly)
{
    QTemporaryDir dir;
    LocalSocketInstance first(dir.path());
    QList<QByteArray> received;
    first.onMessage = [&](const QByteArray &m) { received.append(m); };
    ASSERT_TRUE(first.claim("x"));
    EXPECT_EQ(modeOf(first.socketPath()) & 077, 0) << "the socket is the user's alone";

    // One writer sends two lines in one go, another an endless line and
    // keeps its end open: the lines arrive, the endless one is cut off, and
    // a later start is still heard.
    QLocalSocket twoLines, endless;
    twoLines.connectToServer(first.socketPath());
    endless.connectToServer(first.socketPath());
    ASSERT_TRUE(twoLines.waitForConnected(1000) && endless.waitForConnected(1000));
    twoLines.write("  one \ntwo\n");
    twoLines.flush();
    endless.write(QByteArray(64 * 1024, 'a'));
    endless.flush();
    EXPECT_TRUE(waitFor([&] { return endless.state() == QLocalSocket::UnconnectedState || !endless.isOpen(); }, 5000))
        << "the endless writer is dropped";
    LocalSocketInstance second(dir.path());
    EXPECT_FALSE(second.claim("activate"));
    EXPECT_TRUE(second.reached());
    waitFor([&] { return received.size() >= 3; });
    EXPECT_EQ(received, (QList<QByteArray>{"one", "two", "activate"}));
}

TEST(SingleInstance, ASecondStartKnowsWhenTheFirstCannotBeReached)
{
    QTemporaryDir dir;
    QLockFile held(dir.path() + QStringLiteral("/dorvali.lock"));
    ASSERT_TRUE(held.tryLock(0));
    LocalSocketInstance second(dir.path(), dir.path() + QStringLiteral("/cache"));
    EXPECT_FALSE(second.claim("activate"));
    EXPECT_FALSE(second.reached());
}

TEST(SingleInstance, WithoutAUsableRuntimeFolderThePrivateFallBackKeepsOneInstance)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + QStringLiteral("/runtime"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString runtime = blocker.fileName() + QStringLiteral("/dorvali");
    const QString fallback = dir.path() + QStringLiteral("/cache/dorvali");

    LocalSocketInstance first(runtime, fallback);
    QList<QByteArray> received;
    first.onMessage = [&](const QByteArray &m) { received.append(m); };
    ASSERT_TRUE(first.claim("activate"));
    EXPECT_EQ(first.directory(), fallback);
    // Private: the folder, and the lock inside it.
    EXPECT_EQ(modeOf(fallback), 0700);
    EXPECT_EQ(modeOf(fallback + QStringLiteral("/dorvali.lock")), 0600);

    LocalSocketInstance second(runtime, fallback);
    EXPECT_FALSE(second.claim("activate"));
    waitFor([&] { return !received.isEmpty(); }, 3000);
    EXPECT_EQ(received, QList<QByteArray>{"activate"});
}

TEST(SingleInstance, ALockAndSocketOfAnotherUserAreNotTakenForARunningDorvali)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "making files of another user needs root";
    QTemporaryDir runtime, cache;
    const uid_t stranger = 54321;
    // Another user's Dorvali in a shared runtime folder: its lock held by a
    // live process, its socket listening.
    QLockFile theirs(runtime.path() + QStringLiteral("/dorvali.lock"));
    ASSERT_TRUE(theirs.tryLock(0));
    QLocalServer theirServer;
    ASSERT_TRUE(theirServer.listen(runtime.path() + QStringLiteral("/dorvali.sock")));
    for (const char *name : {"/dorvali.lock", "/dorvali.sock"})
        ASSERT_EQ(::lchown(QFile::encodeName(runtime.path() + QLatin1String(name)).constData(), stranger, stranger), 0);

    LocalSocketInstance ours(runtime.path(), cache.path() + QStringLiteral("/dorvali"));
    EXPECT_TRUE(ours.claim("activate"));
    EXPECT_EQ(ours.directory(), cache.path() + QStringLiteral("/dorvali"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(theirServer.hasPendingConnections());
}

TEST(ShutdownSignals, EachSignalArrivesOnTheEventLoop)
{
    UnixShutdownSignals watcher;
    QList<int> got;
    watcher.onShutdown = [&](int s) { got.append(s); };
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ::raise(sig);
        EXPECT_TRUE(got.isEmpty() || got.last() != sig) << "handled inside the signal handler";
        waitFor([&] { return !got.isEmpty() && got.last() == sig; });
    }
    EXPECT_EQ(got, (QList<int>{SIGTERM, SIGINT, SIGHUP}));
}
