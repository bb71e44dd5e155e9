// Figures of the settings window on a private X server, with the program's
// own services: the click (AppDelegate::openSettings) to the first painted
// frame, a tab switch to the new page painted, and resident memory with the
// window open.
#include "BenchSupport.h"
#include "TestEnvironment.h"

#include "platform/Updater.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/X11AppCatalog.h"
#include "settings/SettingsPages.h"
#include "stats/StatsTabs.h"
#include "settings/SettingsWindow.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dorvali;

using bench::median;
using bench::residentMegabytes;
using bench::threadCpuMs;
using bench::waitFor;

namespace {

double worst(const std::vector<double> &v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }

// Notes when a widget (or any of its children) of a window has been painted.
class PaintWatch : public QObject {
public:
    QWidget *watched = nullptr;
    bool painted = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && watched && o->isWidgetType()
            && (o == watched || watched->isAncestorOf(static_cast<QWidget *>(o))))
            painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    dorvali::test::XvfbServer xvfb(QStringLiteral("1280x800x24"));
    if (!xvfb.ok()) {
        std::fprintf(stderr, "bench_settings: Xvfb did not start\n");
        return 1;
    }
    dorvali::test::TempXdg xdg;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);

    LinuxServices platform(false);
    Updater updater(QString(), QStringLiteral(DORVALI_VERSION));
    X11AppCatalog apps;
    ShellServices shell;
    shell.tray = false;
    double buildMs = -1;
    shell.fillSettings = [&](AppModel &model) -> QWidget * {
        QElapsedTimer t;
        t.start();
        QWidget *w = makeSettingsWindow(
            {&model, &updater, nullptr, &apps, makeStatsPage, makeAwardsPage});
        buildMs = t.nsecsElapsed() / 1e6;
        return w;
    };
    AppDelegate delegate(platform.services(), shell);
    delegate.applicationDidFinishLaunching();
    QTest::qWait(300);

    PaintWatch watch;
    app.installEventFilter(&watch);
    const double rssBefore = residentMegabytes();

    // Click to the first painted frame: the first open builds the window.
    std::vector<double> first, again;
    double firstCpu = -1;
    for (int i = 0; i < 6; ++i) {
        watch.painted = false;
        const double cpu0 = threadCpuMs();
        QElapsedTimer t;
        t.start();
        delegate.openSettings();
        watch.watched = delegate.settingsWindow();
        const bool ok = waitFor([&] { return watch.painted; });
        const double ms = t.nsecsElapsed() / 1e6;
        if (i == 0)
            firstCpu = threadCpuMs() - cpu0;
        if (!ok)
            std::fprintf(stderr, "bench_settings: no paint on open %d\n", i);
        (i == 0 ? first : again).push_back(ms);
        if (i < 5) {
            delegate.settingsWindow()->hide();
            QTest::qWait(50);
        }
    }
    auto *window = static_cast<SettingsWindow *>(delegate.settingsWindow());
    QTest::qWait(200);

    // Tab switches: every tab in turn, twice (the first visit lays a page out).
    std::vector<double> firstVisit, laterVisit;
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i <= 8; ++i) {
            const auto tab = SettingsTab(i % 8);
            watch.watched = window->page(tab);
            watch.painted = false;
            QElapsedTimer t;
            t.start();
            window->selectTab(tab);
            waitFor([&] { return watch.painted; });
            (round == 0 ? firstVisit : laterVisit).push_back(t.nsecsElapsed() / 1e6);
            QTest::qWait(20);
        }
    }
    QTest::qWait(200);
    const double rss = residentMegabytes();

    const bench::Table table(44, 1);
    table.header();
    table.row("click to first painted frame (first open)", median(first), "ms", "< 150 ms");
    table.row("  (its CPU time)", firstCpu, "ms", "< 150 ms");
    table.row("  (of which building the window)", buildMs, "ms", "");
    table.row("click to first painted frame (again, median)", median(again), "ms", "< 150 ms");
    table.row("tab switch, first visit (median)", median(firstVisit), "ms", "< 30 ms");
    table.row("tab switch, first visit (slowest)", worst(firstVisit), "ms", "< 30 ms");
    table.row("tab switch, later visits (median)", median(laterVisit), "ms", "< 30 ms");
    table.row("tab switch, later visits (slowest)", worst(laterVisit), "ms", "< 30 ms");
    table.row("resident memory with the window open", rss, "MB", "< 70 MB");
    table.row("  (before the window was built)", rssBefore, "MB", "");
    window->close();
    return 0;
}
