#pragma once
#include "mascot/layers/LayerPainter.h"

#include <QRectF>
#include <vector>

namespace dorvali {

// What a layer tree puts on screen, image by image, so that two frames can
// be compared: a repaint then covers only the layers that look different,
// and a frame that looks like the one before costs nothing.
class LayerDamage {
public:
    // Records the tree as it would be drawn now onto a view of `viewSize`
    // and returns the part of the view that changed since the last call, in
    // the view's coordinates (empty when nothing changed).
    QRectF update(const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize);
    // Forgets what was recorded: the next update reports the whole drawing.
    void reset() { draws_.clear(); }

private:
    struct Draw {
        const Layer *layer;
        qint64 image; // a cross-fade: the image it comes from
        qint64 into;  // a cross-fade: the image it goes to; else 0
        double fade;
        QRectF target;
        QTransform transform;
        double opacity;
        QRectF covered; // on the view
        bool operator==(const Draw &o) const
        {
            return layer == o.layer && image == o.image && into == o.into && fade == o.fade && target == o.target
                && transform == o.transform && opacity == o.opacity;
        }
    };
    // Where a layer that only went on with its cross-fade (or into or out
    // of it) changed on the view; null when it may have changed anywhere.
    QRectF fadeDamage(const Layer *l, const std::vector<Draw> &now) const;
    std::vector<Draw> draws_;
};

} // namespace dorvali
