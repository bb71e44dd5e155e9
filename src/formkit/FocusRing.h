#pragma once
#include <QPainterPath>

class QPainter;

namespace dorvali {

// The keyboard-focus ring of the form controls (brand::paintFocusRing).
void paintFocusRing(QPainter &p, const QPainterPath &outline);

} // namespace dorvali
