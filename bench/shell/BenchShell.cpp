// Figures of the tray application on a private X server with a tray host:
// start-up to the tray icon shown, click to the popover painted, resident
// memory with the popover open.
#include "BenchSupport.h"
#include "TestEnvironment.h"

#include "platform/linux/LinuxServices.h"
#include "core/KeyStroke.h"
#include "core/model/AppModel.h"
#include "shell/AppDelegate.h"
#include "shell/MenuView.h"
#include "shell/PopoverWindow.h"
#include "shell/TrayController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <cstdio>
#include <vector>

using namespace dorvali;

using bench::median;
using bench::residentMegabytes;
using bench::waitFor;

int main(int argc, char **argv)
{
    dorvali::test::XvfbServer xvfb(QStringLiteral("1280x800x24"));
    if (!xvfb.ok()) {
        std::fprintf(stderr, "bench_shell: Xvfb did not start\n");
        return 1;
    }
    dorvali::test::TempXdg xdg;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype",
                                            "request", "--height", "24", "--SetDockType", "true",
                                            "--transparent", "false"});
    trayer.waitForStarted();

    QElapsedTimer startup;
    startup.start();
    QApplication app(argc, argv);
    const double appMs = startup.nsecsElapsed() / 1e6;
    if (!waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); })) {
        std::fprintf(stderr, "bench_shell: no tray host\n");
        return 1;
    }
    // The program's own start-up: services, model, delegate, tray icon.
    QElapsedTimer own;
    own.start();
    LinuxServices platform(true); // as main() runs it, holding the lock
    ShellServices shell;
    AppDelegate delegate(platform.services(), shell);
    delegate.applicationDidFinishLaunching();
    TrayController *tray = delegate.tray();
    const bool shown = waitFor([&] { return !tray->icon()->geometry().isEmpty(); });
    const double startMs = own.nsecsElapsed() / 1e6;
    // The tray host finishes embedding the icon before anyone can click it.
    QTest::qWait(500);

    // Click to popover painted: the first open builds it, later ones reuse it.
    std::vector<double> first, again;
    for (int i = 0; i < 6; ++i) {
        bool painted = false;
        QMetaObject::Connection c =
            QObject::connect(tray, &TrayController::popoverShown, [&] { painted = true; });
        QElapsedTimer t;
        t.start();
        tray->togglePopover(); // what a click on the icon runs
        const bool ok = waitFor([&] { return painted; });
        if (!ok)
            std::fprintf(stderr, "no paint: open %d\n", int(tray->popoverOpen()));
        (i == 0 ? first : again).push_back(t.nsecsElapsed() / 1e6);
        QObject::disconnect(c);
        if (i < 5) {
            tray->closePopover();
            QTest::qWait(50);
        }
    }
    QTest::qWait(200);
    const double rss = residentMegabytes();

    // One key press in the model, with the popover open and closed: what the
    // popover adds to a key is the difference. While typing it redraws the
    // counters and bounces the header's buddy; it never reads everything again.
    AppModel &model = delegate.model();
    MenuView *menu = tray->popover()->menu();
    // Mean cost of one key in a batch of keys.
    auto perKey = [&](int keys) {
        QElapsedTimer k;
        k.start();
        for (int i = 0; i < keys; ++i)
            model.handleKey(KeyStroke{KeyKind::key, float((i % 11) - 5) / 10.0f, false, i % 40});
        const double us = k.nsecsElapsed() / 1e3 / keys;
        QCoreApplication::processEvents(); // the buddy's frames and the saves run here
        return us;
    };
    // Batches with the popover open and closed, in turn, so that drift
    // (caches, saves, the clock) falls on both alike.
    std::vector<double> open, closed, popoverWork;
    int fullRebuilds = 0;
    for (int round = 0; round < 8; ++round) {
        tray->openPopover();
        QTest::qWait(100);
        const int before = menu->fullRefreshes();
        const qint64 workBefore = menu->changeWorkNanoseconds();
        open.push_back(perKey(500));
        popoverWork.push_back((menu->changeWorkNanoseconds() - workBefore) / 1e3 / 500);
        fullRebuilds += menu->fullRefreshes() - before;
        tray->closePopover();
        QTest::qWait(100);
        closed.push_back(perKey(500));
    }
    tray->openPopover();
    QTest::qWait(100);
    QWidget *zub = menu->zubView();
    std::vector<double> frames;
    for (int i = 0; i < 200; ++i) {
        QImage img(zub->size() * zub->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(zub->devicePixelRatio());
        img.fill(Qt::transparent);
        QElapsedTimer f;
        f.start();
        zub->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        frames.push_back(f.nsecsElapsed() / 1e3);
    }
    tray->closePopover();

    const bench::Table table(42, 1);
    table.header();
    table.row("start-up to tray icon shown", shown ? startMs : -1, "ms", "< 300 ms");
    table.row("  (plus connecting the application to X)", appMs, "ms", "");
    table.row("click to popover painted (first open)", median(first), "ms", "< 50 ms");
    table.row("click to popover painted (again, median)", median(again), "ms", "< 50 ms");
    table.row("resident memory with popover open", rss, "MB", "< 80 MB");
    table.row("key press in the model, popover open", median(open), "us", "");
    table.row("key press in the model, popover closed", median(closed), "us", "");
    table.row("popover work per key press (its own handlers)", median(popoverWork), "us", "< 50 us");
    table.row("full popover rebuilds in 4000 key presses", fullRebuilds, "", "0");
    table.row("header buddy frame drawn (median)", median(frames), "us", "one per animation frame");

    trayer.terminate();
    trayer.waitForFinished(2000);
    return 0;
}
