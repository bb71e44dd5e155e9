#pragma once
#include "mascot/RoundedFont.h"

namespace dorvali {

// A short run of text as an outline, in the rounded face at its heaviest
// (black) weight, at a fractional pixel size. The line box (advance width by
// ascent + descent) has its top-left corner at (0, 0).
using LetterOutline = TextOutline;

LetterOutline letterOutline(const QString &text, double pixelSize);

} // namespace dorvali
