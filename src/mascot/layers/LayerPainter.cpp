#include "mascot/layers/LayerPainter.h"

#include "mascot/layers/LayerTree.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace dorvali {

namespace {

// previous × (1 − w) + contents × w per premultiplied channel, w in 256ths:
// opaque stays opaque, and a pixel both images share stays as it is.
inline quint32 dissolve(quint32 pa, quint32 pb, quint32 w)
{
    // Two channels at a time, 8 bits of weight each.
    const quint32 rb = (((pa & 0xff00ffu) * (256 - w) + (pb & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    const quint32 ag = ((((pa >> 8) & 0xff00ffu) * (256 - w) + ((pb >> 8) & 0xff00ffu) * w)) & 0xff00ff00u;
    return rb | ag;
}

QRectF drawnRect(const Layer &l, const QRectF &rect)
{
    return rect.isEmpty() ? QRectF(0, 0, l.bounds().width(), l.bounds().height()) : rect;
}

// Pixels per point of an image drawn stretched over `target`.
double density(const QImage &image, const QRectF &target)
{
    const double k = std::max(image.width() / target.width(), image.height() / target.height());
    // An image cut on whole pixels at its own ratio is drawn at that ratio exactly.
    return std::abs(k - image.devicePixelRatio()) < 1e-6 ? image.devicePixelRatio() : k;
}

bool whole(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// `image` as drawn over `target` (points), laid into a transparent image of
// `size` pixels whose top-left corner is `origin` at `k` pixels per point.
QImage laidOut(const QImage &image, const QRectF &target, const QPointF &origin, double k, const QSize &size)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    source.setDevicePixelRatio(1);
    const QRectF at((target.x() - origin.x()) * k, (target.y() - origin.y()) * k, target.width() * k,
                    target.height() * k);
    if (whole(at.x()) && whole(at.y()) && std::abs(at.width() - source.width()) < 1e-6
        && std::abs(at.height() - source.height()) < 1e-6) {
        // On whole pixels at the image's own density: copied as it is, so
        // the last frame of the fade is the image drawn alone.
        const QRect place(int(std::lround(at.x())), int(std::lround(at.y())), source.width(), source.height());
        const QRect kept = place & out.rect();
        for (int y = kept.top(); y <= kept.bottom(); ++y)
            std::memcpy(out.scanLine(y) + size_t(kept.left()) * 4,
                        source.constScanLine(y - place.y()) + size_t(kept.left() - place.x()) * 4,
                        size_t(kept.width()) * 4);
    } else {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(at, source, QRectF(source.rect()));
    }
    return out;
}

// Where a fade between images of other sizes or places is laid out: over
// the union of the two rectangles (points), at the finer of their densities
// (`k` pixels per point), in an image of `size` pixels drawn over `target`.
struct FadeArea {
    QRectF from, into, target;
    double k = 1;
    QSize size;
};

FadeArea fadeArea(const Layer &l)
{
    FadeArea a;
    a.from = drawnRect(l, l.previousRect());
    a.into = drawnRect(l, l.contentsRect());
    a.k = std::max(density(l.previousContents(), a.from), density(l.contents(), a.into));
    const QRectF area = a.from | a.into;
    a.size = QSize(int(std::ceil(area.width() * a.k - 1e-6)), int(std::ceil(area.height() * a.k - 1e-6)));
    a.target = QRectF(area.topLeft(), QSizeF(a.size.width() / a.k, a.size.height() / a.k));
    return a;
}

QRectF crossFadeTarget(const Layer &l)
{
    return l.fadeChange().isNull() ? fadeArea(l).target : drawnRect(l, l.contentsRect());
}

void visitLayer(const LayerTree &tree, const Layer *l, double now, QTransform t, double parentOpacity,
                bool withPixels, const std::function<void(const LayerImageDraw &)> &visit)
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
        const double fade = std::clamp(value(LayerProperty::contentsFade), 0.0, 1.0);
        const bool fading = !l->previousContents().isNull() && fade < 1;
        if (fading && !l->contents().isNull()) {
            // One image: two drawn over each other at (1 − fade) and fade
            // would let what lies below show through where both are opaque.
            const LayerCrossFade blend =
                withPixels ? crossFade(*l, fade) : LayerCrossFade{nullptr, crossFadeTarget(*l)};
            visit({l, blend.image, blend.target, flipped, opacity, true, fade});
        } else if (fading) {
            // Faded out to nothing.
            visit({l, &l->previousContents(), drawnRect(*l, l->previousRect()), flipped, opacity * (1 - fade)});
        } else if (!l->contents().isNull()) {
            visit({l, &l->contents(), drawnRect(*l, l->contentsRect()), flipped, opacity});
        }
    }
    for (const Layer *child : l->sublayers())
        visitLayer(tree, child, now, t, opacity, withPixels, visit);
}

} // namespace

LayerCrossFade crossFade(const Layer &l, double fade)
{
    const quint32 w = quint32(std::lround(std::clamp(fade, 0.0, 1.0) * 256));
    if (!l.fadeChange().isNull()) {
        // Images of one size at one place that differ only within a known
        // part: outside it, the contents as they are, so a frame of the fade
        // repaints only that part.
        if (!(l.blendFade_ == fade && !l.blend_.isNull())) {
            QImage blend = l.contents().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QImage from = l.previousContents().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QRect part = l.fadeChangePixels_ & blend.rect() & from.rect();
            for (int y = part.top(); y <= part.bottom(); ++y) {
                auto *out = reinterpret_cast<quint32 *>(blend.scanLine(y));
                const auto *a = reinterpret_cast<const quint32 *>(from.constScanLine(y));
                for (int x = part.left(); x <= part.right(); ++x)
                    out[x] = dissolve(a[x], out[x], w);
            }
            l.blend_ = blend;
            l.blendFade_ = fade;
            l.blendRect_ = drawnRect(l, l.contentsRect());
        }
        return {&l.blend_, l.blendRect_};
    }
    if (l.blendFade_ == fade && !l.blend_.isNull())
        return {&l.blend_, l.blendRect_};
    if (l.blendFrom_.isNull()) {
        // Images of other sizes or places (a new mood, a new hat): both over
        // the union of their rectangles, once per fade. Rectangles cut on
        // whole pixels stay on whole pixels there.
        const FadeArea a = fadeArea(l);
        l.blendRect_ = a.target;
        l.blendFrom_ = laidOut(l.previousContents(), a.from, a.target.topLeft(), a.k, a.size);
        l.blendInto_ = laidOut(l.contents(), a.into, a.target.topLeft(), a.k, a.size);
        l.blend_ = QImage(a.size, QImage::Format_ARGB32_Premultiplied);
        l.blend_.setDevicePixelRatio(a.k);
    }
    // Written over the last fade value's blend: nothing holds it past a frame.
    const int width = l.blend_.width();
    for (int y = 0; y < l.blend_.height(); ++y) {
        auto *out = reinterpret_cast<quint32 *>(l.blend_.scanLine(y));
        const auto *a = reinterpret_cast<const quint32 *>(l.blendFrom_.constScanLine(y));
        const auto *b = reinterpret_cast<const quint32 *>(l.blendInto_.constScanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = a[x] == b[x] ? a[x] : dissolve(a[x], b[x], w);
    }
    l.blendFade_ = fade;
    return {&l.blend_, l.blendRect_};
}

void forEachLayerImage(const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize,
                       const QTransform &base, double opacity,
                       const std::function<void(const LayerImageDraw &)> &visit, bool withPixels)
{
    // One reading of the clock for the whole tree: every value of a frame is of one moment.
    visitLayer(tree, tree.root(), tree.drawingTime(), designToView(designSize, viewSize) * base, opacity,
               withPixels, visit);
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
