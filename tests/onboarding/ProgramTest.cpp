// The first-run window in the real program, on a private X server and sound
// server: it opens on an empty configuration, Return and a click lead through
// the steps, keys typed on the try-it step sound, finishing stores
// "onboarded", and the next start shows no first-run window.
#include "DorvaliProcess.h"
#include "MonitorRecorder.h"
#include "TestEnvironment.h"
#include "XTestKeys.h"
#include "XdotoolWindows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRect>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace dorvali::test;

namespace {

using Window = XdotoolWindow;

// The first visible window titled "Welcome to Dorvali".
Window welcomeWindow()
{
    return firstVisibleWindow({QStringLiteral("--name"), QStringLiteral("^Welcome to Dorvali$")}, 600);
}

template <typename F>
bool waitFor(F cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QMap<QString, QString> windowEnvironment()
{
    QMap<QString, QString> env = liveEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

void pause(int ms) { QThread::msleep(ms); }

} // namespace

TEST(OnboardingProgram, FirstRunWalksThroughAndSecondStartSkipsIt)
{
    TempXdg xdg;
    XvfbServer x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.ok()) << "the private sound server did not start";
    MonitorRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "cannot record the null sink's monitor";
    // A null sink idles at a long latency until a low-latency client attaches.
    pause(2500);
    XTestKeys keys(x.display());
    ASSERT_TRUE(keys.ok());

    {
        DorvaliProcess program(QStringLiteral(DORVALI_BINARY), windowEnvironment());
        ASSERT_TRUE(program.ok());
        ASSERT_TRUE(program.waitForOutput(QStringLiteral("Dorvali: key monitor started"), 20000))
            << program.output().toStdString();
        Window w;
        ASSERT_TRUE(waitFor([&] { return !(w = welcomeWindow()).id.isEmpty(); }, 10000))
            << "no first-run window: " << program.output().toStdString();
        EXPECT_EQ(w.geometry.size(), QSize(600, 640));
        programOutput(QStringLiteral("xdotool"), {"windowfocus", "--sync", w.id});
        pause(300);

        // Welcome → demo → (keyboard access is there in an X session) try-it.
        keys.tap(QStringLiteral("Return"));
        pause(1500); // the demo plays a few keys
        keys.tap(QStringLiteral("Return"));
        pause(1200);

        // Keys typed on the try-it step go into its field and sound.
        // Each key once the one before is heard and over; then until the
        // recording reaches 0.5 s past the last, so that a late extra sound
        // is in it.
        const double begin = MonitorRecorder::now();
        auto heardSince = [&] {
            int heard = 0;
            for (const auto &o : recorder.onsets())
                heard += o.heard >= begin - 0.01 ? 1 : 0;
            return heard;
        };
        int tapped = 0;
        for (const char *k : {"a", "b", "c"}) {
            keys.tap(QString::fromLatin1(k));
            ++tapped;
            // Heard, and over: the next key's sound starts after a quiet gap.
            waitFor([&] {
                return heardSince() >= tapped && recorder.latestTime() - recorder.lastSoundTime() > 0.1;
            }, 15000);
        }
        const double last = MonitorRecorder::now();
        waitFor([&] { return recorder.latestTime() >= last + 0.5; }, 15000);
        QString onsets;
        for (const auto &o : recorder.onsets())
            onsets += QStringLiteral(" %1").arg(o.heard - begin, 0, 'f', 3);
        EXPECT_EQ(heardSince(), 3) << "onsets while typing into the try-it field, in seconds after the first key:"
                                   << onsets.toStdString();

        // Return belongs to the field here: a click on "Continue" leads on.
        w = welcomeWindow();
        ASSERT_FALSE(w.id.isEmpty());
        const QPoint button = w.geometry.topLeft() + QPoint(600 - 40 - 45, 640 - 24 - 22);
        programOutput(QStringLiteral("xdotool"), {"mousemove", QString::number(button.x()), QString::number(button.y()),
                                        "click", "1"});
        pause(1200);
        programOutput(QStringLiteral("xdotool"), {"windowfocus", "--sync", w.id});
        // "Start Typing" ends onboarding and closes the window.
        keys.tap(QStringLiteral("Return"));
        EXPECT_TRUE(waitFor([] { return welcomeWindow().id.isEmpty(); }, 5000)) << "the window stayed open";
        EXPECT_EQ(program.terminate(SIGTERM), 0) << program.output().toStdString();
    }
    const QString config = xdg.configHome();
    EXPECT_EQ(storedValue(config, QStringLiteral("onboarded")).toBool(false), true);
    EXPECT_TRUE(storedValue(config, QStringLiteral("onboardingStep")).isUndefined());
    EXPECT_TRUE(storedValue(config, QStringLiteral("onboardingAsked")).isUndefined());

    // The second start shows no first-run window.
    DorvaliProcess again(QStringLiteral(DORVALI_BINARY), windowEnvironment());
    ASSERT_TRUE(again.waitForOutput(QStringLiteral("Dorvali: key monitor started"), 20000))
        << again.output().toStdString();
    pause(1500);
    EXPECT_TRUE(welcomeWindow().id.isEmpty());
    EXPECT_EQ(again.terminate(SIGTERM), 0);
}

// Quitting while the first-run window is open (SIGTERM at logout, "Quit" in
// the popover) is no answer to it: onboarding is not finished, the step on
// screen is stored, and the next start opens the window again.
TEST(OnboardingProgram, QuittingWhileTheWindowIsOpenDoesNotFinishIt)
{
    for (const char *way : {"SIGTERM", "Quit in the popover"}) {
        SCOPED_TRACE(way);
        TempXdg xdg;
        XvfbServer x;
        ASSERT_TRUE(x.ok()) << "Xvfb did not start";
        XTestKeys keys(x.display());
        ASSERT_TRUE(keys.ok());
        QMap<QString, QString> env = windowEnvironment();
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        {
            DorvaliProcess program(QStringLiteral(DORVALI_BINARY), env);
            ASSERT_TRUE(program.waitForOutput(QStringLiteral("Dorvali: key monitor started"), 20000))
                << program.output().toStdString();
            Window w;
            ASSERT_TRUE(waitFor([&] { return !(w = welcomeWindow()).id.isEmpty(); }, 10000))
                << "no first-run window: " << program.output().toStdString();
            programOutput(QStringLiteral("xdotool"), {"windowfocus", "--sync", w.id});
            pause(300);
            keys.tap(QStringLiteral("Return")); // welcome → the typing demo
            ASSERT_TRUE(waitFor([&] {
                return storedValue(xdg.configHome(), QStringLiteral("onboardingStep")).toInteger(-1) == 1;
            }, 5000));
            if (QByteArray(way) == "SIGTERM") {
                EXPECT_EQ(program.terminate(SIGTERM), 0) << program.output().toStdString();
            } else {
                // A second start opens the popover; Ctrl+Q there quits.
                DorvaliProcess second(QStringLiteral(DORVALI_BINARY), env);
                EXPECT_EQ(second.waitForExit(10000), 0) << second.output().toStdString();
                Window popover;
                ASSERT_TRUE(waitFor([&] {
                    return !(popover = firstVisibleWindow({QStringLiteral("--name"), QStringLiteral("^Dorvali$")}, 101))
                                .id.isEmpty();
                }, 10000)) << "no popover";
                programOutput(QStringLiteral("xdotool"), {"windowfocus", "--sync", popover.id});
                pause(300);
                programOutput(QStringLiteral("xdotool"), {"key", "ctrl+q"});
                EXPECT_EQ(program.waitForExit(10000), 0) << program.output().toStdString();
            }
        }
        const QString config = xdg.configHome();
        EXPECT_FALSE(storedValue(config, QStringLiteral("onboarded")).toBool(false));
        EXPECT_EQ(storedValue(config, QStringLiteral("onboardingStep")).toInteger(-1), 1);

        // The next start comes back to the first-run window.
        DorvaliProcess again(QStringLiteral(DORVALI_BINARY), env);
        ASSERT_TRUE(again.waitForOutput(QStringLiteral("Dorvali: key monitor started"), 20000))
            << again.output().toStdString();
        EXPECT_TRUE(waitFor([] { return !welcomeWindow().id.isEmpty(); }, 10000)) << "the window did not come back";
        EXPECT_EQ(again.terminate(SIGTERM), 0);
    }
}
