/*
 * Turns application ids into what the rule list shows: a display name, the order of the rows, and
 * the menu of running applications that have no rule yet. The functions share no state and sort
 * lists of their own, leaving their arguments as they were.
 */
#include "settings/AppRuleList.h"

#include <QCollator>
#include <QSet>
#include <algorithm>

namespace dorvali {

QString appDisplayName(AppCatalog *catalog, const QString &id)
{
    const auto app = catalog ? catalog->installedApp(id) : std::nullopt;
    if (!app || app->name.isEmpty())
        return id;
    QString name = app->name;
    // Not only a suffix goes: "My.app Tool.app" becomes "My Tool".
    name.remove(QStringLiteral(".app"), Qt::CaseSensitive);
    return name;
}

QStringList ruleRowOrder(const QStringList &ids, const std::function<QString(const QString &)> &name)
{
    struct Keyed {
        QString id;
        QList<uint> key;
    };
    QList<Keyed> rows;
    // Keys are built before sorting, so name() runs once per id. UCS-4 is needed for code-point
    // order: as UTF-16, U+1F600 starts with D83D and would sort before U+FF21.
    for (const QString &id : ids)
        rows.append({id, name(id).normalized(QString::NormalizationForm_C).toUcs4()});
    std::sort(rows.begin(), rows.end(), [](const Keyed &a, const Keyed &b) {
        if (a.key != b.key)
            return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end());
        return a.id < b.id;
    });
    QStringList out;
    for (const Keyed &r : rows)
        out << r.id;
    return out;
}

QList<RunningApp> runningAppsMenu(const QList<RunningWindow> &windows, const QString &own,
                                  const QHash<QString, AppRule> &rules)
{
    QList<RunningApp> out;
    QSet<QString> taken;
    for (const RunningWindow &w : windows) {
        if (!w.normal || !w.id || w.id->isEmpty())
            continue;
        const QString &id = *w.id;
        if ((!own.isEmpty() && id == own) || rules.contains(id) || taken.contains(id))
            continue;
        taken.insert(id);
        // A nameless first window gives the id as the name, even if a later window of the same
        // application has a name.
        out.append({id, w.name.isEmpty() ? id : w.name});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(out.begin(), out.end(), [&](const RunningApp &a, const RunningApp &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return out;
}

} // namespace dorvali
