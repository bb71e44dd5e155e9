#pragma once
#include <QStringList>

class QWidget;

namespace dorvali::test {

// What is wrong with the laid-out widgets under `root`, one line per fault;
// empty when nothing is. Looks at every visible widget:
// - it lies inside its parent (nothing drawn cut off at a parent's edge),
//   except the content of a scroll area, which may be taller than its view;
// - a widget placed by its parent's layout lies inside the parent less the
//   layout's margins: a card's padding stays free on every side;
// - a label shows its whole text: a one-line label is as wide and as tall
//   as its text, a wrapping one as tall as its lines at its width.
// `elides` names labels (by object name) whose design cuts them short;
// `overhangs` names classes placed over a fixed frame with a clear margin
// around their drawing (Zub in the Stats header), which may leave it.
QStringList layoutFaults(const QWidget *root, const QStringList &elides = {},
                         const QStringList &overhangs = {});

} // namespace dorvali::test
