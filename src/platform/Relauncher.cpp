#include "platform/Relauncher.h"

#include <QProcess>

namespace dorvali {

QString relaunchScript()
{
    return QStringLiteral("sleep 1; exec \"$0\"");
}

bool relaunchViaShell(const QString &programPath, const QString &shell)
{
    if (programPath.isEmpty())
        return false;
    return QProcess::startDetached(shell, {QStringLiteral("-c"), relaunchScript(), programPath});
}

} // namespace dorvali
