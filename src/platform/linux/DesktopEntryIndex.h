#pragma once
#include "platform/AppCatalog.h"
#include "platform/FrontAppSource.h"
#include "platform/linux/AppIdentity.h"
#include <QHash>
#include <QStringList>

namespace dorvali {

// The installed applications' desktop entries, for naming the program that
// owns a window: its identity is the desktop-entry id (file name without
// ".desktop", sub-folders joined by '-') of the entry whose StartupWMClass is
// the window's class, or whose id is the class; otherwise the class itself.
// Name and icon come from the entry, else the class is the name.
class DesktopEntryIndex {
public:
    // `folders` are "applications" folders, most important first; empty means
    // the standard ones ($XDG_DATA_HOME and $XDG_DATA_DIRS).
    explicit DesktopEntryIndex(QStringList folders = {});

    // The application for a window class; none for an empty class.
    std::optional<FrontApp> appForClass(const QString &wmClass);
    // The application of a window, from all its hints (see resolveAppIdentity).
    std::optional<FrontApp> appForWindow(const WindowHints &hints);
    // The installed application with an id; none for an id that could name a
    // path. Only entries already read are searched.
    std::optional<InstalledApp> installedApp(const QString &id);
    // Reads the folders again (new programs installed).
    void reload();

private:
    void ensureLoaded();
    // Reads the folders again when nothing matched and the last read is old.
    bool reloadIfStale();

    QStringList folders_;
    bool loaded_ = false;
    qint64 loadedAtMs_ = 0;
    QList<DesktopEntryInfo> entries_;
};

} // namespace dorvali
