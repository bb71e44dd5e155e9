#include "formkit/FocusRing.h"

#include "shell/BrandTheme.h"

#include <QPainter>

namespace dorvali {

void paintFocusRing(QPainter &p, const QPainterPath &outline)
{
    brand::paintFocusRing(p, outline);
}

} // namespace dorvali
