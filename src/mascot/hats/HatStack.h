#pragma once
#include "core/Hat.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace dorvali {

// What hangs from the buddy's hat band, back to front: the focus headband
// (when focused and the worn hat is not itself the headband), then the worn
// hat unless it is none or a pair of glasses (those go on the face).
QList<Hat> hatBandHats(Hat worn, bool focused);

// Hat boxes stacked centred on each other: the stack is as large as the
// largest box in each direction, its top edge on `bandTopCentre`'s y and
// centred on its x; each box is centred in the stack. Empty sizes (no hat)
// add nothing.
QList<QRectF> stackHatBoxes(const QList<QSizeF> &sizes, QPointF bandTopCentre);

} // namespace dorvali
