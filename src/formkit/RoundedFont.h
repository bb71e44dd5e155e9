#pragma once
#include "mascot/RoundedFont.h"

#include <QFont>

namespace dorvali {

// font with digits of one width (for counters and times that change while
// shown).
QFont monospacedDigits(QFont font);

} // namespace dorvali
