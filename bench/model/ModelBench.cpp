// Model load and preference-change costs. Prints one table.
#include "BenchSupport.h"
#include "core/model/AppModel.h"
#include "core/model/DayKey.h"
#include "core/model/Records.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "platform/linux/JsonPreferencesStore.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace dorvali;
using bench::median;

namespace {

// A store holding 30 days of history and 28 days of hourly statistics.
void fill(PreferencesStore &store, const QDate &today)
{
    QVariantMap history;
    Records records;
    for (int d = 1; d <= 30; ++d)
        history.insert(dayKey(today.addDays(-d)), qlonglong(1000 + d * 37));
    for (int d = 0; d < 28; ++d) {
        const QString key = dayKey(today.addDays(-d));
        for (int h = 0; h < 24; ++h)
            for (int n = 0; n < (h * 7 + d) % 13; ++n)
                records.addHourlyTap(key, h);
        records.dayBestWPM.insert(key, 40 + d);
    }
    records.bestWPM = 96;
    records.earned.insert(QStringLiteral("firstThousand"), 1.7e9);
    records.keyboardsTried = {QStringLiteral("classic"), QStringLiteral("retro")};
    store.setObject(QStringLiteral("history"), history);
    store.setData(QStringLiteral("records"), records.toJson());
    store.setInt(QStringLiteral("totalTaps"), 183341);
    store.setInt(QStringLiteral("tapsToday"), 1234);
    store.setString(QStringLiteral("tapsDay"), dayKey(today));
    store.setArray(QStringLiteral("ownedHats"), {QStringLiteral("bow"), QStringLiteral("santa")});
    store.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/preferences.json");
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone::utc()));
    FakeLogSink log;
    FakeRandom random;
    {
        JsonPreferencesStore seed(log, clock, path);
        fill(seed, clock.now().date());
    }

    // Load: read the file and build the model from it, as at launch.
    std::vector<double> loads;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        JsonPreferencesStore store(log, clock, path);
        AppModel model(bench::requiredServices(clock, log, random, store));
        loads.push_back(double(t.nsecsElapsed()) / 1e6);
        if (model.history().size() != 30)
            std::fprintf(stderr, "unexpected history size\n");
    }

    JsonPreferencesStore store(log, clock, path);
    AppModel model(bench::requiredServices(clock, log, random, store));

    // One preference change: setter, side effect and the coalesced save at
    // the end of the turn.
    std::vector<double> setters, saves, disk;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        model.setVolume(i % 2 ? 0.5 : 0.6);
        setters.push_back(double(t.nsecsElapsed()) / 1e3);
        t.restart();
        QCoreApplication::processEvents();
        saves.push_back(double(t.nsecsElapsed()) / 1e3);
        t.restart();
        store.waitForWrites();
        disk.push_back(double(t.nsecsElapsed()) / 1e3);
    }

    // A burst of 1,000 changes in one turn.
    const int before = store.writeCount();
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 1000; ++i)
        model.setZubScale(0.5 + (i % 100) / 100.0);
    QCoreApplication::processEvents();
    const double burstMs = double(burst.nsecsElapsed()) / 1e6;
    store.waitForWrites();
    const int burstWrites = store.writeCount() - before;

    std::printf("%-52s %14s %12s\n", "figure", "measured", "target");
    std::printf("%-52s %11.3f ms %12s\n", "model load, 30 days history + 28 days hourly (median)",
                median(loads), "< 5 ms");
    std::printf("%-52s %11.1f us %12s\n", "one preference change: setter + side effect (median)",
                median(setters), "-");
    std::printf("%-52s %11.1f us %12s\n", "its save at the end of the turn, main thread (median)",
                median(saves), "-");
    std::printf("%-52s %11.1f us %12s\n", "the file write on the writer thread (median)",
                median(disk), "-");
    std::printf("%-52s %14d %12s\n", "file writes for 1,000 changes in one turn", burstWrites, "1");
    std::printf("%-52s %11.3f ms %12s\n", "1,000 changes in one turn, total", burstMs, "-");
    return burstWrites == 1 ? 0 : 1;
}
