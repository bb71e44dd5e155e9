#pragma once
#include "platform/PreferencesStore.h"
#include <QHash>
#include <QObject>
#include <QTimer>
#include <memory>

namespace dorvali {

class Clock;
class LogSink;

// The preferences store of the program: one JSON document, by default
// $XDG_CONFIG_HOME/dorvali/preferences.json.
//
// Values keep their type; a "data" value is stored as {"$data": <JSON>} when
// it holds a JSON document, else as {"$base64": "..."}. Changes made during
// one turn of the event loop are written once at its end, atomically
// (temporary file, flush to disk, rename). The document is made on the
// calling thread and handed to a writer thread, so the wait for the disk
// never holds up the event loop; only the newest document waiting is
// written. flush() writes at once and waits for the disk; it runs on quit
// and in the destructor. A file that cannot be parsed is renamed aside
// with the time in its name, kept, and logged; the store then starts empty.
// Anything but a regular file of sane size in the file's place (a FIFO, a
// device) is not read: logged, left as it is, never overwritten; the store
// starts empty. The file is written readable by the user only (0600), in a
// folder made with mode 0700.
// Loading never writes. The document carries its format version under
// "formatVersion" (not one of the values); a document of a newer version
// than the program's is copied aside, once, before it is first overwritten.
// A value of a type the store cannot keep is not stored, and logged.
// A save killed between making its temporary file and renaming it leaves
// that file behind; at start the store removes such leftovers of its own
// (see removeLeftoverTemporaries) and nothing else, unless told to keep
// them because another program may be saving to the same file.
class JsonPreferencesStore final : public QObject, public PreferencesStore {
    Q_OBJECT

public:
    // What the start does with the temporary files of earlier saves:
    // `remove` them (only when no other program saves this file, such as
    // while the single-instance lock is held), or `keep` them (one of them
    // may be the save in progress of another program).
    enum class LeftoverSaves { remove, keep };

    explicit JsonPreferencesStore(LogSink &log, const Clock &clock,
                                  const QString &path = defaultPath(),
                                  LeftoverSaves leftovers = LeftoverSaves::remove,
                                  QObject *parent = nullptr);
    ~JsonPreferencesStore() override;

    static QString defaultPath();
    QString path() const { return path_; }

    std::optional<QVariant> storedValue(const QString &key) const override;
    std::optional<QString> unreadableNumber(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    void flush() override;

    // How many times the file was written (for tests and benchmarks).
    int writeCount() const;
    // Waits until the writer has nothing left to write.
    void waitForWrites();
    bool hasPendingWrite() const { return dirty_; }
    // Where an unreadable file was moved at load, or empty.
    QString setAsidePath() const { return setAside_; }
    // Where the file of a newer format version was copied before this
    // program first overwrote it, or empty.
    QString newerCopyPath() const { return newerCopy_; }

    // While writes fail, the values are offered again after this long (and
    // at every change).
    static constexpr int retryInterval = 10000;

    // The key of the document that holds its format version.
    static const QString versionKey;

    // The document form of the values, and back (used by the file and tests).
    static QByteArray encode(const QVariantMap &values);
    // `unreadableNumbers`, when given, receives the top-level keys whose
    // number could not be read, with the literal the file held.
    static std::optional<QVariantMap> decode(const QByteArray &document, QString *error,
                                             QHash<QString, QString> *unreadableNumbers = nullptr);

    // Files beyond this are not read (kept, not overwritten, logged).
    static constexpr qint64 maxFileSize = 256LL * 1024 * 1024;
    // The contents of a regular file of at most maxFileSize bytes, opened
    // without blocking; anything else (a FIFO, a device, a folder) gives
    // nothing and the reason in `error`.
    static std::optional<QByteArray> readFile(const QString &path, QString *error);

    // Whether `name` is one the store gives its temporary files beside the
    // file named `liveName`: the live name, a dot and six letters or digits
    // (mkostemp's "XXXXXX").
    static bool isTemporaryName(const QByteArray &name, const QByteArray &liveName);

    // The file a save replaces: `path` itself, or, when it is a symbolic
    // link that resolves, the file it leads to (the link stays). The
    // temporary file is made beside it, named after it.
    static QString saveTarget(const QString &path);

private:
    void removeLeftoverTemporaries();
    void load();
    void scheduleWrite();
    void write();
    void logWriterErrors();
    bool keepNewerOriginal();

    LogSink &log_;
    const Clock &clock_;
    QString path_;
    QVariantMap values_;
    QHash<QString, QString> unreadableNumbers_;
    bool dirty_ = false;
    bool scheduled_ = false;
    bool readOnly_ = false;
    bool failing_ = false; // the latest write failed; logged once
    QTimer retry_;
    QString setAside_;
    QString newerCopy_;
    struct Writer;
    std::unique_ptr<Writer> writer_;
};

} // namespace dorvali
