#include "core/model/AppModel.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeRandom.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/linux/JsonPreferencesStore.h"
#include "TestEnvironment.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dorvali;

TEST(PreferencesStore, TypedReadsOfEveryStoredType)
{
    MemoryPreferencesStore s;
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    s.preset("b", true);
    s.preset("i", qlonglong(7));
    s.preset("d", 2.75);
    s.preset("s", QStringLiteral("text"));
    s.preset("nan", nan);
    s.preset("inf", -inf);
    s.preset("huge", 1e30);
    s.preset("a", QVariantList{1, QStringLiteral("x")});
    s.preset("o", QVariantMap{{"k", 1}});
    s.preset("data", QByteArray("{}"));

    struct Row {
        const char *key;
        bool b;
        qint64 i;
        double d;
        bool isString, isArray, isObject, isData;
    };
    const Row rows[] = {
        {"missing", false, 0, 0, false, false, false, false},
        {"b", true, 1, 1, false, false, false, false},
        {"i", true, 7, 7, false, false, false, false},
        {"d", true, 2, 2.75, false, false, false, false},
        {"s", false, 0, 0, true, false, false, false},
        {"nan", false, 0, 0, false, false, false, false},
        {"inf", false, 0, 0, false, false, false, false},
        {"huge", true, 0, 1e30, false, false, false, false},
        {"a", false, 0, 0, false, true, false, false},
        {"o", false, 0, 0, false, false, true, false},
        {"data", false, 0, 0, false, false, false, true},
    };
    for (const Row &r : rows) {
        const QString k = QString::fromLatin1(r.key);
        EXPECT_EQ(s.boolValue(k), r.b) << r.key;
        EXPECT_EQ(s.intValue(k), r.i) << r.key;
        EXPECT_EQ(s.doubleValue(k), r.d) << r.key;
        EXPECT_EQ(s.stringValue(k).has_value(), r.isString) << r.key;
        EXPECT_EQ(s.arrayValue(k).has_value(), r.isArray) << r.key;
        EXPECT_EQ(s.objectValue(k).has_value(), r.isObject) << r.key;
        EXPECT_EQ(s.dataValue(k).has_value(), r.isData) << r.key;
    }
}

TEST(PreferencesStore, RegisteredDefaultsAnswerMissingAndNonFiniteValues)
{
    MemoryPreferencesStore s;
    s.registerDefaults({{"volume", 0.8}, {"enabled", true}});
    EXPECT_EQ(s.doubleValue("volume"), 0.8);
    s.preset("volume", std::nan(""));
    EXPECT_EQ(s.doubleValue("volume"), 0.8);
    s.preset("volume", 0.3);
    EXPECT_EQ(s.doubleValue("volume"), 0.3);
    s.preset("enabled", QStringLiteral("yes"));  // wrong type: no fall-back to the default
    EXPECT_FALSE(s.boolValue("enabled"));
}

class JsonStoreTest : public ::testing::Test {
protected:
    QString path() const { return xdg_.configHome() + "/dorvali/preferences.json"; }
    void writeFile(const QByteArray &bytes)
    {
        QDir().mkpath(xdg_.configHome() + "/dorvali");
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readFile() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList filesInDir() const
    {
        return QDir(xdg_.configHome() + "/dorvali").entryList(QDir::Files, QDir::Name);
    }

    test::TempXdg xdg_;
    FakeLogSink log_;
    FakeClock clock_{QDateTime(QDate(2026, 12, 17), QTime(4, 30, 5), QTimeZone::utc())};
};

TEST_F(JsonStoreTest, DefaultPathFollowsXdgConfigHome)
{
    EXPECT_EQ(JsonPreferencesStore::defaultPath(), path());
}

TEST_F(JsonStoreTest, ValuesKeepTheirTypesAcrossTheFile)
{
    const QVariantMap values{
        {"bool", true}, {"int", qlonglong(1) << 40}, {"double", 0.25}, {"wholeDouble", 3.0},
        {"string", QStringLiteral("h\u00e9llo")},
        {"array", QVariantList{QStringLiteral("bow"), QStringLiteral("crown")}},
        {"object", QVariantMap{{"2024-03-07", qlonglong(500)}}},
        {"data", QByteArray(R"({"enabled":true,"end":420})")},
        {"oddData", QByteArray("\x00\xff not json", 12)}};
    {
        JsonPreferencesStore s(log_, clock_, path());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.flush();
        EXPECT_EQ(s.writeCount(), 1);
    }
    JsonPreferencesStore s(log_, clock_, path());
    EXPECT_EQ(s.boolValue("bool"), true);
    EXPECT_EQ(s.intValue("int"), qint64(1) << 40);
    EXPECT_EQ(s.doubleValue("double"), 0.25);
    EXPECT_EQ(s.doubleValue("wholeDouble"), 3.0);
    EXPECT_EQ(s.stringValue("string"), QStringLiteral("h\u00e9llo"));
    EXPECT_EQ(s.arrayValue("array"), values["array"].toList());
    EXPECT_EQ(s.objectValue("object")->value("2024-03-07").toLongLong(), 500);
    EXPECT_EQ(s.dataValue("data"), values["data"].toByteArray());
    EXPECT_EQ(s.dataValue("oddData"), values["oddData"].toByteArray());
    EXPECT_FALSE(s.stringValue("data").has_value());  // data stays data
    EXPECT_TRUE(log_.lines.isEmpty());
}

TEST_F(JsonStoreTest, ChangesInOneTurnAreWrittenOnceAtItsEnd)
{
    JsonPreferencesStore s(log_, clock_, path());
    for (int i = 0; i < 1000; ++i)
        s.setInt("counter", i);
    s.waitForWrites();
    EXPECT_EQ(s.writeCount(), 0);
    EXPECT_FALSE(QFile::exists(path()));
    QCoreApplication::processEvents();
    s.waitForWrites();
    EXPECT_EQ(s.writeCount(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(readFile()).object().value("counter").toInt(), 999);
    QCoreApplication::processEvents();
    s.waitForWrites();
    EXPECT_EQ(s.writeCount(), 1);

    s.remove("counter");
    s.remove("never-there");
    QCoreApplication::processEvents();
    s.waitForWrites();
    EXPECT_EQ(s.writeCount(), 2);
    EXPECT_FALSE(QJsonDocument::fromJson(readFile()).object().contains("counter"));
}

TEST_F(JsonStoreTest, PendingChangesAreWrittenWhenTheStoreGoes)
{
    {
        JsonPreferencesStore s(log_, clock_, path());
        s.setBool("enabled", false);
    }
    JsonPreferencesStore again(log_, clock_, path());
    ASSERT_TRUE(again.storedValue("enabled").has_value());
    EXPECT_FALSE(again.boolValue("enabled"));
}

TEST_F(JsonStoreTest, LoadingWritesNothing)
{
    writeFile(R"({"volume": 0.5})");
    const QByteArray before = readFile();
    JsonPreferencesStore s(log_, clock_, path());
    s.registerDefaults({{"enabled", true}});
    EXPECT_EQ(s.doubleValue("volume"), 0.5);
    QCoreApplication::processEvents();
    s.flush();
    EXPECT_EQ(s.writeCount(), 0);
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(filesInDir(), QStringList{"preferences.json"});
}

TEST_F(JsonStoreTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    const struct { const char *name; QByteArray bytes; } cases[] = {
        {"corrupt", "{\"volume\": 0.5,, }"},
        {"truncated", "{\"volume\": 0.5, \"history\": {\"2024-03-0"},
        {"empty", ""},
        {"not an object", "[1, 2]"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(xdg_.configHome() + "/dorvali").removeRecursively();
        log_.lines.clear();
        writeFile(c.bytes);
        JsonPreferencesStore s(log_, clock_, path());
        EXPECT_FALSE(s.storedValue("volume").has_value());
        const QString aside = path() + ".unreadable-20261217-043005";
        EXPECT_EQ(s.setAsidePath(), aside);
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        ASSERT_EQ(log_.lines.size(), 1);
        EXPECT_TRUE(log_.lines[0].startsWith("Dorvali: preferences file")) << log_.lines[0].toStdString();
        EXPECT_TRUE(log_.lines[0].contains(aside));

        // New values go to a fresh file; the kept one is not touched.
        s.setDouble("volume", 0.9);
        s.flush();
        EXPECT_EQ(JsonPreferencesStore(log_, clock_, path()).doubleValue("volume"), 0.9);
        EXPECT_TRUE(QFile::exists(aside));
    }
}

// A hand-edited number JSON cannot carry reads as missing; the rest of the
// file, statistics included, is kept and the file is not set aside.
TEST_F(JsonStoreTest, NonFiniteNumbersInTheFileReadAsMissing)
{
    const struct { const char *name; QByteArray literal; } cases[] = {
        {"NaN", "NaN"}, {"Infinity", "Infinity"}, {"-Infinity", "-Infinity"},
        {"overflow", "1e999"}, {"negative overflow", "-2E+400"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(xdg_.configHome() + "/dorvali").removeRecursively();
        log_.lines.clear();
        writeFile("{\"volume\": " + c.literal + ", \"name\": \"NaN 1e999\", \"totalTaps\": 12345,"
                  " \"history\": {\"2026-12-16\": 700},"
                  " \"records\": {\"$data\": {\"bestWPM\": " + c.literal + "}}}");
        JsonPreferencesStore s(log_, clock_, path());
        s.registerDefaults({{"volume", 0.8}});
        EXPECT_TRUE(s.setAsidePath().isEmpty());
        EXPECT_TRUE(log_.lines.isEmpty());
        EXPECT_FALSE(s.storedValue("volume").has_value());
        EXPECT_EQ(s.doubleValue("volume"), 0.8);
        EXPECT_EQ(s.stringValue("name"), QStringLiteral("NaN 1e999"));  // text is untouched
        EXPECT_EQ(s.intValue("totalTaps"), 12345);
        EXPECT_EQ(s.objectValue("history")->value("2026-12-16").toLongLong(), 700);
        EXPECT_EQ(s.dataValue("records"), QByteArray(R"({"bestWPM":null})"));
        EXPECT_EQ(filesInDir(), QStringList{"preferences.json"});
    }
    // A literal too small for a double is 0, not missing.
    writeFile("{\"volume\": 1e-400, \"totalTaps\": 5}");
    {
        JsonPreferencesStore s(log_, clock_, path());
        s.registerDefaults({{"volume", 0.8}});
        EXPECT_TRUE(s.storedValue("volume").has_value());
        EXPECT_EQ(s.doubleValue("volume"), 0.0);
        EXPECT_EQ(s.intValue("totalTaps"), 5);
    }
    // A bare word that is no number still makes the file unreadable.
    writeFile("{\"volume\": maybe}");
    EXPECT_FALSE(JsonPreferencesStore(log_, clock_, path()).setAsidePath().isEmpty());
}

TEST_F(JsonStoreTest, ASecondUnreadableFileInTheSameSecondGetsItsOwnName)
{
    writeFile("garbage");
    { JsonPreferencesStore s(log_, clock_, path()); }
    writeFile("more garbage");
    JsonPreferencesStore s(log_, clock_, path());
    EXPECT_EQ(s.setAsidePath(), path() + ".unreadable-20261217-043005-2");
    EXPECT_EQ(filesInDir().size(), 2);
}

TEST_F(JsonStoreTest, NonFiniteNumbersAreNotWrittenAsNumbers)
{
    {
        JsonPreferencesStore s(log_, clock_, path());
        s.registerDefaults({{"zubScale", 1.0}});
        s.setDouble("zubScale", std::numeric_limits<double>::infinity());
        EXPECT_EQ(s.doubleValue("zubScale"), 1.0);
        s.flush();
    }
    EXPECT_TRUE(QJsonDocument::fromJson(readFile()).isObject());
    JsonPreferencesStore s(log_, clock_, path());
    EXPECT_FALSE(s.storedValue("zubScale").has_value());
    EXPECT_TRUE(log_.lines.isEmpty());
}

TEST_F(JsonStoreTest, TheModelStartsFromDefaultsOnATruncatedFileAndLosesNothingElse)
{
    const QByteArray truncated = R"({"enabled": false, "volume": 0.3, "totalTaps": 12)";
    writeFile(truncated);
    {
        QFile other(xdg_.configHome() + "/dorvali/notes.txt");
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("keep me");
    }
    FakeRandom random;
    {
        JsonPreferencesStore store(log_, clock_, path());
        AppServices services;
        services.clock = &clock_;
        services.log = &log_;
        services.random = &random;
        services.preferences = &store;
        AppModel model(services);
        EXPECT_TRUE(model.enabled());
        EXPECT_EQ(model.volume(), 0.8);
        EXPECT_EQ(model.totalTaps(), 0);
        model.setVolume(0.5);
    }
    EXPECT_EQ(filesInDir(), (QStringList{"notes.txt", "preferences.json",
                                         "preferences.json.unreadable-20261217-043005"}));
    QFile kept(path() + ".unreadable-20261217-043005");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), truncated);
    EXPECT_EQ(JsonPreferencesStore(log_, clock_, path()).doubleValue("volume"), 0.5);
}

TEST_F(JsonStoreTest, AFailedWriteIsLoggedAndLosesNoValue)
{
    // The folder cannot be made: a file stands where it should be.
    QFile blocker(xdg_.configHome() + "/dorvali");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    JsonPreferencesStore s(log_, clock_, path());
    s.setDouble("volume", 0.4);
    QCoreApplication::processEvents();  // the write at the end of the turn fails
    s.waitForWrites();
    QCoreApplication::processEvents();  // its failure reaches the log
    EXPECT_EQ(s.writeCount(), 0);
    ASSERT_EQ(log_.lines.size(), 1);
    EXPECT_TRUE(log_.lines[0].startsWith("Dorvali: could not save preferences to "));
    EXPECT_EQ(s.doubleValue("volume"), 0.4);
}

// Saving stops in mid-session (here the folder goes and a file takes its
// place): every value stays, the failure is logged once however many saves
// fail, and the first save after the folder is back writes everything.
TEST_F(JsonStoreTest, SavesThatFailLogOnceAndTheValuesReachTheFileWhenItCanTakeThem)
{
    const QString folder = xdg_.configHome() + "/dorvali";
    JsonPreferencesStore s(log_, clock_, path());
    s.setInt("totalTaps", 50);
    s.flush();
    ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    for (int tap = 51; tap <= 130; ++tap) {
        s.setInt("totalTaps", tap);
        QCoreApplication::processEvents();  // the write at the end of the turn fails
        s.waitForWrites();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(log_.lines.size(), 1) << log_.lines.join('\n').toStdString();
    EXPECT_TRUE(log_.lines[0].startsWith("Dorvali: could not save preferences to "));
    EXPECT_EQ(s.intValue("totalTaps"), 130);

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + ".away", folder));
    s.setInt("tapsToday", 80);
    s.flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(QJsonDocument::fromJson(readFile()).object().value("totalTaps").toInt(), 130);
    EXPECT_EQ(QJsonDocument::fromJson(readFile()).object().value("tapsToday").toInt(), 80);
    ASSERT_EQ(log_.lines.size(), 2);
    EXPECT_EQ(log_.lines[1], "Dorvali: preferences saved to " + path() + " again");
}

// A preferences file made read-only while the program runs (the folder
// stays writable): the next saves still replace it, nothing is lost and
// nothing is logged. Root may write anything, so as root the store runs in a
// child process of an ordinary user.
TEST_F(JsonStoreTest, AFileMadeReadOnlyWhileRunningIsStillReplacedAtEverySave)
{
    const uid_t nobody = 65534;
    const bool asRoot = ::getuid() == 0;
    if (asRoot) {
        for (const QString &p : {xdg_.configHome(), xdg_.configHome() + "/dorvali"}) {
            QDir().mkpath(p);
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), nobody, nobody), 0);
        }
    }
    // Returns what went wrong, empty when all went well.
    auto run = [this]() -> QString {
        JsonPreferencesStore s(log_, clock_, path());
        s.setInt("totalTaps", 50);
        s.flush();
        if (::chmod(QFile::encodeName(path()).constData(), 0400) != 0)
            return "chmod failed";
        for (int tap = 51; tap <= 130; ++tap) {
            s.setInt("totalTaps", tap);
            QCoreApplication::processEvents();
            s.waitForWrites();
        }
        s.flush();
        QCoreApplication::processEvents();
        const int stored = QJsonDocument::fromJson(readFile()).object().value("totalTaps").toInt();
        if (stored != 130)
            return QString("the file holds %1 taps").arg(stored);
        if (!log_.lines.isEmpty())
            return log_.lines.join('\n');
        if (filesInDir() != QStringList{"preferences.json"})
            return "left behind: " + filesInDir().join(' ');
        return {};
    };
    if (!asRoot) {
        EXPECT_EQ(run(), QString());
        return;
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        QString problem;
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            problem = "could not become an ordinary user";
        else
            problem = run();
        const QByteArray out = problem.toUtf8();
        (void)!::write(pipeFds[1], out.constData(), size_t(out.size()));
        ::_exit(problem.isEmpty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    QByteArray report;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        report.append(buf, n);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report.toStdString();
}

// A preferences file kept elsewhere (a dotfiles folder) through a symbolic
// link: saves replace the file it points to, and the link stays.
TEST_F(JsonStoreTest, AFileBehindASymbolicLinkIsReplacedWhereItLies)
{
    const QString elsewhere = xdg_.configHome() + "/dotfiles/preferences.json";
    QDir().mkpath(xdg_.configHome() + "/dotfiles");
    QDir().mkpath(xdg_.configHome() + "/dorvali");
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"totalTaps": 5})");
    }
    ASSERT_TRUE(QFile::link(elsewhere, path()));
    {
        JsonPreferencesStore s(log_, clock_, path());
        EXPECT_EQ(s.intValue("totalTaps"), 5);
        s.setInt("totalTaps", 6);
        s.flush();
    }
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(f.readAll()).object().value("totalTaps").toInt(), 6);
    EXPECT_TRUE(log_.lines.isEmpty());
}

TEST_F(JsonStoreTest, TheFileCarriesItsFormatVersion)
{
    // A file without a version reads as version 0; writing stamps the
    // program's version, kept out of the values.
    writeFile(R"({"volume": 0.5})");
    {
        JsonPreferencesStore s(log_, clock_, path());
        EXPECT_EQ(s.storedVersion(), 0);
        s.setVersion(3);
        s.setDouble("volume", 0.6);
        s.flush();
        EXPECT_TRUE(s.newerCopyPath().isEmpty());
    }
    EXPECT_EQ(QJsonDocument::fromJson(readFile()).object().value("formatVersion").toInt(), 3);
    JsonPreferencesStore s(log_, clock_, path());
    EXPECT_EQ(s.storedVersion(), 3);
    EXPECT_FALSE(s.storedValue("formatVersion").has_value());
    EXPECT_EQ(s.doubleValue("volume"), 0.6);
    EXPECT_EQ(filesInDir(), QStringList{"preferences.json"});
}

TEST_F(JsonStoreTest, AFileOfANewerVersionIsReadAndCopiedAsideBeforeItIsOverwritten)
{
    const QByteArray newer = R"({"formatVersion": 7, "volume": 0.5, "sparkles": {"level": 3}})";
    writeFile(newer);
    {
        JsonPreferencesStore s(log_, clock_, path());
        s.setVersion(1);
        EXPECT_EQ(s.storedVersion(), 7);
        EXPECT_EQ(s.doubleValue("volume"), 0.5);
        s.setDouble("volume", 0.6);
        s.flush();
        s.setDouble("volume", 0.7);  // copied once only
        s.flush();
        EXPECT_EQ(s.newerCopyPath(), path() + ".version-7");
    }
    EXPECT_EQ(filesInDir(), (QStringList{"preferences.json", "preferences.json.version-7"}));
    QFile copy(path() + ".version-7");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), newer);
    ASSERT_EQ(log_.lines.size(), 1);
    EXPECT_TRUE(log_.lines[0].contains("newer version (7)")) << log_.lines[0].toStdString();
    // What the newer version stored and this one does not know is kept too.
    JsonPreferencesStore s(log_, clock_, path());
    EXPECT_EQ(s.doubleValue("volume"), 0.7);
    EXPECT_EQ(s.objectValue("sparkles")->value("level").toLongLong(), 3);
    EXPECT_EQ(s.storedVersion(), 1);
}

TEST_F(JsonStoreTest, AValueOfATypeTheStoreCannotKeepIsLogged)
{
    JsonPreferencesStore s(log_, clock_, path());
    s.setValue("when", QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(s.storedValue("when").has_value());
    ASSERT_EQ(log_.lines.size(), 1);
    EXPECT_EQ(log_.lines[0], "Dorvali: preference \"when\" not saved: a QDateTime cannot be stored");
}

TEST(PreferencesStore, IntegersReadAsWhatTheyHold)
{
    const struct { const char *name; QVariant v; bool readable; } cases[] = {
        {"integer", qlonglong(5000), true}, {"bool", true, true}, {"whole double", 5000.0, true},
        {"fraction", 12.5, true}, {"string", QStringLiteral("5000"), false},
        {"beyond 64 bits", 1e20, false}, {"object", QVariantMap{{"n", 1}}, false},
        {"array", QVariantList{1}, false}, {"data", QByteArray("5000"), false}};
    for (const auto &c : cases)
        EXPECT_EQ(PreferencesStore::readsAsInteger(c.v), c.readable) << c.name;
}

namespace {
// The messages of one logging category while it lives; the rules and the
// handler from before come back when it goes.
struct CategoryTrail {
    explicit CategoryTrail(const char *category) : category_(category)
    {
        current = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &m) {
            if (current && c.category && QByteArray(c.category) == current->category_)
                current->messages.append(m);
        });
    }
    ~CategoryTrail()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        current = nullptr;
    }
    QStringList messages;

private:
    static inline CategoryTrail *current = nullptr;
    QByteArray category_;
    QtMessageHandler previous_;
};
} // namespace

// The store's trail is silent until switched on, then tells of each commit
// and each failure; the log lines others read stay the sink's alone.
TEST_F(JsonStoreTest, TheStoreTrailIsOffUntilSwitchedOn)
{
    CategoryTrail trail("dorvali.store");
    {
        JsonPreferencesStore s(log_, clock_, path());
        s.setDouble("volume", 0.4);
        s.flush();
    }
    EXPECT_TRUE(trail.messages.isEmpty()) << trail.messages.join('\n').toStdString();

    QLoggingCategory::setFilterRules(QStringLiteral("dorvali.store.debug=true"));
    {
        JsonPreferencesStore s(log_, clock_, path());
        s.setDouble("volume", 0.5);
        s.flush();
    }
    ASSERT_EQ(trail.messages.size(), 1);
    EXPECT_TRUE(trail.messages[0].startsWith("preferences committed:"));

    trail.messages.clear();
    QFile::remove(path());
    ASSERT_TRUE(QDir(xdg_.configHome()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(xdg_.configHome()));
    QFile blocker(xdg_.configHome() + "/dorvali");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        JsonPreferencesStore s(log_, clock_, path());
        s.setDouble("volume", 0.6);
        s.flush();
        QCoreApplication::processEvents();  // the failure reaches the log
    }
    ASSERT_EQ(trail.messages.size(), 1);
    EXPECT_TRUE(trail.messages[0].startsWith("preferences commit failed:"));
    // The sink heard of the failure as before, and of nothing else.
    ASSERT_EQ(log_.lines.size(), 1);
    EXPECT_TRUE(log_.lines[0].startsWith("Dorvali: could not save preferences to "));
}

// A save killed before its rename leaves its temporary file: the next start
// removes exactly those (regular files of this user named as the store names
// its temporaries) and keeps everything else in the folder, links and what
// they point to included.
TEST_F(JsonStoreTest, TemporaryFilesAKilledSaveLeftGoAtStartAndNothingElseDoes)
{
    const QString dir = xdg_.configHome() + "/dorvali";
    const QString outside = xdg_.configHome() + "/elsewhere.json";
    auto make = [&](const QString &name, const QByteArray &content) {
        QFile f(dir + "/" + name);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    auto kind = [&](const QString &name) -> std::string {
        struct stat st {};
        if (::lstat(QFile::encodeName(dir + "/" + name).constData(), &st) != 0)
            return "gone";
        if (S_ISLNK(st.st_mode))
            return "link";
        if (S_ISDIR(st.st_mode))
            return "folder";
        if (S_ISFIFO(st.st_mode))
            return "fifo";
        return "file";
    };
    const bool root = ::geteuid() == 0;
    struct Case {
        const char *what;
        QString name;
        std::function<bool(const QString &)> make;
        std::string after; // what the name holds once a store has started
    } cases[] = {
        {"leftover of a killed save", "preferences.json.a1B2c3",
         [&](const QString &n) { return make(n, R"({"totalTaps": 4)"); }, "gone"},
        {"another leftover, whole", "preferences.json.ZZ09zz",
         [&](const QString &n) { return make(n, R"({"totalTaps": 5})"); }, "gone"},
        {"link of that pattern to a file outside", "preferences.json.q7W8e9",
         [&](const QString &n) { return QFile::link(outside, dir + "/" + n); }, "link"},
        {"folder of that pattern", "preferences.json.d1r2c3",
         [&](const QString &n) { return QDir().mkpath(dir + "/" + n); }, "folder"},
        {"FIFO of that pattern", "preferences.json.f1f0f1",
         [&](const QString &n) { return ::mkfifo(QFile::encodeName(dir + "/" + n).constData(), 0600) == 0; },
         "fifo"},
        {"copy kept aside as unreadable", "preferences.json.unreadable-20261217-043005",
         [&](const QString &n) { return make(n, "{broken"); }, "file"},
        {"copy kept of a newer version", "preferences.json.version-3",
         [&](const QString &n) { return make(n, "{}"); }, "file"},
        {"five characters", "preferences.json.abc12", [&](const QString &n) { return make(n, "x"); }, "file"},
        {"seven characters", "preferences.json.abc1234", [&](const QString &n) { return make(n, "x"); }, "file"},
        {"not a letter or digit", "preferences.json.ab-c12", [&](const QString &n) { return make(n, "x"); }, "file"},
        {"another file's name", "settings.json.a1B2c3", [&](const QString &n) { return make(n, "x"); }, "file"},
        {"no dot before the six", "preferences.jsona1B2c3", [&](const QString &n) { return make(n, "x"); }, "file"},
        {"another user's file", "preferences.json.u5e6r7",
         [&](const QString &n) {
             // Only root can give a file away; elsewhere the row is left out.
             return make(n, "x") && root
                 && ::chown(QFile::encodeName(dir + "/" + n).constData(), 65534, 65534) == 0;
         },
         "file"},
    };
    ASSERT_TRUE(QDir().mkpath(dir));
    writeFile(R"({"totalTaps": 3})");
    {
        QFile target(outside);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("kept");
    }
    std::vector<const Case *> made;
    for (const Case &c : cases) {
        if (c.make(c.name))
            made.push_back(&c);
        else
            EXPECT_FALSE(root) << "could not make: " << c.what;
    }

    QLoggingCategory::setFilterRules(QStringLiteral("dorvali.store.debug=true"));
    CategoryTrail trail("dorvali.store");
    {
        JsonPreferencesStore s(log_, clock_, path());
        EXPECT_EQ(s.intValue("totalTaps"), 3);
    }
    for (const Case *c : made)
        EXPECT_EQ(kind(c->name), c->after) << c->what << " (" << c->name.toStdString() << ")";
    EXPECT_EQ(readFile(), QByteArray(R"({"totalTaps": 3})"));
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("kept"));
    // Each removal is told on the store's trail, by the name it removed.
    EXPECT_EQ(trail.messages.filter("a1B2c3").size(), 1) << trail.messages.join('\n').toStdString();
    EXPECT_EQ(trail.messages.filter("ZZ09zz").size(), 1) << trail.messages.join('\n').toStdString();
    EXPECT_EQ(log_.lines, QStringList());
}

// A linked live file is saved beside the file the link leads to, under
// that file's name: that is where a killed save leaves its temporary file,
// and the only place the start looks. The link's own folder holds nothing
// the store wrote there, so names of the pattern stay in it; beside the
// target the same protections hold as beside a plain file.
TEST_F(JsonStoreTest, ALinkedFilesLeftoversAreLookedForWhereItsSavesWrite)
{
    const QString linkDir = xdg_.configHome() + "/dorvali";
    const QString targetDir = xdg_.configHome() + "/dotfiles";
    const QString target = targetDir + "/dorvali.json";
    auto kind = [](const QString &path) -> std::string {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return "gone";
        if (S_ISLNK(st.st_mode))
            return "link";
        return S_ISDIR(st.st_mode) ? "folder" : "file";
    };
    auto file = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(R"({"totalTaps": 1})") > 0;
    };
    struct Layout {
        const char *what;
        std::function<bool()> link; // makes path() lead to `target`
    } layouts[] = {
        {"a link to the file", [&] { return QFile::link(target, path()); }},
        {"a relative link to a link to the file",
         [&] {
             return QFile::link(target, linkDir + "/middle.json")
                 && ::symlink("middle.json", QFile::encodeName(path()).constData()) == 0;
         }},
    };
    struct Case {
        const char *what;
        QString path;
        std::function<bool(const QString &)> make;
        std::string after;
    } cases[] = {
        {"leftover beside the target", targetDir + "/dorvali.json.a1B2c3", file, "gone"},
        {"link of that pattern beside the target", targetDir + "/dorvali.json.q7W8e9",
         [&](const QString &p) { return QFile::link(linkDir + "/unrelated.json", p); }, "link"},
        {"folder of that pattern beside the target", targetDir + "/dorvali.json.d1r2c3",
         [](const QString &p) { return QDir().mkpath(p); }, "folder"},
        {"the link's name beside the target", targetDir + "/preferences.json.b4C5d6", file, "file"},
        {"the link's name in the link's folder", linkDir + "/preferences.json.e7F8g9", file, "file"},
        {"the target's name in the link's folder", linkDir + "/dorvali.json.h1I2j3", file, "file"},
    };
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.what);
        QDir(linkDir).removeRecursively();
        QDir(targetDir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(linkDir) && QDir().mkpath(targetDir));
        {
            QFile live(target);
            ASSERT_TRUE(live.open(QIODevice::WriteOnly));
            live.write(R"({"totalTaps": 3})");
        }
        ASSERT_TRUE(layout.link());
        for (const Case &c : cases)
            ASSERT_TRUE(c.make(c.path)) << c.what;

        QLoggingCategory::setFilterRules(QStringLiteral("dorvali.store.debug=true"));
        CategoryTrail trail("dorvali.store");
        {
            JsonPreferencesStore s(log_, clock_, path());
            EXPECT_EQ(s.intValue("totalTaps"), 3);
            s.setInt("totalTaps", 4);
        }
        for (const Case &c : cases)
            EXPECT_EQ(kind(c.path), c.after) << c.what;
        EXPECT_EQ(trail.messages.filter("removed the temporary file").size(), 1)
            << trail.messages.join('\n').toStdString();
        // The save went where the leftovers were looked for; the link stays.
        EXPECT_TRUE(QFileInfo(path()).isSymLink());
        EXPECT_EQ(JsonPreferencesStore::saveTarget(path()), target);
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().contains("\"totalTaps\": 4"));
        EXPECT_EQ(log_.lines, QStringList());
    }
}

// A start that does not hold the single-instance lock may run beside
// another Dorvali: a temporary file then may be that one's save in
// progress, and stays however old it looks.
TEST_F(JsonStoreTest, TemporaryFilesStayWhenAnotherProgramMaySave)
{
    using Leftovers = JsonPreferencesStore::LeftoverSaves;
    const QString saving = xdg_.configHome() + "/dorvali/preferences.json.s4v1n6";
    const struct {
        const char *what;
        Leftovers leftovers;
        bool stays;
    } cases[] = {
        {"lock held: a killed save's file goes", Leftovers::remove, false},
        {"lock not held: it may be a save in progress", Leftovers::keep, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(R"({"totalTaps": 3})");
        {
            QFile f(saving);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(R"({"totalTaps": 12, "ta)");
        }
        {
            JsonPreferencesStore s(log_, clock_, path(), c.leftovers);
            EXPECT_EQ(s.intValue("totalTaps"), 3);
            s.setInt("totalTaps", 5);
        }
        EXPECT_EQ(QFileInfo::exists(saving), c.stays);
        EXPECT_TRUE(readFile().contains("\"totalTaps\": 5"));
        if (c.stays) {
            QFile f(saving);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray(R"({"totalTaps": 12, "ta)"));
        }
    }
}

// The live file itself may be a link to a name of that pattern in the same
// folder: that file is the live one, and stays.
TEST_F(JsonStoreTest, ALiveFileLinkedToATemporaryLookingNameIsKept)
{
    const QString dir = xdg_.configHome() + "/dorvali";
    ASSERT_TRUE(QDir().mkpath(dir));
    {
        QFile real(dir + "/preferences.json.k3e4p5");
        ASSERT_TRUE(real.open(QIODevice::WriteOnly));
        real.write(R"({"totalTaps": 9})");
    }
    ASSERT_TRUE(QFile::link(dir + "/preferences.json.k3e4p5", path()));
    JsonPreferencesStore s(log_, clock_, path());
    EXPECT_EQ(s.intValue("totalTaps"), 9);
    EXPECT_TRUE(QFileInfo(dir + "/preferences.json.k3e4p5").isFile());
}
