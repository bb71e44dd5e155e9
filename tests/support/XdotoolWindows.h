#pragma once
#include <QRect>
#include <QString>
#include <QStringList>

namespace dorvali::test {

// What a program printed (output and errors), trimmed; empty when it did not run.
QString programOutput(const QString &program, const QStringList &args);

struct XdotoolWindow {
    QString id;
    QRect geometry;
};

// The first visible window that `xdotool search --onlyvisible <search...>`
// finds with at least `minWidth` pixels of width; empty when there is none.
XdotoolWindow firstVisibleWindow(const QStringList &search, int minWidth);

} // namespace dorvali::test
