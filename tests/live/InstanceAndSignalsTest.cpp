#include "platform/linux/LocalSocketInstance.h"
#include "platform/linux/UnixShutdownSignals.h"

#include "WaitFor.h"
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace dorvali;
using dorvali::test::waitFor;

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
    LocalSocketInstance inst(blocker.fileName() + QStringLiteral("/dorvali"));
    EXPECT_TRUE(inst.claim("x"));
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
