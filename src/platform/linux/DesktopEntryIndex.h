#pragma once
#include "platform/FrontAppSource.h"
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
    // Reads the folders again (new programs installed).
    void reload();

private:
    struct Entry {
        QString id, name, icon, wmClass;
    };
    void ensureLoaded();

    QStringList folders_;
    bool loaded_ = false;
    qint64 loadedAtMs_ = 0;
    QList<Entry> entries_;
};

} // namespace dorvali
