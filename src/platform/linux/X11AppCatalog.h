#pragma once
#include "platform/AppCatalog.h"
#include "platform/linux/DesktopEntryIndex.h"

#include <QByteArray>

struct _XDisplay;

namespace dorvali {

// Installed applications from the desktop entries, running ones from the
// window manager's _NET_CLIENT_LIST (normal windows only), named by the same
// resolver as the frontmost application. Its own X connection, opened on
// first use, on the main thread.
class X11AppCatalog final : public AppCatalog {
public:
    explicit X11AppCatalog(QByteArray display = {}, DesktopEntryIndex index = DesktopEntryIndex());
    ~X11AppCatalog() override;

    bool available() const override { return true; }
    std::optional<InstalledApp> installedApp(const QString &id) override;
    QList<RunningWindow> runningWindows() override;

private:
    bool open();
    QByteArray displayName_;
    DesktopEntryIndex index_;
    ::_XDisplay *display_ = nullptr;
};

// Native Wayland: no program may list other programs' windows.
class NoAppCatalog final : public AppCatalog {
public:
    explicit NoAppCatalog(DesktopEntryIndex index = DesktopEntryIndex()) : index_(std::move(index)) {}
    bool available() const override { return false; }
    std::optional<InstalledApp> installedApp(const QString &id) override
    {
        return index_.installedApp(id);
    }
    QList<RunningWindow> runningWindows() override { return {}; }

private:
    DesktopEntryIndex index_;
};

} // namespace dorvali
