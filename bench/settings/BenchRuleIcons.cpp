// Resident memory of the settings window open on the Quiet tab, with five
// per-app rules whose desktop entries name large pictures as their icons,
// against the same five rules without desktop entries. Each case runs in a
// process of its own (this program started again with the case's name), on
// one private X server, with the program's own services; the figure is the
// median of the runs. Usage: bench_rule_icons [runs per case]
#include "BenchSupport.h"
#include "TestEnvironment.h"

#include "platform/Updater.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/X11AppCatalog.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"
#include "shell/AppDelegate.h"
#include "stats/StatsTabs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dorvali;

namespace {

constexpr int kApps = 5;

struct Case {
    const char *name;
    const char *figure;
    QSize picture; // empty: no desktop entries at all
};

const Case kCases[] = {
    {"none", "five rules, no desktop entries", QSize()},
    {"huge", "five rules, icons of 5000 x 5000 pixels", QSize(5000, 5000)},
    {"large", "five rules, icons of 4096 x 4096 pixels", QSize(4096, 4096)},
};

QString appId(int i) { return QStringLiteral("org.example.Big%1").arg(i); }

// Desktop entries under `share`/applications whose icons are pictures of
// `size` under `share`/pictures; an RGB picture, as a photo-like icon would
// be, that compresses well.
bool writeEntries(const QString &share, const QSize &size)
{
    if (!QDir().mkpath(share + QStringLiteral("/applications")) || !QDir().mkpath(share + QStringLiteral("/pictures")))
        return false;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(0x3A, 0x6E, 0xA5));
    const QString first = share + QStringLiteral("/pictures/big0.png");
    if (!picture.save(first, "PNG"))
        return false;
    for (int i = 0; i < kApps; ++i) {
        const QString file = share + QStringLiteral("/pictures/big%1.png").arg(i);
        if (i > 0 && !QFile::copy(first, file))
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

// One case, in this process: prints the resident memory in kB once the
// Quiet tab has been painted and has settled.
int runCase(const Case &c, int argc, char **argv)
{
    QTemporaryDir data;
    const QString share = data.path() + QStringLiteral("/share");
    if (!c.picture.isEmpty() && !writeEntries(share, c.picture))
        return 1;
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
        if (entry.has_value() != !c.picture.isEmpty() || (entry && entry->icon.isEmpty())) {
            std::fprintf(stderr, "bench_rule_icons: the entry of %s is not as written\n", qPrintable(appId(i)));
            return 1;
        }
    }
    AppDelegate delegate(platform.services(), shell);
    delegate.applicationDidFinishLaunching();
    delegate.openSettings();
    auto *window = static_cast<SettingsWindow *>(delegate.settingsWindow());
    window->selectTab(SettingsTab::Quiet);
    QWidget *page = window->page(SettingsTab::Quiet);
    if (!page || !QTest::qWaitForWindowExposed(window))
        return 1;
    page->repaint();
    QTest::qWait(1500);
    const auto kb = bench::statusValue(QStringLiteral("/proc/self/status"), "VmRSS:");
    std::printf("%.0f\n", kb.value_or(-1));
    return kb ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--case") {
        for (const Case &c : kCases)
            if (QByteArray(argv[2]) == c.name)
                return runCase(c, argc, argv);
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
    std::printf("Load: the settings window on the Quiet tab (1280 x 800 Xvfb, device-pixel ratio 1),\n"
                "%d per-app rules; each case in a process of its own, %d runs, median; machine load\n"
                "average %s at the start.\n"
                "Resolution: 0.001 MB (VmRSS is counted in kB).\n\n",
                kApps, runs, machine.constData());
    const bench::Table table(44, 3);
    table.header();
    double without = -1;
    int status = 0;
    for (const Case &c : kCases) {
        std::vector<double> mb;
        for (int r = 0; r < runs; ++r) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--case"), QString::fromLatin1(c.name)});
            if (!child.waitForFinished(120000) || child.exitCode() != 0) {
                std::fprintf(stderr, "bench_rule_icons: the case \"%s\" failed\n", c.name);
                status = 1;
                continue;
            }
            mb.push_back(child.readAllStandardOutput().trimmed().toDouble() / 1024.0);
        }
        const double m = bench::median(mb);
        if (c.picture.isEmpty())
            without = m;
        table.row(c.figure, m, "MB", c.picture.isEmpty() ? "" : "within 10 MB of no entries");
        if (!mb.empty())
            table.row("  (spread of its runs)", *std::max_element(mb.begin(), mb.end()) - *std::min_element(mb.begin(), mb.end()),
                      "MB", "");
        if (!c.picture.isEmpty())
            table.row("  (more than without entries)", m - without, "MB", "< 10 MB");
    }
    return status;
}
