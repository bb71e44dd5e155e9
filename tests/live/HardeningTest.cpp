// The program as a user's desktop treats it, in the ways that used to lose
// taps or hang: the X server going away under it, SIGTERM right after keys
// with a large preferences file, odd files in place of the preferences, a
// flood of keys and the memory it leaves behind.
#include "DorvaliProcess.h"
#include "TestEnvironment.h"
#include "XTestKeys.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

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

void typeLetters(XTestKeys &keys, int count)
{
    const char *letters[] = {"a", "s", "d", "f", "j", "k", "l", "e"};
    for (int i = 0; i < count; ++i) {
        keys.press(QString::fromLatin1(letters[i % 8]));
        keys.release(QString::fromLatin1(letters[i % 8]));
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
            typeLetters(keys, 26);
        }
        QThread::msleep(300); // the keys are read and counted
        rig.x.crash();
        const int status = rig.program->waitForExit(15000);
        EXPECT_NE(status, -1) << "still running after the X server went away";
        EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), 26)
            << rig.program->output().toStdString();
    }
}

// A 40 MB preferences file makes every save slow; keys that reach the program
// while it saves must still be counted when SIGTERM follows at once.
TEST(Hardening, SigtermStoresEveryKeyDeliveredBeforeItEvenWithALargeFile)
{
    for (int run = 0; run < 3; ++run) {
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
        EXPECT_EQ(rig.program->terminate(SIGTERM, 60000), 0);
        EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), typed);
    }
}
