#include "platform/linux/DesktopEntryIndex.h"
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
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
            entries_.append({id, values.value(QStringLiteral("Name")), values.value(QStringLiteral("Icon")),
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

std::optional<FrontApp> DesktopEntryIndex::appForClass(const QString &wmClass)
{
    if (wmClass.isEmpty())
        return std::nullopt;
    ensureLoaded();
    auto find = [&]() -> const Entry * {
        for (const Entry &e : entries_)
            if (!e.wmClass.isEmpty() && e.wmClass == wmClass)
                return &e;
        for (const Entry &e : entries_)
            if (!e.wmClass.isEmpty() && e.wmClass.compare(wmClass, Qt::CaseInsensitive) == 0)
                return &e;
        for (const Entry &e : entries_)
            if (e.id.compare(wmClass, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    };
    const Entry *entry = find();
    if (!entry && QDateTime::currentMSecsSinceEpoch() - loadedAtMs_ > 60000) {
        reload(); // perhaps installed since
        entry = find();
    }
    if (!entry)
        return FrontApp{wmClass, wmClass, {}};
    return FrontApp{entry->id, entry->name.isEmpty() ? wmClass : entry->name, entry->icon};
}

} // namespace dorvali
