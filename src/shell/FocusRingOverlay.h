#pragma once
#include <QtGlobal>

class QWidget;

namespace dorvali {

// Draws the brand's keyboard-focus ring (brand::paintFocusRing) over a
// widget the program does not paint itself (a push button, a pop-up list,
// a time field, a scroll area) while it has the focus: a rounded rectangle
// of `radius` just inside its edge, over its children too. The style's own
// focus mark is a faint line, or nothing at all under a style sheet.
void addFocusRing(QWidget *control, qreal radius = 6);

} // namespace dorvali
