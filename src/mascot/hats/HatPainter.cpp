#include "mascot/hats/HatPainter.h"
#include "mascot/DrawingCache.h"

#include "mascot/Symbols.h"
#include "mascot/hats/HatLetter.h"
#include "mascot/hats/HatShapes.h"
#include "mascot/hats/ShadowBlur.h"

#include <QBrush>
#include <QCache>
#include <QConicalGradient>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include <cmath>
#include <optional>

namespace dorvali {

namespace {

// Custom outlines are computed for their box at the origin and then moved.
QPainterPath customOutline(PieceShape shape, const QRectF &r)
{
    const QRectF local(QPointF(0, 0), r.size());
    QPainterPath path;
    switch (shape) {
    case PieceShape::triangle: path = Triangle::path(local); break;
    case PieceShape::crown: path = CrownShape::path(local); break;
    case PieceShape::pirate: path = PirateShape::path(local); break;
    case PieceShape::santa: path = SantaShape::path(local); break;
    case PieceShape::nightcap: path = NightcapShape::path(local); break;
    case PieceShape::witch: path = WitchShape::path(local); break;
    default: break;
    }
    return path.translated(r.topLeft());
}

QPainterPath shapePath(PieceShape shape, const QRectF &r, double radius)
{
    switch (shape) {
    case PieceShape::rectangle: {
        QPainterPath p;
        p.addRect(r);
        return p;
    }
    case PieceShape::roundedRect: return continuousRoundedRect(r, radius);
    case PieceShape::capsule: return capsulePath(r);
    case PieceShape::circle: return circlePath(r);
    case PieceShape::ellipse: return ellipsePath(r);
    case PieceShape::upperHalfEllipse: return upperHalfEllipse(r);
    case PieceShape::upperHalfEllipseArc: return upperHalfEllipseArc(r);
    default: return customOutline(shape, r);
    }
}

// Qt's miter limit counts from the join point in pen widths; a miter limit
// of 10 measured across the whole miter (tip to inner corner) is 5 of those.
constexpr double kMiterLimit = 10.0 / 2;

QPen hatPen(const HatStroke &stroke, const QRectF &box)
{
    QPen pen(hatBrush(stroke.paint, box), stroke.width, Qt::SolidLine,
             stroke.roundEnds ? Qt::RoundCap : Qt::FlatCap, stroke.roundEnds ? Qt::RoundJoin : Qt::MiterJoin);
    pen.setMiterLimit(kMiterLimit);
    return pen;
}

// A clip of one convex polygon by another (both counter- or clockwise), for
// the straight-edged pieces: exact, and far cheaper than general path clipping.
QPolygonF clipConvex(const QPolygonF &subject, const QPolygonF &clip)
{
    QPolygonF out = subject;
    const int n = clip.size();
    // Orientation of the clip polygon decides which side is inside.
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF a = clip[i], b = clip[(i + 1) % n];
        area += a.x() * b.y() - b.x() * a.y();
    }
    const double sign = area >= 0 ? 1 : -1;
    for (int i = 0; i < n && !out.isEmpty(); ++i) {
        const QPointF a = clip[i], b = clip[(i + 1) % n];
        auto side = [&](const QPointF &p) {
            return sign * ((b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x()));
        };
        QPolygonF in = out;
        out.clear();
        for (int j = 0; j < in.size(); ++j) {
            const QPointF cur = in[j], prev = in[(j + in.size() - 1) % in.size()];
            const double sc = side(cur), sp = side(prev);
            if (sc >= 0) {
                if (sp < 0)
                    out << prev + (cur - prev) * (sp / (sp - sc));
                out << cur;
            } else if (sp >= 0) {
                out << prev + (cur - prev) * (sp / (sp - sc));
            }
        }
    }
    return out;
}

bool isPolygonShape(PieceShape shape)
{
    return shape == PieceShape::rectangle || shape == PieceShape::triangle;
}

QPolygonF closedPolygon(const QPainterPath &path)
{
    QPolygonF poly = path.toFillPolygon();
    if (poly.size() > 1 && poly.first() == poly.last())
        poly.removeLast();
    return poly;
}

// Blurred shadow images, kept because the same hat at the same size and
// scale always casts the same shadow. Used from the GUI thread only.
struct CachedShadow {
    QImage image;
    QRectF bounds;
    int margin = 0;
};

// Copies out of a cache, and keeps a copy in it at its size in KiB.
template<typename T>
std::optional<T> cachedCopy(DrawingCache<T> &cache, const QString &key)
{
    return cache.find(key);
}

template<typename T>
void keep(DrawingCache<T> &cache, const QString &key, const T &value, qsizetype bytes)
{
    cache.insert(key, value, bytes / 1024);
}

DrawingCache<CachedShadow> &shadowCache()
{
    static DrawingCache<CachedShadow> cache(8 * 1024); // cost in KiB
    return cache;
}

// A finished hat picture and where its top-left pixel lies relative to the
// pixel holding the hat's origin.
struct CachedPicture {
    QImage image;
    QPoint topLeft;
};

DrawingCache<CachedPicture> &pictureCache()
{
    static DrawingCache<CachedPicture> cache(24 * 1024); // cost in KiB
    return cache;
}

// The hat's own turn about its pivot.
QTransform hatTurn(const HatDrawing &d)
{
    QTransform t;
    if (d.turn != 0) {
        t.translate(d.pivot.x(), d.pivot.y());
        t.rotate(d.turn);
        t.translate(-d.pivot.x(), -d.pivot.y());
    }
    return t;
}

bool isUprightScale(const QTransform &t)
{
    return t.type() <= QTransform::TxScale && t.m11() > 0 && qFuzzyCompare(t.m11(), t.m22());
}

// The scale from the painter's coordinates to device pixels.
double deviceScale(const QPainter &p)
{
    const QTransform t = p.deviceTransform();
    return std::sqrt(std::abs(t.determinant()));
}

QRectF groupBounds(const HatDrawing &d, int group)
{
    QRectF bounds;
    for (const HatPiece &piece : d.pieces) {
        if (piece.group == group)
            bounds |= pieceBounds(piece);
    }
    return bounds;
}

void describePaint(QString &out, const HatPaint &paint)
{
    out += QString::number(int(paint.kind));
    for (const QColor &c : paint.colors)
        out += QLatin1Char(',') + QString::number(quint64(c.rgba64()), 16);
    out += QStringLiteral(",%1,%2,%3,%4,%5")
               .arg(paint.from.x())
               .arg(paint.from.y())
               .arg(paint.to.x())
               .arg(paint.to.y())
               .arg(paint.conicStart);
}

// Names what a shadow looks like: the outlines and paints of its group's
// pieces measured from the group's top-left corner, and the shadow's own
// colour, blur and scale. Two groups that differ only by where they lie (the
// headphones' two cups) cast the same shadow and share one rendering.
QString shadowKey(const HatDrawing &d, const HatShadow &shadow, const QRectF &bounds, double k)
{
    const QPointF o = bounds.topLeft();
    auto pt = [](QPointF v) { return QStringLiteral("%1,%2").arg(v.x(), 0, 'f', 5).arg(v.y(), 0, 'f', 5); };
    QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(QString::number(quint64(shadow.color.rgba64()), 16))
                      .arg(shadow.radius, 0, 'g', 10)
                      .arg(k, 0, 'f', 4)
                      .arg(bounds.width(), 0, 'f', 5)
                      .arg(bounds.height(), 0, 'f', 5);
    for (const HatPiece &piece : d.pieces) {
        if (piece.group != shadow.group)
            continue;
        key += QStringLiteral("|%1;%2;%3;%4;%5;%6;%7;")
                   .arg(int(piece.shape))
                   .arg(pt(piece.centre - o))
                   .arg(pt(QPointF(piece.box.width(), piece.box.height())))
                   .arg(piece.turn, 0, 'g', 10)
                   .arg(pt(piece.turnPivot() - o))
                   .arg(piece.cornerRadius, 0, 'f', 5)
                   .arg(piece.textSize, 0, 'f', 5);
        key += piece.text + QLatin1Char(';');
        describePaint(key, piece.fill);
        if (piece.stroke) {
            key += QStringLiteral(";s%1,%2,").arg(piece.stroke->width, 0, 'f', 5).arg(int(piece.stroke->roundEnds));
            describePaint(key, piece.stroke->paint);
        }
        if (piece.clipShape) {
            key += QStringLiteral(";c%1,%2,%3").arg(int(*piece.clipShape))
                       .arg(pt(piece.clipBox.topLeft() - o))
                       .arg(pt(QPointF(piece.clipBox.width(), piece.clipBox.height())));
        }
    }
    return key;
}

CachedShadow renderShadow(const HatDrawing &d, const HatShadow &shadow, const QRectF &bounds, double k)
{
    CachedShadow out;
    out.bounds = bounds;
    if (out.bounds.isEmpty())
        return out;
    const double sigma = shadowSigma(shadow.radius) * k;
    out.margin = int(std::ceil(3 * sigma)) + 2;
    const QSize px(int(std::ceil(out.bounds.width() * k)) + 2 * out.margin,
                   int(std::ceil(out.bounds.height() * k)) + 2 * out.margin);
    if (px.width() > 8192 || px.height() > 8192)
        return out;
    QImage silhouette(px, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter ip(&silhouette);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.translate(out.margin, out.margin);
        ip.scale(k, k);
        ip.translate(-out.bounds.topLeft());
        for (const HatPiece &piece : d.pieces) {
            if (piece.group == shadow.group)
                drawHatPiece(ip, piece);
        }
    }
    out.image = shadowFromSilhouette(silhouette, sigma, shadow.color);
    out.image.setDevicePixelRatio(k);
    return out;
}

void drawShadow(QPainter &p, const HatDrawing &d, const HatShadow &shadow)
{
    // While the buddy squashes, the scale changes every frame: a shadow is
    // soft, so one rendered at the nearest sixteenth of a step serves.
    const double exact = std::max(deviceScale(p), 0.01);
    const double k = exact < 0.25 ? exact : std::round(exact * 16) / 16;
    const QRectF bounds = groupBounds(d, shadow.group);
    CachedShadow kept;
    if (d.cacheKey.isEmpty()) {
        kept = renderShadow(d, shadow, bounds, k);
    } else {
        const QString key = shadowKey(d, shadow, bounds, k);
        if (auto hit = cachedCopy(shadowCache(), key)) {
            kept = *hit;
        } else {
            kept = renderShadow(d, shadow, bounds, k);
            keep(shadowCache(), key, kept, kept.image.sizeInBytes());
        }
    }
    const CachedShadow *s = &kept;
    if (s->image.isNull())
        return;
    // The image carries the device scale as its pixel ratio, so under an
    // unrotated transform it lands pixel for pixel. A shared rendering is
    // placed on this group's own corner.
    const QPointF at = bounds.topLeft() + shadow.offset - QPointF(s->margin, s->margin) / k;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform world = p.worldTransform();
    const bool pixels = p.device() && p.device()->devicePixelRatio() == 1 && isUprightScale(world);
    if (!pixels) {
        p.drawImage(at, s->image);
        p.restore();
        return;
    }
    // Qt hands a resampled copy of more than about a hundred rows to its
    // thread pool, which costs more than the copy. Copy in bands of whole
    // device rows instead: each pixel is sampled exactly as in one copy.
    constexpr int kBandRows = 64;
    const QRectF target = world.mapRect(QRectF(at, QSizeF(s->image.size()) / k));
    const int top = int(std::floor(target.top())), bottom = int(std::ceil(target.bottom()));
    const int left = int(std::floor(target.left())), width = int(std::ceil(target.right())) - left;
    for (int y = top; y < bottom; y += kBandRows) {
        p.save();
        p.resetTransform();
        p.setClipRect(QRect(left, y, width, std::min(kBandRows, bottom - y)), Qt::IntersectClip);
        p.setTransform(world);
        p.drawImage(at, s->image);
        p.restore();
    }
    p.restore();
}

} // namespace

QPainterPath pieceShapePath(const HatPiece &piece)
{
    const QRectF r = piece.rect();
    QPainterPath path;
    if (piece.shape == PieceShape::glyph) {
        path = symbolPathCentred(piece.text, piece.textSize, piece.centre);
    } else if (piece.shape == PieceShape::letter) {
        path = letterOutline(piece.text, piece.textSize).path.translated(r.topLeft());
    } else {
        path = shapePath(piece.shape, r, piece.cornerRadius);
    }
    if (piece.clipShape) {
        // The clip is fixed in hat coordinates; bring it into the piece's frame.
        const QPainterPath clip = pieceTurn(piece).inverted().map(shapePath(*piece.clipShape, piece.clipBox, 0));
        if (isPolygonShape(piece.shape) && isPolygonShape(*piece.clipShape)) {
            QPainterPath clipped;
            clipped.addPolygon(clipConvex(closedPolygon(path), closedPolygon(clip)));
            clipped.closeSubpath();
            path = clipped;
        } else {
            path = path.intersected(clip);
        }
    }
    return path;
}

QTransform pieceTurn(const HatPiece &piece)
{
    QTransform t;
    if (piece.turn != 0) {
        const QPointF c = piece.turnPivot();
        t.translate(c.x(), c.y());
        t.rotate(piece.turn);
        t.translate(-c.x(), -c.y());
    }
    return t;
}

QPainterPath pieceOutline(const HatPiece &piece)
{
    return pieceTurn(piece).map(pieceShapePath(piece));
}

QRectF pieceBounds(const HatPiece &piece)
{
    if (!piece.stroke)
        return pieceOutline(piece).boundingRect();
    // The stroke's own outline, with its caps and mitred corners.
    QPainterPathStroker stroker;
    stroker.setWidth(piece.stroke->width);
    stroker.setCapStyle(piece.stroke->roundEnds ? Qt::RoundCap : Qt::FlatCap);
    stroker.setJoinStyle(piece.stroke->roundEnds ? Qt::RoundJoin : Qt::MiterJoin);
    stroker.setMiterLimit(kMiterLimit);
    QRectF r = pieceTurn(piece).map(stroker.createStroke(pieceShapePath(piece))).boundingRect();
    if (!piece.fill.isNone())
        r |= pieceOutline(piece).boundingRect();
    // Antialiasing reaches a little further.
    return r.adjusted(-0.5, -0.5, 0.5, 0.5);
}

QBrush hatBrush(const HatPaint &paint, const QRectF &box)
{
    const int n = paint.colors.size();
    switch (paint.kind) {
    case HatPaint::Kind::none: return QBrush(Qt::NoBrush);
    case HatPaint::Kind::solid: {
        const QColor c = paint.colors.value(0);
        if (c.alpha() == 255)
            return QBrush(c);
        // Qt's raster engine hands antialiased fills in a translucent plain
        // colour to its thread pool, which costs far more than the fill itself
        // at hat sizes (the thin 1-pt edges most of all). A gradient of one
        // colour gives the very same pixels and is blended on this thread.
        QLinearGradient g(0, 0, 0, 1);
        g.setColorAt(0, c);
        g.setColorAt(1, c);
        return QBrush(g);
    }
    case HatPaint::Kind::linear: {
        const QPointF a(box.left() + paint.from.x() * box.width(), box.top() + paint.from.y() * box.height());
        const QPointF b(box.left() + paint.to.x() * box.width(), box.top() + paint.to.y() * box.height());
        QLinearGradient g(a, b);
        for (int i = 0; i < n; ++i)
            g.setColorAt(n > 1 ? double(i) / (n - 1) : 0, paint.colors[i]);
        return QBrush(g);
    }
    case HatPaint::Kind::conic: {
        // Qt sweeps counter-clockwise on screen; a clockwise sweep starting at
        // `conicStart` is the same stops in reverse from the mirrored angle.
        QConicalGradient g(paint.conicCentre, -paint.conicStart);
        for (int i = 0; i < n; ++i) {
            const double at = n > 1 ? double(i) / (n - 1) : 0;
            g.setColorAt(1.0 - at, paint.colors[i]);
        }
        return QBrush(g);
    }
    }
    return QBrush(Qt::NoBrush);
}

void drawHatPiece(QPainter &p, const HatPiece &piece)
{
    const bool turned = piece.turn != 0;
    if (turned) {
        p.save();
        p.setTransform(pieceTurn(piece), true);
    }
    const QPainterPath path = pieceShapePath(piece);
    const QRectF box = piece.rect();
    if (!piece.fill.isNone() && piece.shape != PieceShape::upperHalfEllipseArc)
        p.fillPath(path, hatBrush(piece.fill, box));
    if (piece.stroke)
        p.strokePath(path, hatPen(*piece.stroke, box));
    if (turned)
        p.restore();
}

void drawHatPieces(QPainter &p, const HatDrawing &drawing)
{
    QList<int> shadowed;
    for (const HatPiece &piece : drawing.pieces) {
        if (piece.group >= 0 && !shadowed.contains(piece.group)) {
            shadowed.append(piece.group);
            for (const HatShadow &s : drawing.shadows) {
                if (s.group == piece.group)
                    drawShadow(p, drawing, s);
            }
        }
        drawHatPiece(p, piece);
    }
}

QRectF drawingBounds(const HatDrawing &drawing)
{
    QRectF r;
    for (const HatPiece &piece : drawing.pieces)
        r |= pieceBounds(piece);
    for (const HatShadow &s : drawing.shadows) {
        QRectF g;
        for (const HatPiece &piece : drawing.pieces) {
            if (piece.group == s.group)
                g |= pieceBounds(piece);
        }
        const double m = 3 * shadowSigma(s.radius) + 1;
        r |= g.translated(s.offset).adjusted(-m, -m, m, m);
    }
    return r;
}

void paintHatDrawing(QPainter &p, const HatDrawing &drawing, const QPointF &origin)
{
    if (drawing.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origin);
    const QTransform outer = p.deviceTransform();
    if (drawing.cacheKey.isEmpty() || !isUprightScale(outer)) {
        p.setTransform(hatTurn(drawing), true);
        drawHatPieces(p, drawing);
        p.restore();
        return;
    }

    // Device pixels: the hat's origin lands at `o`; render the picture for the
    // same sub-pixel phase (in eighths) so the copy lines up exactly.
    const double k = outer.m11();
    const QPointF o = outer.map(QPointF(0, 0));
    const double baseX = std::floor(o.x()), baseY = std::floor(o.y());
    const double fx = std::round((o.x() - baseX) * 8) / 8, fy = std::round((o.y() - baseY) * 8) / 8;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(drawing.cacheKey).arg(k, 0, 'f', 4).arg(fx).arg(fy);

    std::optional<CachedPicture> picture = cachedCopy(pictureCache(), key);
    if (!picture) {
        CachedPicture local;
        const QRectF b = hatTurn(drawing).mapRect(drawingBounds(drawing));
        const int left = int(std::floor(b.left() * k + fx)), top = int(std::floor(b.top() * k + fy));
        const QSize px(int(std::ceil(b.right() * k + fx)) - left, int(std::ceil(b.bottom() * k + fy)) - top);
        if (px.isEmpty() || px.width() > 8192 || px.height() > 8192) {
            p.setTransform(hatTurn(drawing), true);
            drawHatPieces(p, drawing);
            p.restore();
            return;
        }
        local.topLeft = QPoint(left, top);
        local.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        local.image.fill(Qt::transparent);
        {
            QPainter ip(&local.image);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.translate(fx - left, fy - top);
            ip.scale(k, k);
            ip.setTransform(hatTurn(drawing), true);
            drawHatPieces(ip, drawing);
        }
        // Tagged with the device's pixel ratio for the copy below (set after
        // painting, so it does not scale the painting itself).
        local.image.setDevicePixelRatio(p.device() ? p.device()->devicePixelRatio() : 1.0);
        keep(pictureCache(), key, local, local.image.sizeInBytes());
        picture = local;
    }
    const QPoint at = QPoint(int(baseX), int(baseY)) + picture->topLeft;

    // Copy it 1:1 onto the device pixels.
    p.resetTransform();
    const QTransform device = p.deviceTransform();
    if (isUprightScale(device)) {
        QImage img = picture->image;
        if (img.devicePixelRatio() != device.m11())
            img.setDevicePixelRatio(device.m11());
        p.drawImage(device.inverted().map(QPointF(at)), img);
    } else {
        p.setTransform(outer * device.inverted());
        p.setTransform(hatTurn(drawing), true);
        drawHatPieces(p, drawing);
    }
    p.restore();
}

void clearHatPictureCache()
{
    pictureCache().clear();
    shadowCache().clear();
}

} // namespace dorvali
