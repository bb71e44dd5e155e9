#include "mascot/layers/LayerPainter.h"

#include "mascot/layers/LayerTree.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace dorvali {

namespace {

void visitLayer(const LayerTree &tree, const Layer *l, double now, QTransform t, double parentOpacity,
                const std::function<void(const LayerImageDraw &)> &visit)
{
    const auto value = [&](LayerProperty p) { return tree.presentation(l, p, now); };
    const double layerOpacity = std::clamp(value(LayerProperty::opacity), 0.0, 1.0);
    if (layerOpacity <= 0)
        return;
    const QRectF b = l->bounds();
    const double opacity = parentOpacity * layerOpacity;
    t.translate(value(LayerProperty::positionX), value(LayerProperty::positionY));
    t.translate(0, value(LayerProperty::translationY));
    const double angle = value(LayerProperty::rotation);
    if (angle != 0)
        t.rotate(angle * 180 / M_PI);
    t.scale(value(LayerProperty::scaleX), value(LayerProperty::scaleY));
    t.translate(-l->anchor().x() * b.width(), -l->anchor().y() * b.height());

    if (!l->contents().isNull() || !l->previousContents().isNull()) {
        // Images are stored top row first: turn them back over inside the bounds.
        QTransform flipped = t;
        flipped.translate(0, b.height());
        flipped.scale(1, -1);
        const QRectF whole(0, 0, b.width(), b.height());
        const double fade = std::clamp(value(LayerProperty::contentsFade), 0.0, 1.0);
        const bool fading = !l->previousContents().isNull() && fade < 1;
        if (fading && !l->contents().isNull() && !l->fadeChange().isNull()) {
            // One image whose pixels outside the changing part stay as they
            // are, so a frame of the fade repaints only that part.
            visit({l, &crossFade(*l, fade), l->contentsRect().isEmpty() ? whole : l->contentsRect(), flipped,
                   opacity, true, fade});
        } else {
            if (fading)
                visit({l, &l->previousContents(), l->previousRect().isEmpty() ? whole : l->previousRect(), flipped,
                       opacity * (1 - fade)});
            if (!l->contents().isNull())
                visit({l, &l->contents(), l->contentsRect().isEmpty() ? whole : l->contentsRect(), flipped,
                       opacity * (l->previousContents().isNull() ? 1 : fade)});
        }
    }
    for (const Layer *child : l->sublayers())
        visitLayer(tree, child, now, t, opacity, visit);
}

} // namespace

const QImage &crossFade(const Layer &l, double fade)
{
    if (l.blendFade_ == fade && !l.blend_.isNull())
        return l.blend_;
    // previous × (1 − fade) + contents × fade, channel by channel: a dissolve
    // that keeps the pixels both images share exactly as they are (an image
    // faded in over the other would let what lies below show through
    // half-way). Outside the part where they differ, the contents as they are.
    QImage blend = l.contents().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage from = l.previousContents().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect part = l.fadeChangePixels_ & blend.rect() & from.rect();
    const quint32 w = quint32(std::lround(std::clamp(fade, 0.0, 1.0) * 256));
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto *out = reinterpret_cast<quint32 *>(blend.scanLine(y));
        const auto *a = reinterpret_cast<const quint32 *>(from.constScanLine(y));
        for (int x = part.left(); x <= part.right(); ++x) {
            const quint32 pa = a[x], pb = out[x];
            // Two channels at a time, 8 bits of weight each.
            const quint32 rb = (((pa & 0xff00ffu) * (256 - w) + (pb & 0xff00ffu) * w) >> 8) & 0xff00ffu;
            const quint32 ag = ((((pa >> 8) & 0xff00ffu) * (256 - w) + ((pb >> 8) & 0xff00ffu) * w)) & 0xff00ff00u;
            out[x] = rb | ag;
        }
    }
    l.blend_ = blend;
    l.blendFade_ = fade;
    return l.blend_;
}

void forEachLayerImage(const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize,
                       const QTransform &base, double opacity,
                       const std::function<void(const LayerImageDraw &)> &visit)
{
    // One reading of the clock for the whole tree: every value of a frame is of one moment.
    visitLayer(tree, tree.root(), tree.now(), designToView(designSize, viewSize) * base, opacity, visit);
}

QTransform designToView(const QSizeF &designSize, const QSizeF &viewSize)
{
    const double kx = viewSize.width() / designSize.width();
    const double ky = viewSize.height() / designSize.height();
    return QTransform(kx, 0, 0, -ky, 0, viewSize.height());
}

std::vector<LayerImageDraw> layerImages(const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize)
{
    std::vector<LayerImageDraw> draws;
    forEachLayerImage(tree, designSize, viewSize, QTransform(), 1,
                      [&draws](const LayerImageDraw &d) { draws.push_back(d); });
    return draws;
}

namespace {

// Draws the images that reach into `clip` (the painter's coordinates) and
// skips the others: a turned or scaled image costs its setting up even where
// the clip leaves nothing of it.
void paintLayerImagesWithin(QPainter &p, const std::vector<LayerImageDraw> &draws, const QRectF *clip)
{
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The images carry their own soft edges and a transparent border: an
    // antialiased outline would only cost (several times the whole blend
    // once an image is turned).
    p.setRenderHint(QPainter::Antialiasing, false);
    const QTransform base = p.transform();
    const double opacity = p.opacity();
    for (const LayerImageDraw &d : draws) {
        // Smooth scaling reaches a pixel beyond an image's edge.
        if (clip && !d.transform.mapRect(d.target).adjusted(-2, -2, 2, 2).intersects(*clip))
            continue;
        p.setTransform(d.transform * base);
        p.setOpacity(d.opacity * opacity);
        p.drawImage(d.target, *d.image);
    }
    p.restore();
}

} // namespace

void paintLayerImages(QPainter &p, const std::vector<LayerImageDraw> &draws)
{
    paintLayerImagesWithin(p, draws, nullptr);
}

void paintLayerImagesInBands(QPainter &p, const QRegion &region, const std::vector<LayerImageDraw> &draws,
                             double devicePixelRatio)
{
    const int band = std::max(1, int(std::floor(kBandRows / devicePixelRatio)));
    p.save();
    if (region.rectCount() <= 4) {
        for (const QRect &r : region) {
            for (int y = r.top(); y <= r.bottom(); y += band) {
                const QRect rows(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y));
                p.setClipRect(rows);
                const QRectF within(rows);
                paintLayerImagesWithin(p, draws, &within);
            }
        }
    } else {
        // A shaped window's region has a rectangle for nearly every row:
        // painted band by band over the whole of it, not rectangle by
        // rectangle.
        const QRect bounds = region.boundingRect();
        for (int y = bounds.top(); y <= bounds.bottom(); y += band) {
            const QRect rows(bounds.left(), y, bounds.width(), std::min(band, bounds.bottom() + 1 - y));
            p.setClipRegion(region & rows);
            const QRectF within(rows);
            paintLayerImagesWithin(p, draws, &within);
        }
    }
    p.restore();
}

void paintLayerTree(QPainter &p, const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize)
{
    paintLayerImages(p, layerImages(tree, designSize, viewSize));
}

} // namespace dorvali
