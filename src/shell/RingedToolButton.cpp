#include "shell/RingedToolButton.h"

#include "shell/FocusRingOverlay.h"

namespace dorvali {

RingedToolButton::RingedToolButton(QWidget *parent) : QToolButton(parent) { addFocusRing(this, 6); }

} // namespace dorvali
