#include "platform/linux/XdgConfigHome.h"

#include <QDir>

namespace dorvali {

QString xdgConfigHome()
{
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        return QDir::homePath() + QStringLiteral("/.config");
    return config;
}

} // namespace dorvali
