#include "mascot/layers/LayerPainter.h"

#include "mascot/layers/LayerTree.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

namespace dorvali {

namespace {

void paintLayer(QPainter &p, const LayerTree &tree, const Layer *l)
{
    const double opacity = std::clamp(tree.presentation(l, LayerProperty::opacity), 0.0, 1.0);
    if (opacity <= 0)
        return;
    const QRectF b = l->bounds();
    p.save();
    p.setOpacity(p.opacity() * opacity);
    p.translate(tree.presentation(l, LayerProperty::positionX), tree.presentation(l, LayerProperty::positionY));
    p.translate(0, tree.presentation(l, LayerProperty::translationY));
    const double angle = tree.presentation(l, LayerProperty::rotation);
    if (angle != 0)
        p.rotate(angle * 180 / M_PI);
    p.scale(tree.presentation(l, LayerProperty::scaleX), tree.presentation(l, LayerProperty::scaleY));
    p.translate(-l->anchor().x() * b.width(), -l->anchor().y() * b.height());

    if (!l->contents().isNull() || !l->previousContents().isNull()) {
        // Images are stored top row first: turn them back over inside the bounds.
        p.save();
        p.translate(0, b.height());
        p.scale(1, -1);
        const QRectF whole(0, 0, b.width(), b.height());
        const double fade = std::clamp(tree.presentation(l, LayerProperty::contentsFade), 0.0, 1.0);
        const double base = p.opacity();
        if (!l->previousContents().isNull() && fade < 1) {
            p.setOpacity(base * (1 - fade));
            p.drawImage(l->previousRect().isEmpty() ? whole : l->previousRect(), l->previousContents());
        }
        if (!l->contents().isNull()) {
            p.setOpacity(base * (l->previousContents().isNull() ? 1 : fade));
            p.drawImage(l->contentsRect().isEmpty() ? whole : l->contentsRect(), l->contents());
        }
        p.restore();
    }
    for (const Layer *child : l->sublayers())
        paintLayer(p, tree, child);
    p.restore();
}

} // namespace

QTransform designToView(const QSizeF &designSize, const QSizeF &viewSize)
{
    const double kx = viewSize.width() / designSize.width();
    const double ky = viewSize.height() / designSize.height();
    return QTransform(kx, 0, 0, -ky, 0, viewSize.height());
}

void paintLayerTree(QPainter &p, const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize)
{
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The images carry their own soft edges and a transparent border: an
    // antialiased outline would only cost (several times the whole blend
    // once an image is turned).
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setTransform(designToView(designSize, viewSize), true);
    paintLayer(p, tree, tree.root());
    p.restore();
}

} // namespace dorvali
