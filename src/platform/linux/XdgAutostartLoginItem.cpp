#include "platform/linux/XdgAutostartLoginItem.h"
#include "platform/linux/XdgConfigHome.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace dorvali {

XdgAutostartLoginItem::XdgAutostartLoginItem(const QString &programPath, const QString &entryPath)
    : programPath_(programPath), entryPath_(entryPath)
{
    if (programPath_.isEmpty())
        programPath_ = QCoreApplication::applicationFilePath();
}

QString XdgAutostartLoginItem::defaultEntryPath()
{
    return xdgConfigHome() + QStringLiteral("/autostart/dorvali.desktop");
}

QString XdgAutostartLoginItem::execValue(const QString &programPath)
{
    // An argument is quoted with double quotes, inside which the double
    // quote, backtick, dollar and backslash take a backslash; a literal %
    // is written %%. The value itself is a
    // desktop-entry string, so each backslash is then escaped once more.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    QString value = QLatin1Char('"') + quoted + QLatin1Char('"');
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // Line breaks cannot appear in a value; write them as the string escapes.
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    value.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return value;
}

LoginItem::Status XdgAutostartLoginItem::status() const
{
    QFile file(entryPath_);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Status::notRegistered;
    QTextStream in(&file);
    bool inEntry = false;
    bool hidden = false;
    bool disabled = false;
    bool hasExec = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
        else if (key == QLatin1String("X-GNOME-Autostart-enabled"))
            disabled = value == QLatin1String("false");
        else if (key == QLatin1String("Exec"))
            hasExec = !value.isEmpty();
    }
    return hasExec && !hidden && !disabled ? Status::enabled : Status::notRegistered;
}

bool XdgAutostartLoginItem::registerItem(QString *error)
{
    if (!QDir().mkpath(QFileInfo(entryPath_).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(QFileInfo(entryPath_).absolutePath());
        return false;
    }
    QSaveFile file(entryPath_);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Dorvali\n"
                                        "Comment=Typing sounds and a desk buddy\n"
                                        "Exec=%1\n"
                                        "Icon=dorvali\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execValue(programPath_));
    file.write(text.toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool XdgAutostartLoginItem::unregisterItem(QString *error)
{
    QFile file(entryPath_);
    if (!file.exists())
        return true;
    if (!file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace dorvali
