#include "mascot/layers/LayerPainter.h"

#include "mascot/layers/LayerTree.h"

#include <QPainter>
#include <cmath>

namespace dorvali {

namespace {

void visitLayer(const LayerTree &tree, const Layer *l, QTransform t, double parentOpacity,
                const std::function<void(const LayerImageDraw &)> &visit)
{
    const double layerOpacity = std::clamp(tree.presentation(l, LayerProperty::opacity), 0.0, 1.0);
    if (layerOpacity <= 0)
        return;
    const QRectF b = l->bounds();
    const double opacity = parentOpacity * layerOpacity;
    t.translate(tree.presentation(l, LayerProperty::positionX), tree.presentation(l, LayerProperty::positionY));
    t.translate(0, tree.presentation(l, LayerProperty::translationY));
    const double angle = tree.presentation(l, LayerProperty::rotation);
    if (angle != 0)
        t.rotate(angle * 180 / M_PI);
    t.scale(tree.presentation(l, LayerProperty::scaleX), tree.presentation(l, LayerProperty::scaleY));
    t.translate(-l->anchor().x() * b.width(), -l->anchor().y() * b.height());

    if (!l->contents().isNull() || !l->previousContents().isNull()) {
        // Images are stored top row first: turn them back over inside the bounds.
        QTransform flipped = t;
        flipped.translate(0, b.height());
        flipped.scale(1, -1);
        const QRectF whole(0, 0, b.width(), b.height());
        const double fade = std::clamp(tree.presentation(l, LayerProperty::contentsFade), 0.0, 1.0);
        if (!l->previousContents().isNull() && fade < 1)
            visit({l, &l->previousContents(), l->previousRect().isEmpty() ? whole : l->previousRect(), flipped,
                   opacity * (1 - fade)});
        if (!l->contents().isNull())
            visit({l, &l->contents(), l->contentsRect().isEmpty() ? whole : l->contentsRect(), flipped,
                   opacity * (l->previousContents().isNull() ? 1 : fade)});
    }
    for (const Layer *child : l->sublayers())
        visitLayer(tree, child, t, opacity, visit);
}

} // namespace

void forEachLayerImage(const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize,
                       const QTransform &base, double opacity,
                       const std::function<void(const LayerImageDraw &)> &visit)
{
    visitLayer(tree, tree.root(), designToView(designSize, viewSize) * base, opacity, visit);
}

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
    forEachLayerImage(tree, designSize, viewSize, p.transform(), p.opacity(), [&p](const LayerImageDraw &d) {
        p.setTransform(d.transform);
        p.setOpacity(d.opacity);
        p.drawImage(d.target, *d.image);
    });
    p.restore();
}

} // namespace dorvali
