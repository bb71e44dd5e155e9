#pragma once
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace dorvali {

// System symbols by name ("flame.fill", "timer", "gearshape", ...), drawn from
// the embedded Material icon font as outlines, so they can be filled with
// gradients or stroked like any other shape. Needs a QGuiApplication.
//
// A symbol at point size p lives in a square box of side symbolBoxSide(p),
// with its top-left corner at (0, 0); symbolPath() returns the outline in that
// box. An unknown name gives an empty path (and hasSymbol() is false).

// Side of a symbol's box at a point size (the icon font's em square, a bit
// larger than the point size so the icons read as big as the text beside them).
double symbolBoxSide(double pointSize);
QRectF symbolBox(const QString &name, double pointSize);
QPainterPath symbolPath(const QString &name, double pointSize);
// The outline with its box centred on `centre`.
QPainterPath symbolPathCentred(const QString &name, double pointSize, const QPointF &centre);
bool hasSymbol(const QString &name);
// Every symbol name the table knows.
QStringList symbolNames();

} // namespace dorvali
