#include "platform/linux/XdgConfigHome.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace dorvali {

namespace {

QString baseDirectory(const char *variable, const QString &fallback)
{
    const QString dir = QString::fromLocal8Bit(qgetenv(variable));
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return QDir::homePath() + fallback;
    return dir;
}

} // namespace

QString xdgConfigHome()
{
    return baseDirectory("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString xdgCacheHome()
{
    return baseDirectory("XDG_CACHE_HOME", QStringLiteral("/.cache"));
}

bool makePrivatePath(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makePrivatePath(parent))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) == 0)
        return true;
    return QFileInfo(clean).isDir(); // made by someone else meanwhile
}

} // namespace dorvali
