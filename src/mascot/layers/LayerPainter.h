#pragma once
#include <QSizeF>

class QPainter;
class QTransform;

namespace dorvali {

class Layer;
class LayerTree;

// Draws a layer tree as it is on screen now. The painter is in the toolkit's
// y-down coordinates with (0, 0) at the top left of a view of `viewSize`
// pixels; the tree is in a y-up design space of `designSize` points scaled
// uniformly onto the view. This is the one place where y is turned over.
void paintLayerTree(QPainter &p, const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize);
// The transform from design space (y up) to view space (y down).
QTransform designToView(const QSizeF &designSize, const QSizeF &viewSize);

} // namespace dorvali
