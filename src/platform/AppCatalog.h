#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace dorvali {

// An installed application, as its desktop entry names it.
struct InstalledApp {
    QString id;
    QString name; // from another program: plain text only
    QString icon; // icon-theme name or absolute path; may be empty
};

// One window of a running application, as the window list reports it.
struct RunningWindow {
    std::optional<QString> id; // the application's identity; none when unknown
    QString name;              // display name (plain text); may be empty
    bool normal = true;        // an ordinary application window (not a dock, panel, tool...)
};

// The installed and running applications, for the per-application rules.
// Identities are the same the frontmost-application source reports.
class AppCatalog {
public:
    virtual ~AppCatalog() = default;
    // Whether running applications and the frontmost one can be known here
    // (an X11 session); false under native Wayland.
    virtual bool available() const = 0;
    // The installed application with this identity; none when there is none
    // or when the id could name a path ("/" or "..").
    virtual std::optional<InstalledApp> installedApp(const QString &id) = 0;
    // The windows of the window manager's client list, in its order.
    virtual QList<RunningWindow> runningWindows() = 0;
    // The program's own identity, never offered for a rule.
    virtual QString ownID() const { return QStringLiteral("dorvali"); }
};

} // namespace dorvali
