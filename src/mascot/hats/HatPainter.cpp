#include "mascot/hats/HatPainter.h"

#include "mascot/Symbols.h"
#include "mascot/hats/HatLetter.h"
#include "mascot/hats/HatShapes.h"
#include "mascot/hats/ShadowBlur.h"

#include <QBrush>
#include <QConicalGradient>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <cmath>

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

// The scale from the painter's coordinates to device pixels.
double deviceScale(const QPainter &p)
{
    const QTransform t = p.deviceTransform();
    return std::sqrt(std::abs(t.determinant()));
}

void drawShadow(QPainter &p, const HatDrawing &d, const HatShadow &shadow)
{
    QRectF bounds;
    for (const HatPiece &piece : d.pieces) {
        if (piece.group == shadow.group)
            bounds |= pieceBounds(piece);
    }
    if (bounds.isEmpty())
        return;
    const double k = std::max(deviceScale(p), 0.01);
    const double sigma = shadow.radius * k;
    const int margin = int(std::ceil(3 * sigma)) + 2;
    const QSize px(int(std::ceil(bounds.width() * k)) + 2 * margin, int(std::ceil(bounds.height() * k)) + 2 * margin);
    if (px.width() > 8192 || px.height() > 8192)
        return;
    QImage silhouette(px, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter ip(&silhouette);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.translate(margin, margin);
        ip.scale(k, k);
        ip.translate(-bounds.topLeft());
        for (const HatPiece &piece : d.pieces) {
            if (piece.group == shadow.group)
                drawHatPiece(ip, piece);
        }
    }
    const QImage blurred = shadowFromSilhouette(silhouette, sigma, shadow.color);
    p.save();
    p.translate(bounds.topLeft() + shadow.offset);
    p.scale(1 / k, 1 / k);
    p.translate(-margin, -margin);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPointF(0, 0), blurred);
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
        const QPainterPath clip = shapePath(*piece.clipShape, piece.clipBox, 0);
        path = path.intersected(pieceTurn(piece).inverted().map(clip));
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
    QRectF r = pieceOutline(piece).boundingRect();
    if (piece.stroke) {
        const double w = piece.stroke->width;
        // Mitred corners may reach further than half the line width.
        const double m = piece.stroke->roundEnds ? w / 2 : w * kMiterLimit;
        r.adjust(-m, -m, m, m);
    }
    return r;
}

QBrush hatBrush(const HatPaint &paint, const QRectF &box)
{
    const int n = paint.colors.size();
    switch (paint.kind) {
    case HatPaint::Kind::none: return QBrush(Qt::NoBrush);
    case HatPaint::Kind::solid: return QBrush(paint.colors.value(0));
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

} // namespace dorvali
