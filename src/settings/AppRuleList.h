#pragma once
#include "core/model/AppRule.h"
#include "platform/AppCatalog.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace dorvali {

// One entry of the "Add an app…" menu.
struct RunningApp {
    QString bundleID;
    QString name;
    friend bool operator==(const RunningApp &, const RunningApp &) = default;
};

// The name a rule row shows for an application id: the installed
// application's name with every ".app" taken out, else the id itself.
QString appDisplayName(AppCatalog *catalog, const QString &id);

// Rule rows: ids sorted by display name in plain code-point order of the
// canonically composed names (case-sensitive, no locale), equal names by id.
QStringList ruleRowOrder(const QStringList &ids, const std::function<QString(const QString &)> &name);

// The menu's applications: normal windows with an identity, not the program
// itself (own), not one that has a rule, one entry per identity (the first
// window names it); sorted by name ignoring case in the user's locale (ties
// keep the window order).
QList<RunningApp> runningAppsMenu(const QList<RunningWindow> &windows, const QString &own,
                                  const QHash<QString, AppRule> &rules);

} // namespace dorvali
