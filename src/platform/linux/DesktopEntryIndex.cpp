#include "platform/linux/DesktopEntryIndex.h"
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace dorvali {

namespace {

// The keys of the [Desktop Entry] group that matter here.
QHash<QString, QString> readEntry(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key == QLatin1String("Name") || key == QLatin1String("Icon") || key == QLatin1String("StartupWMClass")
            || key == QLatin1String("Type"))
            values.insert(key, line.mid(eq + 1).trimmed());
    }
    return values;
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex(QStringList folders) : folders_(std::move(folders)) {}

void DesktopEntryIndex::reload()
{
    entries_.clear();
    QSet<QString> seen;
    const QStringList folders = folders_.isEmpty()
        ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)
        : folders_;
    for (const QString &folder : folders) {
        const QDir base(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = base.relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue; // an earlier folder overrides this entry
            seen.insert(id);
            const auto values = readEntry(path);
            if (values.value(QStringLiteral("Type"), QStringLiteral("Application")) != QLatin1String("Application"))
                continue;
            entries_.append({id, QFileInfo(path).absoluteFilePath(), values.value(QStringLiteral("Name")),
                             values.value(QStringLiteral("Icon")),
                             values.value(QStringLiteral("StartupWMClass"))});
        }
    }
    loaded_ = true;
    loadedAtMs_ = QDateTime::currentMSecsSinceEpoch();
}

void DesktopEntryIndex::ensureLoaded()
{
    if (!loaded_)
        reload();
}

bool DesktopEntryIndex::reloadIfStale()
{
    if (QDateTime::currentMSecsSinceEpoch() - loadedAtMs_ <= 60000)
        return false;
    reload(); // perhaps installed since
    return true;
}

std::optional<FrontApp> DesktopEntryIndex::appForClass(const QString &wmClass)
{
    WindowHints hints;
    hints.resClass = wmClass;
    return appForWindow(hints);
}

std::optional<FrontApp> DesktopEntryIndex::appForWindow(const WindowHints &hints)
{
    ensureLoaded();
    auto identity = resolveAppIdentity(hints, entries_);
    // Only the class itself came back: a new program may have been installed.
    if (identity && identity->icon.isEmpty() && !installedApp(identity->id)
        && reloadIfStale())
        identity = resolveAppIdentity(hints, entries_);
    if (!identity)
        return std::nullopt;
    return FrontApp{identity->id, identity->name, identity->icon};
}

std::optional<InstalledApp> DesktopEntryIndex::installedApp(const QString &id)
{
    if (!isSafeAppId(id))
        return std::nullopt;
    ensureLoaded();
    for (const DesktopEntryInfo &e : std::as_const(entries_))
        if (e.id == id)
            return InstalledApp{e.id, e.name, e.icon};
    return std::nullopt;
}

} // namespace dorvali
