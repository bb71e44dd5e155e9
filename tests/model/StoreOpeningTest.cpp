// What sits in the preferences file's place is not always a file: a FIFO, a
// device, a folder, something huge. None of them is read, blocks the
// program or is ever overwritten; the store starts from defaults.
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/linux/JsonPreferencesStore.h"
#include "TestEnvironment.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace dorvali;

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

struct StoreOpening : ::testing::Test {
    QString dir() const { return xdg.configHome() + QStringLiteral("/dorvali"); }
    QString path() const { return dir() + QStringLiteral("/preferences.json"); }

    test::TempXdg xdg;
    FakeLogSink log;
    FakeClock clock{QDateTime(QDate(2026, 12, 17), QTime(4, 30, 5), QTimeZone::utc())};
};

} // namespace

TEST_F(StoreOpening, AnythingButASaneRegularFileIsLeftAloneAndDefaultsAreUsed)
{
    struct Case {
        const char *name;
        std::function<bool(const QString &)> make;
        std::function<bool(const QString &)> unchanged;
    };
    auto isFifo = [](const QString &p) {
        struct stat st {};
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    };
    const qint64 huge = JsonPreferencesStore::maxFileSize + 1;
    const Case cases[] = {
        {"FIFO", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, isFifo},
        {"character device behind the name",
         [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         [](const QString &p) { return QFileInfo(p).symLinkTarget() == QLatin1String("/dev/zero"); }},
        {"folder", [](const QString &p) { return QDir().mkpath(p); }, [](const QString &p) { return QFileInfo(p).isDir(); }},
        {"file beyond the size cap",
         [huge](const QString &p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(huge); // sparse: costs no disk
         },
         [huge](const QString &p) { return QFileInfo(p).size() == huge; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir()));
        ASSERT_TRUE(c.make(path()));
        log.lines.clear();
        {
            JsonPreferencesStore store(log, clock, path());
            EXPECT_FALSE(store.storedValue(QStringLiteral("totalTaps")).has_value());
            ASSERT_EQ(log.lines.size(), 1);
            EXPECT_TRUE(log.lines[0].contains(QStringLiteral("could not be opened"))) << log.lines[0].toStdString();
            store.setValue(QStringLiteral("totalTaps"), qlonglong(12));
            store.flush();
            EXPECT_EQ(store.writeCount(), 0);
        }
        EXPECT_TRUE(c.unchanged(path()));
        EXPECT_EQ(QDir(dir()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 1);
    }
}

TEST_F(StoreOpening, TheFileAndItsFolderAreTheUsersOnly)
{
    ASSERT_FALSE(QFileInfo::exists(dir()));
    {
        JsonPreferencesStore store(log, clock, path());
        store.setValue(QStringLiteral("totalTaps"), qlonglong(5));
        store.flush();
    }
    EXPECT_EQ(modeOf(dir()), 0700);
    EXPECT_EQ(modeOf(path()), 0600);

    // A file made readable by all before is written back private.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    {
        JsonPreferencesStore store(log, clock, path());
        EXPECT_EQ(store.storedValue(QStringLiteral("totalTaps")), QVariant(qlonglong(5)));
        store.setValue(QStringLiteral("totalTaps"), qlonglong(6));
        store.flush();
    }
    EXPECT_EQ(modeOf(path()), 0600);
}
