#include "mascot/hats/HatStack.h"

#include "mascot/hats/HatView.h"

#include <algorithm>

namespace dorvali {

QList<Hat> hatBandHats(Hat worn, bool focused)
{
    QList<Hat> out;
    if (focused && worn != Hat::headband)
        out.append(Hat::headband);
    if (worn != Hat::none && !HatView::isGlasses(worn))
        out.append(worn);
    return out;
}

QList<QRectF> stackHatBoxes(const QList<QSizeF> &sizes, QPointF bandTopCentre)
{
    double w = 0, h = 0;
    for (const QSizeF &s : sizes) {
        if (s.isEmpty())
            continue;
        w = std::max(w, s.width());
        h = std::max(h, s.height());
    }
    const QPointF centre(bandTopCentre.x(), bandTopCentre.y() + h / 2);
    QList<QRectF> out;
    for (const QSizeF &s : sizes) {
        const QSizeF box = s.isEmpty() ? QSizeF(0, 0) : s;
        out.append(QRectF(centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(), box.height()));
    }
    return out;
}

} // namespace dorvali
