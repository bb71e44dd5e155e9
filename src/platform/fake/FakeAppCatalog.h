#pragma once
#include "platform/AppCatalog.h"

#include <QHash>

namespace dorvali {

class FakeAppCatalog final : public AppCatalog {
public:
    bool available() const override { return isAvailable; }
    std::optional<InstalledApp> installedApp(const QString &id) override
    {
        ++lookups;
        auto it = installed.constFind(id);
        if (it == installed.constEnd())
            return std::nullopt;
        return *it;
    }
    QList<RunningWindow> runningWindows() override { return running; }

    bool isAvailable = true;
    QHash<QString, InstalledApp> installed;
    QList<RunningWindow> running;
    int lookups = 0;
};

} // namespace dorvali
