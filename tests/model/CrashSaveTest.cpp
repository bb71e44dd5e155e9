#include "core/model/Records.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/linux/JsonPreferencesStore.h"
#include "TestEnvironment.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

using namespace dorvali;

namespace {
struct Saved {
    qint64 total = -1;
};

// Reads the file the child left and checks that it is one whole state.
Saved readState(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    const auto values = JsonPreferencesStore::decode(f.readAll(), &error);
    EXPECT_TRUE(values.has_value()) << error.toStdString();
    if (!values)
        return {};
    const qint64 total = values->value("totalTaps").toLongLong();
    EXPECT_EQ(values->value("tapsToday").toLongLong(), total);
    const auto records = Records::fromJson(values->value("records").toByteArray());
    EXPECT_TRUE(records.has_value());
    if (records) {
        EXPECT_EQ(records->bestDayTaps, total);
    }
    const QVariantMap history = values->value("history").toMap();
    EXPECT_EQ(history.size(), 30);
    EXPECT_EQ(history.value("2026-02-01").toLongLong(), total + 1);
    EXPECT_EQ(history.value("2026-03-02").toLongLong(), total + 30);
    return {total};
}

// The temporary files of killed saves in the folder.
QStringList leftovers(const QString &path)
{
    QStringList found;
    const QFileInfo live(path);
    for (const QString &name : live.dir().entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (JsonPreferencesStore::isTemporaryName(QFile::encodeName(name), QFile::encodeName(live.fileName())))
            found << name;
    return found;
}
} // namespace

// A process saving statistics in a loop is killed at random moments; the
// file it leaves always parses and holds the state before or after a save.
// A kill may leave that save's temporary file; the next start removes it, so
// they never pile up.
TEST(CrashSave, KilledWhileSavingLeavesAWholeState)
{
    test::TempXdg xdg;
    const QString path = xdg.configHome() + "/dorvali/preferences.json";
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int> delayMs(0, 40);
    qint64 last = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(MODEL_CRASH_CHILD), {path});
        ASSERT_TRUE(child.waitForStarted(5000));
        ASSERT_TRUE(child.waitForReadyRead(10000));
        QThread::msleep(ulong(delayMs(rng)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(5000));
        const Saved s = readState(path);
        EXPECT_GE(s.total, last);  // never older than what a previous round saved
        last = s.total;
        // At most the one this kill left.
        EXPECT_LE(leftovers(path).size(), 1) << leftovers(path).join(' ').toStdString();
    }
    EXPECT_GE(last, 25);  // every round saved at least once before the kill
    FakeLogSink log;
    FakeClock clock;
    { JsonPreferencesStore store(log, clock, path); }
    const QDir folder = QFileInfo(path).dir();
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .join(' ')
                  .toStdString(),
              "preferences.json");
}
