// Saves statistics in a loop, each save a complete, self-consistent state,
// until it is killed. Continues from the state the file already holds.
// Usage: model_crash_child <preferences file>
#include "core/model/DayKey.h"
#include "core/model/Records.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/linux/JsonPreferencesStore.h"
#include <QCoreApplication>
#include <cstdio>

using namespace dorvali;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    FakeLogSink log;
    FakeClock clock;
    JsonPreferencesStore store(log, clock, QString::fromLocal8Bit(argv[1]));
    qint64 n = store.intValue(QStringLiteral("totalTaps"));
    bool announced = false;
    for (;;) {
        ++n;
        QVariantMap history;
        for (int d = 1; d <= 30; ++d)
            history.insert(dayKey(QDate(2026, 1, 31).addDays(d)), qlonglong(n + d));
        Records records;
        records.bestDayTaps = n;
        for (int d = 1; d <= 28; ++d)
            for (int h = 0; h < 24; h += 3)
                records.addHourlyTap(QString::asprintf("2026-02-%02d", d), h);
        store.setObject(QStringLiteral("history"), history);
        store.setInt(QStringLiteral("tapsToday"), n);
        store.setString(QStringLiteral("tapsDay"), QStringLiteral("2026-03-10"));
        store.setData(QStringLiteral("records"), records.toJson());
        store.setInt(QStringLiteral("totalTaps"), n);
        store.flush();
        if (!announced) {
            std::printf("ready\n");
            std::fflush(stdout);
            announced = true;
        }
    }
}
