#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace dorvali {

// What a window says about the program that owns it.
struct WindowHints {
    QString resName, resClass; // WM_CLASS instance and class
    // A desktop-file hint set on the window (_GTK_APPLICATION_ID,
    // _KDE_NET_WM_DESKTOP_FILE or _BAMF_DESKTOP_FILE): an id, or a path.
    QStringList desktopHints;
    // GIO_LAUNCHED_DESKTOP_FILE of the window's process, when that process is
    // the one launched from it (a path).
    QString launchedDesktopFile;
};

// One installed desktop entry, as read from its file.
struct DesktopEntryInfo {
    QString id;   // file name without ".desktop", sub-folders joined by '-'
    QString path; // absolute path of the file
    QString name, icon, wmClass;
};

// An application's identity: the desktop-entry id (else the window class),
// its display name and its icon.
struct AppIdentity {
    QString id, name, icon;
    friend bool operator==(const AppIdentity &, const AppIdentity &) = default;
};

// Whether an id may be looked up at all: not empty, no '/', no "..", no
// control characters. Others are never used to find a file.
bool isSafeAppId(const QString &id);

// The identity of a window's application, tried in this order: a desktop-file
// hint on the window, the process's launched desktop file, the entry whose
// StartupWMClass is the window's class (exact, then ignoring case), the entry
// whose id is the class or the instance name (ignoring case), then the class
// itself (the instance name when there is no class). Hints only ever match
// entries already read; nothing here touches the file system. None when the
// window names nothing.
std::optional<AppIdentity> resolveAppIdentity(const WindowHints &hints,
                                              const QList<DesktopEntryInfo> &entries);

} // namespace dorvali
