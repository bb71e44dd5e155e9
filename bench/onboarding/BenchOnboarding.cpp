// Figures of the first-run window on a private X server, with an empty
// configuration: start-up to the onboarding window painted, and the time to
// draw one frame of the typing demo while it plays.
#include "BenchSupport.h"
#include "TestEnvironment.h"

#include "core/model/AppModel.h"
#include "mascot/ZubWidget.h"
#include "onboarding/DemoStage.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWindowController.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/X11BuddyWindowSystem.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTest>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace dorvali;

using bench::percentile;
using bench::threadCpuMs;
using bench::waitFor;

namespace {

// Counts paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Times every frame the window draws: the update request that repaints what
// changed and puts it on screen.
class FrameTimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    QObject *window = nullptr;
    std::vector<double> frames, cpu;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (receiver != window || event->type() != QEvent::UpdateRequest)
            return QApplication::notify(receiver, event);
        QElapsedTimer t;
        t.start();
        const double c = threadCpuMs();
        const bool r = QApplication::notify(receiver, event);
        frames.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - c);
        return r;
    }
};

} // namespace

int main(int argc, char **argv)
{
    dorvali::test::XvfbServer xvfb(QStringLiteral("1280x800x24"));
    if (!xvfb.ok()) {
        std::fprintf(stderr, "bench_onboarding: Xvfb did not start\n");
        return 1;
    }
    dorvali::test::TempXdg xdg; // an empty configuration: a first start
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("SDL_AUDIODRIVER", "dummy");
    qputenv("XDG_SESSION_TYPE", "x11");

    QElapsedTimer startup;
    startup.start();
    FrameTimingApplication app(argc, argv);
    const double appMs = startup.nsecsElapsed() / 1e6;

    // The program's start-up as main() runs it, up to the first paint of the
    // first-run window.
    QElapsedTimer own;
    own.start();
    LinuxServices platform(true); // as main() runs it, holding the lock
    const AppServices services = platform.services();
    std::unique_ptr<OnboardingWindowController> onboarding;
    PaintCounter painted;
    ShellServices shell;
    shell.tray = false;
    // As the program runs it: Zub's frames past the toolkit's repaint, unless
    // DORVALI_FRAMES=toolkit.
    X11BuddyWindowSystem windowSystem;
    shell.showOnboarding = [&](AppModel &model) {
        if (!onboarding) {
            OnboardingServices s = OnboardingServices::from(services);
            s.framePresenter = [&windowSystem](unsigned long w) { return windowSystem.framePresenter(w); };
            onboarding = std::make_unique<OnboardingWindowController>(model, s);
        }
        onboarding->showOnboarding();
        onboarding->view()->installEventFilter(&painted);
    };
    AppDelegate delegate(services, shell);
    delegate.applicationDidFinishLaunching();
    const bool shown = waitFor([&] { return painted.paints > 0; });
    const double firstPaintMs = own.nsecsElapsed() / 1e6;

    // Left alone on the welcome step: only the idle ticker's bounces of Zub
    // should draw; between them the thread sleeps.
    QWidget *window = onboarding->window();
    QTest::qWait(1000);
    app.window = window->windowHandle() ? static_cast<QObject *>(window) : nullptr;
    app.frames.clear();
    app.cpu.clear();
    auto switches = [] {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return double(u.ru_nvcsw + u.ru_nivcsw);
    };
    // The welcome step's Zub: how often it draws its pieces anew while idle.
    auto welcomeZub = [window]() -> ZubWidget * {
        for (ZubWidget *z : window->findChildren<ZubWidget *>())
            if (z->isVisible())
                return z;
        return nullptr;
    };
    ZubWidget *zub = welcomeZub();
    const int renders0 = zub ? zub->pieceRenders() : 0;
    const int presented0 = zub ? zub->presentedFrames() : 0;
    const int backdrops0 = zub ? zub->backdropsTaken() : 0;
    const int vectors0 = zub ? zub->vectorFrames() : 0;
    const double idleCpu0 = threadCpuMs();
    const double idleSwitches0 = switches();
    QElapsedTimer idle;
    idle.start();
    {
        // An event loop that sleeps between events, as the program's does
        // (QTest::qWait would wake the thread every few milliseconds).
        QEventLoop loop;
        QTimer::singleShot(6000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double idleS = idle.nsecsElapsed() / 1e9;
    const double idleCpuPct = (threadCpuMs() - idleCpu0) / 10 / idleS;
    const double idleWakeups = (switches() - idleSwitches0) / idleS;
    const double idleFrames = double(app.frames.size()) / idleS;
    const std::vector<double> idleFrameCpu = app.cpu;
    const int idleRenders = zub ? zub->pieceRenders() - renders0 : -1;
    const int idleVectorFrames = zub ? zub->vectorFrames() - vectors0 : -1;
    const double idlePresented = zub ? (zub->presentedFrames() - presented0) / idleS : -1;
    app.window = nullptr;

    // The demo: frames drawn while the script types (window repainted whole).
    onboarding->flow()->moveTo(OnboardingStep::demo);
    QTest::qWait(1200); // the change of step has settled
    // Frames as the demo draws them: only what its animations changed.
    app.window = window->windowHandle() ? static_cast<QObject *>(window) : nullptr;
    app.frames.clear();
    app.cpu.clear();
    QTest::qWait(6000);
    const std::vector<double> frames = app.frames;
    const std::vector<double> frameCpu = app.cpu;
    app.window = nullptr;
    // The whole window drawn again, for comparison.
    std::vector<double> whole;
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer t;
        t.start();
        window->repaint();
        whole.push_back(t.nsecsElapsed() / 1e6);
        QTest::qWait(16);
    }
    auto *demo = qobject_cast<DemoStage *>(onboarding->view()->currentPage());
    // Where a frame's time goes: each piece drawn alone into an image.
    auto cost = [](QWidget *w) {
        QImage img(w->size() * w->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(w->devicePixelRatio());
        std::vector<double> v;
        for (int i = 0; i < 30; ++i) {
            img.fill(Qt::transparent);
            QElapsedTimer t;
            t.start();
            w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            v.push_back(t.nsecsElapsed() / 1e6);
        }
        return percentile(v, 0.5);
    };

    const bench::Table table(44, 2);
    table.header();
    table.row("first start to onboarding window painted", shown ? firstPaintMs : -1, "ms", "< 400 ms");
    table.row("  (plus connecting the application to X)", appMs, "ms", "");
    table.row("welcome step idle: frames drawn", idleFrames, "/s", "");
    table.row("welcome step idle: Zub frames presented", idlePresented, "/s", "");
    table.row("welcome idle: images taken of what lies under Zub", zub ? zub->backdropsTaken() - backdrops0 : -1,
              "", "");
    table.row("welcome step idle: main thread CPU", idleCpuPct, "%", "< 1 %");
    table.row("welcome step idle: main thread switches", idleWakeups, "/s", "");
    table.row("welcome idle: Zub piece images drawn", idleRenders, "", "");
    table.row("welcome idle: Zub frames drawn as vectors", idleVectorFrames, "", "");
    // Frames through the toolkit only: the presented ones show in the
    // thread's CPU above.
    if (!idleFrameCpu.empty()) {
        table.row("welcome idle: toolkit frame CPU (median)", percentile(idleFrameCpu, 0.5), "ms", "");
        table.row("welcome idle: toolkit frame CPU (95th percentile)", percentile(idleFrameCpu, 0.95), "ms", "");
    }
    table.row("demo animation frame, CPU (median)", percentile(frameCpu, 0.5), "ms", "< 4 ms");
    table.row("demo animation frame, CPU (95th percentile)", percentile(frameCpu, 0.95), "ms", "< 4 ms");
    table.row("demo animation frame, wall (median)", percentile(frames, 0.5), "ms", "");
    table.row("demo animation frame, wall (95th percentile)", percentile(frames, 0.95), "ms", "");
    table.row("  whole window repainted (median)", percentile(whole, 0.5), "ms", "");
    if (demo) {
        table.row("  mock keyboard alone (median)", cost(demo->keyboard()), "ms", "");
        table.row("  Zub alone (median)", cost(demo->zub()), "ms", "");
        table.row("  demo page alone (median)", cost(demo), "ms", "");
    }
    std::printf("(%zu frames while the demo typed %lld keys)\n", frames.size(),
                demo ? qlonglong(demo->script().tick()) : -1LL);
    onboarding.reset();
    return 0;
}
