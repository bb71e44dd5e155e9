#include "shell/RingedToolButton.h"

#include "shell/BrandTheme.h"

#include <QPainter>

namespace dorvali {

void RingedToolButton::paintEvent(QPaintEvent *e)
{
    QToolButton::paintEvent(e);
    if (hasFocus()) {
        QPainter p(this);
        brand::paintFocusRing(p, brand::roundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6));
    }
}

} // namespace dorvali
