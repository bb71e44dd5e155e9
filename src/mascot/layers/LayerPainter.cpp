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

constexpr quint64 kKeepTurnedFrames = 240;
constexpr size_t kMostTurnedImages = 12;

bool wholePixelScale(const QTransform &t)
{
    return t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() == std::round(t.m11())
        && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

} // namespace

void TurnedImages::nextFrame()
{
    ++frame_;
    // An image not drawn in the frame before is no longer being drawn
    // frame after frame; one turned already is kept a while longer, since a
    // lean outlasts the fidgets that move Zub while he leans.
    std::erase_if(entries_, [this](const Entry &e) {
        return e.lastFrame + (e.turned.isNull() ? 1 : kKeepTurnedFrames) < frame_;
    });
    size_t kept = 0;
    for (const Entry &e : entries_)
        kept += !e.turned.isNull();
    while (kept > kMostTurnedImages) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (!it->turned.isNull() && (oldest == entries_.end() || it->lastFrame < oldest->lastFrame))
                oldest = it;
        entries_.erase(oldest);
        --kept;
    }
}

struct TurnedImageDrawing {
    // Draws `d` through the painter's transform, which turns it; with a
    // cache, with the image's origin on a whole device pixel. `toDevice`
    // takes the painter's coordinates (with no transform of its own) to
    // device pixels.
    static void draw(QPainter &p, const LayerImageDraw &d, const QTransform &toDevice, TurnedImages *cache)
    {
        if (!cache) {
            p.drawImage(d.target, *d.image);
            return;
        }
        const QTransform device = p.transform() * toDevice;
        const QTransform fromDevice = toDevice.inverted();
        const QPoint origin(qRound(device.dx()), qRound(device.dy()));
        const QTransform linear(device.m11(), device.m12(), device.m21(), device.m22(), 0, 0);
        const auto direct = [&] {
            p.setTransform(linear * QTransform::fromTranslate(origin.x(), origin.y()) * fromDevice);
            p.drawImage(d.target, *d.image);
        };
        // Copying the turned pixels gives what drawing gives only where
        // points are whole device pixels.
        if (!wholePixelScale(toDevice)) {
            direct();
            return;
        }
        const qint64 key = d.image->cacheKey();
        auto &entries = cache->entries_;
        auto it = std::find_if(entries.begin(), entries.end(), [&](const TurnedImages::Entry &e) {
            return e.image == key && e.target == d.target && e.linear == linear;
        });
        if (it == entries.end()) {
            entries.push_back({key, d.target, linear, cache->frame_, cache->frame_, QImage(), QPoint()});
            direct();
            return;
        }
        it->lastFrame = cache->frame_;
        if (it->turned.isNull()) {
            if (it->firstFrame == cache->frame_) {
                direct();
                return;
            }
            const QRectF span = linear.mapRect(d.target);
            const QPoint offset(int(std::floor(span.left())) - 1, int(std::floor(span.top())) - 1);
            const QSize size(int(std::ceil(span.right())) + 1 - offset.x(),
                             int(std::ceil(span.bottom())) + 1 - offset.y());
            QImage turned(size, QImage::Format_ARGB32_Premultiplied);
            if (turned.isNull()) {
                direct();
                return;
            }
            turned.fill(Qt::transparent);
            QPainter q(&turned);
            q.setRenderHint(QPainter::SmoothPixmapTransform);
            q.setRenderHint(QPainter::Antialiasing, false);
            q.setTransform(QTransform(linear.m11(), linear.m12(), linear.m21(), linear.m22(), -offset.x(),
                                      -offset.y()));
            q.drawImage(d.target, *d.image);
            q.end();
            it->turned = std::move(turned);
            it->offset = offset;
            ++cache->turns_;
        }
        p.setTransform(QTransform::fromTranslate(origin.x() + it->offset.x(), origin.y() + it->offset.y())
                       * fromDevice);
        p.drawImage(QPointF(0, 0), it->turned);
    }
};

namespace {

// Draws the images that reach into `clip` (the painter's coordinates) and
// skips the others: a turned or scaled image costs its setting up even where
// the clip leaves nothing of it.
void paintLayerImagesWithin(QPainter &p, const std::vector<LayerImageDraw> &draws, const QRectF *clip,
                            TurnedImages *turned)
{
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The images carry their own soft edges and a transparent border: an
    // antialiased outline would only cost (several times the whole blend
    // once an image is turned).
    p.setRenderHint(QPainter::Antialiasing, false);
    const QTransform base = p.transform();
    p.resetTransform();
    const QTransform toDevice = p.deviceTransform();
    const double opacity = p.opacity();
    for (const LayerImageDraw &d : draws) {
        // Smooth scaling reaches a pixel beyond an image's edge.
        if (clip && !d.transform.mapRect(d.target).adjusted(-2, -2, 2, 2).intersects(*clip))
            continue;
        p.setTransform(d.transform * base);
        p.setOpacity(d.opacity * opacity);
        if ((d.transform * base).type() >= QTransform::TxRotate)
            TurnedImageDrawing::draw(p, d, toDevice, turned);
        else
            p.drawImage(d.target, *d.image);
    }
    p.restore();
}

} // namespace

void paintLayerImages(QPainter &p, const std::vector<LayerImageDraw> &draws)
{
    paintLayerImagesWithin(p, draws, nullptr, nullptr);
}

void paintLayerImagesInBands(QPainter &p, const QRegion &region, const std::vector<LayerImageDraw> &draws,
                             double devicePixelRatio, TurnedImages *turned)
{
    const int band = std::max(1, int(std::floor(kBandRows / devicePixelRatio)));
    p.save();
    if (region.rectCount() <= 4) {
        for (const QRect &r : region) {
            for (int y = r.top(); y <= r.bottom(); y += band) {
                const QRect rows(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y));
                p.setClipRect(rows);
                const QRectF within(rows);
                paintLayerImagesWithin(p, draws, &within, turned);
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
            paintLayerImagesWithin(p, draws, &within, turned);
        }
    }
    p.restore();
}

void paintLayerTree(QPainter &p, const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize)
{
    paintLayerImages(p, layerImages(tree, designSize, viewSize));
}

} // namespace dorvali
