// The program as a user's desktop treats it, in the ways that used to lose
// taps or hang: the X server going away under it, SIGTERM right after keys
// with a large preferences file, odd files in place of the preferences, a
// flood of keys and the memory it leaves behind.
#include "DorvaliProcess.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include "XTestKeys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace dorvali::test;

namespace {

// Xvfb, temporary XDG folders and the program, with SDL's silent driver.
struct Rig {
    TempXdg xdg;
    XvfbServer x;
    std::unique_ptr<DorvaliProcess> program;

    QString prefsPath() const { return xdg.configHome() + QStringLiteral("/dorvali/preferences.json"); }

    // Empty when the program runs with its key monitor started, else why not.
    QString start(const QMap<QString, QString> &extra = {}, int timeoutMs = 20000)
    {
        if (!x.ok())
            return QStringLiteral("Xvfb did not start");
        QMap<QString, QString> env = liveEnvironment();
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        program = std::make_unique<DorvaliProcess>(QStringLiteral(DORVALI_BINARY), env);
        if (!program->ok() || !program->waitForOutput(QStringLiteral("Dorvali: key monitor started"), timeoutMs))
            return QStringLiteral("dorvali did not start its key monitor: ") + program->output();
        return {};
    }
};

// Taps `count` letters, sent in batches of `batch`, and waits until the
// server has taken them.
void typeLetters(XTestKeys &keys, int count, int batch = 1000)
{
    const char *letters[] = {"a", "s", "d", "f", "j", "k", "l", "e"};
    for (int i = 0; i < count; ++i) {
        keys.press(QString::fromLatin1(letters[i % 8]));
        keys.release(QString::fromLatin1(letters[i % 8]));
        if (i % batch == batch - 1)
            keys.flush();
    }
    keys.sync();
}

} // namespace

// The X server crashes (or a logout ends it before its clients) with taps
// typed since the last save. Whether the program notices through its own
// connections (offscreen Qt) or through Qt's (xcb), it saves on the way out.
TEST(Hardening, TheXServerGoingAwaySavesTheTapsFirst)
{
    for (const char *platform : {"offscreen", "xcb"}) {
        SCOPED_TRACE(platform);
        Rig rig;
        const QString problem = rig.start({{QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform)}});
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        {
            XTestKeys keys(rig.x.display());
            ASSERT_TRUE(keys.ok());
            // Running: the 50th tap is saved.
            typeLetters(keys, 50);
            QElapsedTimer waited;
            waited.start();
            while (storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1) < 50
                   && waited.elapsed() < 20000)
                QThread::msleep(50);
            typeLetters(keys, 26);
        }
        rig.x.crash();
        const int status = rig.program->waitForExit(15000);
        EXPECT_NE(status, -1) << "still running after the X server went away";
        EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), 76)
            << rig.program->output().toStdString();
    }
}

// A 40 MB preferences file makes every save slow; keys that reach the program
// while it saves must still be counted when SIGTERM follows at once.
TEST(Hardening, SigtermStoresEveryKeyDeliveredBeforeItEvenWithALargeFile)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Rig rig;
        QDir().mkpath(rig.xdg.configHome() + QStringLiteral("/dorvali"));
        {
            QFile f(rig.prefsPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("{\"notes\": \"");
            f.write(QByteArray(40 * 1024 * 1024, 'x'));
            f.write("\"}\n");
        }
        const QString problem = rig.start({}, 60000);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        XTestKeys keys(rig.x.display());
        ASSERT_TRUE(keys.ok());
        // 50 taps start a save; the rest arrive while it runs.
        const int typed = 80 + run * 17;
        typeLetters(keys, typed);
        // Ends when the program exits: the deadline only has to outlast a
        // slow save on a loaded machine.
        EXPECT_EQ(rig.program->terminate(SIGTERM, 180000), 0);
        EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), typed);
    }
}

// A FIFO in place of the preferences file used to hold the program in open()
// for ever, deaf to SIGTERM and holding the single-instance lock.
TEST(Hardening, AFifoInPlaceOfThePreferencesNeitherBlocksNorIsReplaced)
{
    Rig rig;
    QDir().mkpath(rig.xdg.configHome() + QStringLiteral("/dorvali"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(rig.prefsPath()).constData(), 0600), 0);
    const QString problem = rig.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_TRUE(rig.program->output().contains(QStringLiteral("could not be opened")));
    EXPECT_EQ(rig.program->terminate(SIGTERM), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(rig.prefsPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

namespace {

// Resident memory of a process in kB, from /proc.
qint64 residentKb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

// A flood of keys is counted exactly and leaves the process near its idle
// size once it has passed.
TEST(Hardening, AFloodOfAHundredThousandKeysLeavesMemoryNearItsIdleFigure)
{
    Rig rig;
    const QString problem = rig.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    XTestKeys keys(rig.x.display());
    ASSERT_TRUE(keys.ok());
    typeLetters(keys, 60); // the first sounds open the output and fill the caches
    QThread::msleep(3000);
    const qint64 idle = residentKb(rig.program->pid());

    const int flood = 100000;
    typeLetters(keys, flood);
    // Counted once the save at the last multiple of 50 is on disk.
    const qint64 total = 60 + flood;
    waitFor([&] {
        return storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1) >= total - total % 50;
    }, 120000);
    qint64 peak = residentKb(rig.program->pid());
    // The process gives memory back in its own time: the bound must hold
    // within 30 s, and the wait ends as soon as it does.
    QElapsedTimer settling;
    settling.start();
    qint64 after = peak;
    waitFor([&] {
        after = residentKb(rig.program->pid());
        return after - idle <= 15 * 1024;
    }, 30000);
    std::printf("resident memory: idle %lld kB, right after the flood %lld kB, %lld ms later %lld kB\n",
                (long long)idle, (long long)peak, (long long)settling.elapsed(), (long long)after);
    EXPECT_LE(after - idle, 15 * 1024);
    EXPECT_EQ(rig.program->terminate(SIGTERM), 0);
    EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), total);
}
