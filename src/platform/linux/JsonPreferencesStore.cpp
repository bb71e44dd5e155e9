#include "platform/linux/JsonPreferencesStore.h"
#include "platform/LogCategories.h"
#include "platform/RegularFile.h"
#include "platform/linux/XdgConfigHome.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvali {

namespace {

const QString dataMark = QStringLiteral("$data");
const QString base64Mark = QStringLiteral("$base64");

QJsonValue toJson(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // JSON has no NaN or infinity: such a value is written as null and
        // reads back as missing, which is how the store treats it anyway.
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue();
    }
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
        QJsonObject marked;
        if (err.error == QJsonParseError::NoError && !doc.isNull()
            && doc.toJson(QJsonDocument::Compact) == bytes)
            marked.insert(dataMark, doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
        else
            marked.insert(base64Mark, QString::fromLatin1(bytes.toBase64()));
        return marked;
    }
    case QMetaType::QVariantList: case QMetaType::QStringList: {
        QJsonArray a;
        for (const QVariant &e : v.toList())
            a.append(toJson(e));
        return a;
    }
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            o.insert(it.key(), toJson(it.value()));
        return o;
    }
    default:
        return QJsonValue();
    }
}

QVariant fromJson(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double: {
        // Integral literals come back as integers, the others as doubles.
        const QVariant var = v.toVariant();
        if (var.typeId() == QMetaType::LongLong)
            return var;
        return v.toDouble();
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue &e : v.toArray())
            list.append(fromJson(e));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        if (o.size() == 1 && o.contains(dataMark)) {
            const QJsonValue d = o.value(dataMark);
            if (d.isObject())
                return QJsonDocument(d.toObject()).toJson(QJsonDocument::Compact);
            if (d.isArray())
                return QJsonDocument(d.toArray()).toJson(QJsonDocument::Compact);
        }
        if (o.size() == 1 && o.value(base64Mark).isString())
            return QByteArray::fromBase64(o.value(base64Mark).toString().toLatin1());
        QVariantMap m;
        for (auto it = o.begin(); it != o.end(); ++it)
            m.insert(it.key(), fromJson(it.value()));
        return m;
    }
    default:
        return QVariant();  // null: no usable value
    }
}

// Roughly the decimal exponent of a JSON number literal: above 0 for values
// of 1 or more, 0 or below for smaller ones.
qint64 decimalMagnitude(const QRegularExpressionMatch &number)
{
    const QString integerPart = number.captured(1);
    qsizetype digits = integerPart.size();
    if (integerPart == QLatin1String("0"))
        digits = 0;
    const QString exponent = number.captured(3);
    if (exponent.isEmpty())
        return digits;
    bool ok = false;
    qint64 e = exponent.mid(1).toLongLong(&ok);
    if (!ok)  // too many digits for any integer: only its sign matters
        e = exponent.mid(1).startsWith(QLatin1Char('-')) ? -(qint64(1) << 40) : (qint64(1) << 40);
    return digits + std::clamp<qint64>(e, -(qint64(1) << 40), qint64(1) << 40);
}

// A hand-edited file may hold numbers that JSON cannot carry: NaN,
// Infinity or a literal beyond the double range such as 1e999. The parser
// rejects the whole document for one of them; instead each such number is
// read as null, so it counts as missing like any other non-finite stored
// number (a literal too small for a double reads as 0), and every other
// value in the file is kept. Returns the document with those numbers
// replaced, or nothing when it holds none. The literals that stood for a
// whole top-level value go into `topLevel` under their key, so a reader that
// wants the value kept aside still has it.
std::optional<QByteArray> nullNonFiniteNumbers(const QByteArray &document,
                                               QHash<QString, QString> *topLevel)
{
    static const QRegularExpression jsonNumber(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    static const QRegularExpression nonFiniteWord(
        QStringLiteral("^[+-]?(nan|inf|infinity)$"), QRegularExpression::CaseInsensitiveOption);
    auto isWordChar = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || c == '+' || c == '-' || c == '.';
    };
    QByteArray out;
    out.reserve(document.size());
    bool replaced = false;
    const qsizetype n = document.size();
    qsizetype i = 0;
    int depth = 0;         // of objects and arrays around the current token
    QByteArray lastString; // the latest string at the top level: a key before its value
    while (i < n) {
        const char c = document[i];
        if (c == '"') {
            // Strings are copied as they are, up to their closing quote.
            qsizetype j = i + 1;
            while (j < n && document[j] != '"')
                j += document[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, n);
            out.append(document.mid(i, j - i));
            if (depth == 1)
                lastString = document.mid(i, j - i);
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(document[j]))
                ++j;
            const QByteArray token = document.mid(i, j - i);
            const QString text = QString::fromLatin1(token);
            QByteArray replacement;
            if (nonFiniteWord.match(text).hasMatch()) {
                replacement = "null";
            } else if (const auto m = jsonNumber.match(text); m.hasMatch()) {
                QJsonParseError err{};
                QJsonDocument::fromJson("[" + token + "]", &err);
                // A literal the parser refuses lies beyond the double range:
                // too large (infinite) or too small (it is 0).
                if (err.error != QJsonParseError::NoError)
                    replacement = decimalMagnitude(m) > 0 ? "null" : "0";
            }
            out.append(replacement.isEmpty() ? token : replacement);
            replaced = replaced || !replacement.isEmpty();
            if (replacement == "null" && depth == 1 && topLevel) {
                const QJsonArray key = QJsonDocument::fromJson("[" + lastString + "]").array();
                if (key.size() == 1 && key.first().isString())
                    topLevel->insert(key.first().toString(), text);
            }
            i = j;
        } else {
            if (c == '{' || c == '[')
                ++depth;
            else if (c == '}' || c == ']')
                --depth;
            out.append(c);
            ++i;
        }
    }
    if (!replaced)
        return std::nullopt;
    return out;
}

} // namespace

// Writes documents handed to it on its own thread; only the newest waiting
// document counts.
struct JsonPreferencesStore::Writer {
    Writer(JsonPreferencesStore *owner, QString path)
        : owner(owner), path(std::move(path)), thread([this] { run(); }) {}
    ~Writer()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        thread.join();
    }

    void submit(QByteArray document)
    {
        {
            std::lock_guard lock(mutex);
            pending = std::move(document);
        }
        changed.notify_all();
    }

    void waitIdle()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !pending && !busy; });
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || pending; });
            if (!pending)
                return;  // stopping with nothing left
            const QByteArray document = std::move(*pending);
            pending.reset();
            busy = true;
            lock.unlock();
            QString error;
            const bool ok = commit(document, &error);
            if (ok)
                qCDebug(lcStore) << "preferences committed:" << document.size() << "bytes to" << path;
            else
                qCDebug(lcStore) << "preferences commit failed:" << error;
            lock.lock();
            busy = false;
            const bool recovered = ok && failed;
            failed = !ok;
            if (ok) {
                ++writes;
            } else {
                errors.append(error);
            }
            if (!ok || recovered) {
                // Logged on the store's thread; the store joins this thread
                // before it goes, and a call queued to a gone object is dropped.
                QMetaObject::invokeMethod(owner, [o = owner] { o->logWriterErrors(); },
                                          Qt::QueuedConnection);
            }
            changed.notify_all();
        }
    }

    // A new file beside the old one, flushed to disk and renamed over it: the
    // file is always one whole state. The old file's own mode does not
    // matter (a file made read-only while the program runs is replaced, as
    // the folder allows), only whether the folder takes a new file.
    bool commit(const QByteArray &document, QString *error)
    {
        // Typing hours are personal: the folder and the file are the user's only.
        makePrivatePath(QFileInfo(path).absolutePath());
        // A file kept elsewhere through a symbolic link is replaced there;
        // the link stays.
        const QByteArray target = QFile::encodeName(saveTarget(path));
        QByteArray temporary = target + ".XXXXXX";
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        auto fail = [&](int code) {
            *error = QString::fromLocal8Bit(std::strerror(code));
            ::close(fd);
            ::unlink(temporary.constData());
            return false;
        };
        ::fchmod(fd, 0600);
        for (qsizetype done = 0; done < document.size();) {
            const ssize_t n = ::write(fd, document.constData() + done, size_t(document.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail(n < 0 ? errno : ENOSPC);
            done += n;
        }
        if (::fsync(fd) != 0)
            return fail(errno);
        if (::close(fd) != 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            ::unlink(temporary.constData());
            return false;
        }
        if (::rename(temporary.constData(), target.constData()) != 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            ::unlink(temporary.constData());
            return false;
        }
        return true;
    }

    JsonPreferencesStore *const owner;
    const QString path;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<QByteArray> pending;
    bool busy = false;
    bool stop = false;
    bool failed = false; // the latest write failed
    int writes = 0;
    QStringList errors;
    std::thread thread;  // last: starts once everything above exists
};

JsonPreferencesStore::JsonPreferencesStore(LogSink &log, const Clock &clock, const QString &path,
                                           LeftoverSaves leftovers, QObject *parent)
    : QObject(parent), log_(log), clock_(clock), path_(path)
{
    if (leftovers == LeftoverSaves::remove)
        removeLeftoverTemporaries();
    else
        qCDebug(lcStore) << "temporary files of earlier saves kept: another program may be saving";
    load();
    writer_ = std::make_unique<Writer>(this, path_);
    // While saving fails, the values are offered again now and then, so
    // they reach the file once it can take them even if nothing changes.
    retry_.setSingleShot(true);
    retry_.setInterval(retryInterval);
    connect(&retry_, &QTimer::timeout, this, [this] {
        if (failing_)
            write();
    });
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &JsonPreferencesStore::flush);
}

JsonPreferencesStore::~JsonPreferencesStore()
{
    flush();
    writer_.reset();
}

int JsonPreferencesStore::writeCount() const
{
    std::lock_guard lock(writer_->mutex);
    return writer_->writes;
}

void JsonPreferencesStore::waitForWrites()
{
    writer_->waitIdle();
    logWriterErrors();
}

void JsonPreferencesStore::logWriterErrors()
{
    QStringList errors;
    bool failed = false;
    {
        std::lock_guard lock(writer_->mutex);
        errors.swap(writer_->errors);
        failed = writer_->failed;
    }
    // One line when saving stops and one when it works again, however many
    // attempts lie between: the values stay here and are tried again.
    if (!errors.isEmpty() && !failing_)
        log_.log(QStringLiteral("Dorvali: could not save preferences to %1: %2").arg(path_, errors.first()));
    if (failing_ && !failed)
        log_.log(QStringLiteral("Dorvali: preferences saved to %1 again").arg(path_));
    failing_ = failed;
    if (failing_ && !retry_.isActive())
        retry_.start();
}

const QString JsonPreferencesStore::versionKey = QStringLiteral("formatVersion");

QString JsonPreferencesStore::defaultPath()
{
    return xdgConfigHome() + QStringLiteral("/dorvali/preferences.json");
}

QByteArray JsonPreferencesStore::encode(const QVariantMap &values)
{
    QJsonObject o;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        o.insert(it.key(), toJson(it.value()));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<QVariantMap> JsonPreferencesStore::decode(const QByteArray &document, QString *error,
                                                        QHash<QString, QString> *unreadableNumbers)
{
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(document, &err);
    if (err.error != QJsonParseError::NoError) {
        if (const auto repaired = nullNonFiniteNumbers(document, unreadableNumbers)) {
            QJsonParseError again{};
            const QJsonDocument second = QJsonDocument::fromJson(*repaired, &again);
            if (again.error == QJsonParseError::NoError) {
                doc = second;
                err = again;
            }
        }
    }
    if (err.error != QJsonParseError::NoError) {
        if (error)
            *error = err.errorString();
        return std::nullopt;
    }
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    QVariantMap values;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QVariant v = fromJson(it.value());
        if (v.isValid())
            values.insert(it.key(), v);
    }
    return values;
}

std::optional<QByteArray> JsonPreferencesStore::readFile(const QString &path, QString *error)
{
    // Non-blocking: a FIFO in the file's place must not hold the program in
    // open() (with the single-instance lock taken) for ever.
    return readRegularFile(path, maxFileSize, error);
}

bool JsonPreferencesStore::isTemporaryName(const QByteArray &name, const QByteArray &liveName)
{
    constexpr int randomPart = 6;
    if (liveName.isEmpty() || name.size() != liveName.size() + 1 + randomPart
        || !name.startsWith(liveName) || name[liveName.size()] != '.')
        return false;
    return std::all_of(name.end() - randomPart, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

QString JsonPreferencesStore::saveTarget(const QString &path)
{
    if (const QFileInfo info(path); info.isSymLink()) {
        if (const QString real = info.canonicalFilePath(); !real.isEmpty())
            return real;
    }
    return path;
}

// Called only when no other program saves this file (the one who made the
// store holds the single-instance lock, taken before the store is made), so
// a temporary file found now belongs to no save in progress: it is what a
// killed save left. Looked at is the folder saves write to, that of the
// save's target (beside the file a linked live file leads to), for the
// names made from the target's own name. Removed are regular files of this
// user of those names, looked at without following symbolic links and
// unlinked by name in that folder: a link of that name is kept, and so is
// what it points to; the live file (even if a link makes it one of these
// names) and the copies kept aside (".unreadable-…", ".version-…") never
// match.
void JsonPreferencesStore::removeLeftoverTemporaries()
{
    const QFileInfo target(saveTarget(path_));
    const QByteArray liveName = QFile::encodeName(target.fileName());
    const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return; // no folder yet: nothing was ever saved there
    struct stat liveStat {};
    const bool liveExists = ::stat(QFile::encodeName(path_).constData(), &liveStat) == 0;
    const int listed = ::dup(folder);
    DIR *entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        ::close(folder);
        return;
    }
    QList<QByteArray> leftovers;
    while (const dirent *e = ::readdir(entries)) {
        const QByteArray name(e->d_name);
        struct stat st {};
        if (!isTemporaryName(name, liveName)
            || ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (liveExists && st.st_dev == liveStat.st_dev && st.st_ino == liveStat.st_ino)
            continue;
        leftovers.append(name);
    }
    ::closedir(entries);
    for (const QByteArray &name : std::as_const(leftovers)) {
        // unlinkat() never follows a link: should the name have become one
        // since it was looked at, the link goes, not what it points to.
        if (::unlinkat(folder, name.constData(), 0) == 0)
            qCDebug(lcStore) << "removed the temporary file a killed save left:"
                             << QFile::decodeName(name);
        else
            qCDebug(lcStore) << "could not remove the temporary file" << QFile::decodeName(name)
                             << "a killed save left:" << std::strerror(errno);
    }
    ::close(folder);
}

void JsonPreferencesStore::load()
{
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return; // nothing there yet
    QString openError;
    const std::optional<QByteArray> read = readFile(path_, &openError);
    if (!read) {
        // Unreadable but present: keep it untouched and do not overwrite it.
        readOnly_ = true;
        log_.log(QStringLiteral("Dorvali: preferences file %1 could not be opened (%2); "
                                "starting from defaults, changes will not be saved")
                     .arg(path_, openError));
        return;
    }
    const QByteArray &bytes = *read;
    QString error;
    if (const auto values = decode(bytes, &error, &unreadableNumbers_)) {
        values_ = *values;
        qint64 version = 0;
        if (asInteger(values_.take(versionKey), &version) && version > 0)
            storedVersion_ = int(std::min<qint64>(version, std::numeric_limits<int>::max()));
        return;
    }
    if (bytes.isEmpty())
        error = QStringLiteral("empty file");

    const QString stamp = clock_.now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path_ + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(path_, aside)) {
        setAside_ = aside;
        log_.log(QStringLiteral("Dorvali: preferences file %1 could not be read (%2); kept as %3, "
                                "starting from defaults")
                     .arg(path_, error, aside));
    } else {
        readOnly_ = true;
        log_.log(QStringLiteral("Dorvali: preferences file %1 could not be read (%2) nor moved "
                                "aside; starting from defaults, changes will not be saved")
                     .arg(path_, error));
    }
}

std::optional<QString> JsonPreferencesStore::unreadableNumber(const QString &key) const
{
    // Only while the key still holds nothing: a value written since replaced it.
    auto it = unreadableNumbers_.constFind(key);
    if (it == unreadableNumbers_.cend() || values_.contains(key))
        return std::nullopt;
    return it.value();
}

std::optional<QVariant> JsonPreferencesStore::storedValue(const QString &key) const
{
    auto it = values_.constFind(key);
    if (it == values_.cend())
        return std::nullopt;
    return it.value();
}

void JsonPreferencesStore::setValue(const QString &key, const QVariant &value)
{
    if (!isStorable(value)) {
        log_.log(QStringLiteral("Dorvali: preference \"%1\" not saved: a %2 cannot be stored")
                     .arg(key, QString::fromLatin1(value.typeName() ? value.typeName() : "null value")));
        return;
    }
    values_.insert(key, value);
    scheduleWrite();
}

void JsonPreferencesStore::remove(const QString &key)
{
    if (values_.remove(key) > 0)
        scheduleWrite();
}

void JsonPreferencesStore::scheduleWrite()
{
    dirty_ = true;
    if (scheduled_)
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, [this] {
        scheduled_ = false;
        if (dirty_)
            write();
    }, Qt::QueuedConnection);
}

void JsonPreferencesStore::flush()
{
    if (dirty_)
        write();
    waitForWrites();
}

void JsonPreferencesStore::write()
{
    dirty_ = false;
    logWriterErrors();
    if (readOnly_ || !keepNewerOriginal()) {
        qCDebug(lcStore) << "preferences not written:" << (readOnly_ ? "read only" : "newer file kept");
        return;
    }
    QVariantMap document = values_;
    // A store no program version was given to keeps the version it read.
    if (const int stamp = version_ > 0 ? version_ : storedVersion_; stamp > 0)
        document.insert(versionKey, qlonglong(stamp));
    writer_->submit(encode(document));
}

// A file written by a newer version may hold what this one cannot read
// back: before the first write over it, copy it aside once. When the copy
// cannot be made, nothing is written.
bool JsonPreferencesStore::keepNewerOriginal()
{
    if (version_ == 0 || storedVersion_ <= version_ || !newerCopy_.isEmpty())
        return true;
    QString copy = path_ + QStringLiteral(".version-") + QString::number(storedVersion_);
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = path_ + QStringLiteral(".version-") + QString::number(storedVersion_)
             + QLatin1Char('-') + QString::number(n);
    if (!QFile::copy(path_, copy)) {
        readOnly_ = true;
        log_.log(QStringLiteral("Dorvali: preferences file %1 is of a newer version (%2) and "
                                "could not be copied aside; changes will not be saved")
                     .arg(path_, QString::number(storedVersion_)));
        return false;
    }
    newerCopy_ = copy;
    log_.log(QStringLiteral("Dorvali: preferences file %1 is of a newer version (%2); kept a copy "
                            "as %3")
                 .arg(path_, QString::number(storedVersion_), copy));
    return true;
}

} // namespace dorvali
