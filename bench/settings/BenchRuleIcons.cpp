// Memory and main-thread waits of the settings window switched to the Quiet
// tab, with five per-app rules whose desktop entries name large or hostile
// pictures as their icons, against the same five rules without desktop
// entries: the resident memory once the icons have settled, the peak, and
// the longest the main thread did not turn from the tab switch until then.
// Each case runs in a process of its own (this program started again with
// the case's name), on one private X server, with the program's own
// services; the figures are the medians of the runs.
// Usage: bench_rule_icons [runs per case]
#include "BenchSupport.h"
#include "PictureFiles.h"
#include "TestEnvironment.h"

#include "platform/Updater.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/X11AppCatalog.h"
#include "settings/AppIconView.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"
#include "shell/AppDelegate.h"
#include "stats/StatsTabs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dorvali;

namespace {

constexpr int kApps = 5;

struct Case {
    const char *name;
    const char *figure;
    // The picture file; empty: no desktop entries at all.
    QByteArray (*picture)();
};

using namespace dorvali::test;

const Case kCases[] = {
    {"none", "five rules, no desktop entries", nullptr},
    {"huge", "icons of 5000 x 5000 pixels (8-bit RGB PNG)", [] { return pngHalves(QSize(5000, 5000)); }},
    {"large", "icons of 4096 x 4096 pixels (8-bit RGB PNG)", [] { return pngHalves(QSize(4096, 4096)); }},
    {"deep", "16-bit PNG of 4096 x 4096", [] { return pngHalves(QSize(4096, 4096), {16, false, true}); }},
    {"deepsmall", "16-bit PNG of 1024 x 1024 (decoded whole)",
     [] { return pngHalves(QSize(1024, 1024), {16, false, true}); }},
    {"interlaced", "interlaced PNG of 4096 x 4096", [] { return pngHalves(QSize(4096, 4096), {8, true, true}); }},
    {"ico", "ICO saying 256 x 256, PNG of 4096 x 4096",
     [] { return icoHolding(pngHalves(QSize(4096, 4096))); }},
    {"cmyk", "progressive CMYK JPEG of 4096 x 4096", [] { return jpegHalves(QSize(4096, 4096), {true, true}); }},
    {"scans", "progressive JPEG 2048 x 2048, a scan x 2000",
     [] { return jpegHalves(QSize(2048, 2048), {false, true, 2000}); }},
};

QString appId(int i) { return QStringLiteral("org.example.Big%1").arg(i); }

// Desktop entries under `share`/applications whose icons are copies of
// `picture` under `share`/pictures.
bool writeEntries(const QString &share, const QByteArray &picture)
{
    if (!QDir().mkpath(share + QStringLiteral("/applications")) || !QDir().mkpath(share + QStringLiteral("/pictures")))
        return false;
    for (int i = 0; i < kApps; ++i) {
        const QString file = share + QStringLiteral("/pictures/big%1.png").arg(i);
        if (!writeFile(file, picture))
            return false;
        QFile entry(share + QStringLiteral("/applications/%1.desktop").arg(appId(i)));
        if (!entry.open(QIODevice::WriteOnly))
            return false;
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Big %1\nExec=true\nIcon=%2\n")
                        .arg(i)
                        .arg(file)
                        .toUtf8());
    }
    return true;
}

// The longest time the main thread went without turning, watched by a timer
// that asks to run every millisecond.
class StallWatch {
public:
    StallWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.nsecsElapsed());
            clock_.restart();
        });
    }
    void start()
    {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    double longestMs() const { return double(longest_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// One case, in this process: prints the resident memory and its peak in kB
// once the Quiet tab has been painted and its icons have settled, and the
// longest main-thread wait in ms from the switch to the tab until then.
// The entries and pictures are in `share`, written by the parent process
// (making a large JPEG takes memory of its own).
int runCase(const Case &c, const QString &share, int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", (data.path() + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_DIRS", (share + QStringLiteral(":/usr/share")).toUtf8());
    dorvali::test::TempXdg xdg;
    QByteArray rules = R"("appRules": {)";
    for (int i = 0; i < kApps; ++i)
        rules += (i ? ", \"" : "\"") + appId(i).toUtf8() + "\": \"mute\"";
    rules += "}";
    bench::writePastFirstRun(xdg.configHome(), rules + R"(, "showZub": false)");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);

    LinuxServices platform(false);
    Updater updater(QString(), QStringLiteral(DORVALI_VERSION));
    X11AppCatalog apps;
    ShellServices shell;
    shell.tray = false;
    shell.fillSettings = [&](AppModel &model) -> QWidget * {
        return makeSettingsWindow({&model, &updater, nullptr, &apps, makeStatsPage, makeAwardsPage});
    };
    // The entries are found, with their pictures as icons (or none at all).
    for (int i = 0; i < kApps; ++i) {
        const auto entry = apps.installedApp(appId(i));
        if (entry.has_value() != bool(c.picture) || (entry && entry->icon.isEmpty())) {
            std::fprintf(stderr, "bench_rule_icons: the entry of %s is not as written\n", qPrintable(appId(i)));
            return 1;
        }
    }
    AppDelegate delegate(platform.services(), shell);
    delegate.applicationDidFinishLaunching();
    delegate.openSettings();
    auto *window = static_cast<SettingsWindow *>(delegate.settingsWindow());
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    QTest::qWait(500);
    StallWatch stalls;
    stalls.start();
    window->selectTab(SettingsTab::Quiet);
    QWidget *page = window->page(SettingsTab::Quiet);
    if (!page)
        return 1;
    page->repaint();
    // Settled: a second and a half, and no icon still being decoded.
    QTest::qWait(1500);
    const QDeadlineTimer deadline(600000);
    const auto decoding = [&] {
        const auto views = page->findChildren<AppIconView *>();
        return std::any_of(views.begin(), views.end(), [](AppIconView *v) { return v->decoding(); });
    };
    while (decoding() && !deadline.hasExpired())
        QTest::qWait(20);
    const double waitMs = stalls.longestMs();
    const QString status = QStringLiteral("/proc/self/status");
    const auto rss = bench::statusValue(status, "VmRSS:"), peak = bench::statusValue(status, "VmHWM:");
    std::printf("%.0f %.0f %.3f\n", rss.value_or(-1), peak.value_or(-1), waitMs);
    return rss && peak && !decoding() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--case") {
        for (const Case &c : kCases)
            if (QByteArray(argv[2]) == c.name)
                return runCase(c, QString::fromLocal8Bit(argv[3]), argc, argv);
        return 2;
    }
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 3;
    dorvali::test::XvfbServer xvfb(QStringLiteral("1280x800x24"));
    if (!xvfb.ok()) {
        std::fprintf(stderr, "bench_rule_icons: Xvfb did not start\n");
        return 1;
    }
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray machine = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().split(' ').value(0) : "?";
    std::printf("Load: the settings window switched to the Quiet tab (1280 x 800 Xvfb, device-pixel\n"
                "ratio 1), %d per-app rules whose entries name the picture; each case in a process of its\n"
                "own, %d runs, median; machine load average %s at the start.\n"
                "Resident: VmRSS once the icons have settled; peak: VmHWM (both counted in kB, resolution\n"
                "0.001 MB). Wait: the longest the main thread did not turn from the tab switch until\n"
                "the icons settled, watched by a 1 ms timer (resolution 1 ms). It includes the tab switch,\n"
                "whose own cost is the figure without entries; what the icons add is the difference.\n\n",
                kApps, runs, machine.constData());
    const bench::Table table(44, 3);
    table.header();
    double without[3] = {-1, -1, -1};
    int status = 0;
    for (const Case &c : kCases) {
        QTemporaryDir data;
        const QString share = data.path() + QStringLiteral("/share");
        if (c.picture && !writeEntries(share, c.picture())) {
            std::fprintf(stderr, "bench_rule_icons: the pictures of \"%s\" were not written\n", c.name);
            return 1;
        }
        std::vector<double> figures[3]; // resident MB, peak MB, wait ms
        for (int r = 0; r < runs; ++r) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--case"), QString::fromLatin1(c.name), share});
            if (!child.waitForFinished(900000) || child.exitCode() != 0) {
                std::fprintf(stderr, "bench_rule_icons: the case \"%s\" failed\n", c.name);
                status = 1;
                continue;
            }
            const QList<QByteArray> out = child.readAllStandardOutput().simplified().split(' ');
            for (int k = 0; k < 3; ++k)
                figures[k].push_back(out.value(k).toDouble() / (k < 2 ? 1024.0 : 1.0));
        }
        double m[3];
        for (int k = 0; k < 3; ++k)
            m[k] = bench::median(figures[k]);
        if (!c.picture)
            std::copy(m, m + 3, without);
        std::printf("%s\n", c.figure);
        table.row("  resident", m[0], "MB", "");
        if (!figures[0].empty())
            table.row("  (spread of its runs)",
                      *std::max_element(figures[0].begin(), figures[0].end())
                          - *std::min_element(figures[0].begin(), figures[0].end()),
                      "MB", "");
        if (c.picture)
            table.row("  resident, more than without entries", m[0] - without[0], "MB", "< 16 MB");
        table.row("  peak", m[1], "MB", "");
        if (c.picture)
            table.row("  peak, more than without entries", m[1] - without[1], "MB", "< 16 MB");
        table.row("  longest main-thread wait", m[2], "ms", "");
        if (c.picture)
            table.row("  longest wait, more than without entries", m[2] - without[2], "ms", "< 50 ms");
    }
    return status;
}
