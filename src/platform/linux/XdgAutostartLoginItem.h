#pragma once
#include "platform/LoginItem.h"

namespace dorvali {

// Launch at login through the XDG autostart folder: an entry
// $XDG_CONFIG_HOME/autostart/dorvali.desktop that starts the program by its
// absolute path.
class XdgAutostartLoginItem final : public LoginItem {
public:
    // programPath: the absolute path of the program (the running one by default).
    explicit XdgAutostartLoginItem(const QString &programPath = QString(),
                                   const QString &entryPath = defaultEntryPath());

    static QString defaultEntryPath();
    // The Exec value that runs exactly this path, quoted by the
    // desktop-entry rules.
    static QString execValue(const QString &programPath);

    Status status() const override;
    bool registerItem(QString *error) override;
    bool unregisterItem(QString *error) override;

    QString entryPath() const { return entryPath_; }

private:
    QString programPath_;
    QString entryPath_;
};

} // namespace dorvali
