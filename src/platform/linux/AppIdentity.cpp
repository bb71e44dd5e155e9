#include "platform/linux/AppIdentity.h"

namespace dorvali {

bool isSafeAppId(const QString &id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.contains(QLatin1String("..")))
        return false;
    for (const QChar c : id)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

namespace {

const DesktopEntryInfo *byId(const QString &id, const QList<DesktopEntryInfo> &entries)
{
    if (!isSafeAppId(id))
        return nullptr;
    for (const DesktopEntryInfo &e : entries)
        if (e.id == id)
            return &e;
    for (const DesktopEntryInfo &e : entries)
        if (e.id.compare(id, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const DesktopEntryInfo *byPath(const QString &path, const QList<DesktopEntryInfo> &entries)
{
    if (!path.startsWith(QLatin1Char('/')))
        return nullptr;
    for (const DesktopEntryInfo &e : entries)
        if (e.path == path)
            return &e;
    return nullptr;
}

// A hint is an id ("org.gnome.Nautilus", "firefox.desktop") or a path.
const DesktopEntryInfo *byHint(QString hint, const QList<DesktopEntryInfo> &entries)
{
    hint = hint.trimmed();
    if (hint.startsWith(QLatin1Char('/')))
        return byPath(hint, entries);
    if (hint.endsWith(QLatin1String(".desktop")))
        hint.chop(8);
    return byId(hint, entries);
}

const DesktopEntryInfo *byWmClass(const QString &wmClass, const QList<DesktopEntryInfo> &entries)
{
    if (wmClass.isEmpty())
        return nullptr;
    for (const DesktopEntryInfo &e : entries)
        if (!e.wmClass.isEmpty() && e.wmClass == wmClass)
            return &e;
    for (const DesktopEntryInfo &e : entries)
        if (!e.wmClass.isEmpty() && e.wmClass.compare(wmClass, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace

std::optional<AppIdentity> resolveAppIdentity(const WindowHints &hints,
                                              const QList<DesktopEntryInfo> &entries)
{
    const QString wmClass = hints.resClass.isEmpty() ? hints.resName : hints.resClass;
    const DesktopEntryInfo *entry = nullptr;
    for (const QString &hint : hints.desktopHints)
        if (!entry)
            entry = byHint(hint, entries);
    if (!entry && !hints.launchedDesktopFile.isEmpty())
        entry = byPath(hints.launchedDesktopFile, entries);
    if (!entry)
        entry = byWmClass(hints.resClass, entries);
    if (!entry)
        entry = byWmClass(hints.resName, entries);
    if (!entry && !hints.resClass.isEmpty())
        entry = byId(hints.resClass, entries);
    if (!entry && !hints.resName.isEmpty())
        entry = byId(hints.resName, entries);
    if (entry)
        return AppIdentity{entry->id, entry->name.isEmpty() ? (wmClass.isEmpty() ? entry->id : wmClass)
                                                            : entry->name,
                           entry->icon};
    if (wmClass.isEmpty())
        return std::nullopt;
    return AppIdentity{wmClass, wmClass, {}};
}

} // namespace dorvali
