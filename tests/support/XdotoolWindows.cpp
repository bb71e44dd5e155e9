/*
 * Finds windows by running xdotool and parsing its text: one search lists the ids, then a geometry
 * query runs for one id after another until a window is wide enough.
 */
#include "XdotoolWindows.h"

#include "TestEnvironment.h"

#include <QRegularExpression>

namespace dorvali::test {

QString programOutput(const QString &program, const QStringList &args)
{
    QByteArray out;
    runProgram(program, args, 10000, &out);
    return QString::fromUtf8(out).trimmed();
}

XdotoolWindow firstVisibleWindow(const QStringList &search, int minWidth)
{
    const QString ids =
        programOutput(QStringLiteral("xdotool"), QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + search);
    // Empty output splits into no ids, so the empty window is returned.
    for (const QString &id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString g = programOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), id});
        // The pattern takes no minus sign, so a window at a negative position does not match and
        // is passed over.
        const auto pos = QRegularExpression(QStringLiteral("Position: (\\d+),(\\d+)")).match(g);
        const auto size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(g);
        if (pos.hasMatch() && size.hasMatch() && size.captured(1).toInt() >= minWidth)
            return {id, QRect(pos.captured(1).toInt(), pos.captured(2).toInt(), size.captured(1).toInt(),
                              size.captured(2).toInt())};
    }
    return {};
}

} // namespace dorvali::test
