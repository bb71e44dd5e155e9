#include "mascot/Face.h"

#include "mascot/Drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace dorvali {

namespace {

QPen inkPen(const QColor &ink, double width, Qt::PenCapStyle cap = Qt::RoundCap,
            Qt::PenJoinStyle join = Qt::RoundJoin)
{
    QPen pen(ink, width, Qt::SolidLine, cap, join);
    return pen;
}

void openEye(QPainter &p, const QColor &ink, double cx, double cy, double r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(cx - r, cy - 1.1 * r, 2 * r, 2.2 * r));
    p.setBrush(QColor(255, 255, 255, 230));
    const double d = 0.42 * r;
    p.drawEllipse(QRectF(cx + 0.1 * r - d / 2, cy - 0.55 * r - d / 2, d, d));
}

void stroke(QPainter &p, const QPainterPath &path, const QPen &pen)
{
    p.strokePath(path, pen);
}

} // namespace

bool Face::sleepyEyed(Mood mood)
{
    return mood == Mood::asleep || mood == Mood::sleepy || mood == Mood::dizzy;
}

void Face::paint(QPainter &p, const QRectF &box) const
{
    paintCheeks(p, box);
    paintEyes(p, box);
    paintMouth(p, box);
}

void Face::paintCheeks(QPainter &p, const QRectF &box) const
{
    const double W = box.width(), H = box.height();
    const double o = mood == Mood::shocked ? 0.25 : 0.55;
    p.save();
    p.translate(box.topLeft());
    p.setPen(Qt::NoPen);
    for (double cx : {0.08 * W, 0.92 * W}) {
        const QRectF r(cx - 0.1 * W, 0.48 * H, 0.2 * W, 0.18 * H);
        QRadialGradient g(r.center(), 0.11 * W);
        QColor inner = blush, outer = blush;
        inner.setAlphaF(float(o));
        outer.setAlphaF(0);
        g.setColorAt(0, inner);
        g.setColorAt(1, outer);
        p.setBrush(g);
        p.drawEllipse(r);
    }
    p.restore();
}

void Face::paintEyes(QPainter &p, const QRectF &box) const
{
    const double W = box.width(), H = box.height();
    const double lw = 0.07 * W, e = 0.09 * W, eyeY = 0.36 * H;
    const bool sleepy = sleepyEyed(mood);
    const double gx = look ? look->x() * 0.85 * e : 0;
    const double gy = look ? look->y() * 0.6 * e : 0;
    const QPen pen = inkPen(ink, lw);

    p.save();
    p.translate(box.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    for (auto [x, side] : {std::pair{0.25 * W, 1.0}, std::pair{0.75 * W, -1.0}}) {
        if (blink && !sleepy) {
            QPainterPath line;
            line.moveTo(x - e, eyeY);
            line.lineTo(x + e, eyeY);
            stroke(p, line, pen);
            continue;
        }
        if (look && !sleepy) {
            openEye(p, ink, x + gx, eyeY + gy, 0.78 * e);
            continue;
        }
        QPainterPath path;
        switch (mood) {
        case Mood::sweating: case Mood::ears: case Mood::bye:
            path.moveTo(x - side * e, eyeY - e);
            path.lineTo(x + side * e, eyeY);
            path.lineTo(x - side * e, eyeY + e);
            stroke(p, path, pen);
            break;
        case Mood::dizzy:
            path.moveTo(x, eyeY);
            for (int i = 1; i <= 39; ++i) {
                const double t = 0.35 * i;
                const double rho = t * e / 14;
                path.lineTo(x + rho * std::cos(t), eyeY + rho * std::sin(t));
            }
            stroke(p, path, pen);
            break;
        case Mood::sleepy: case Mood::asleep:
            addClockwiseArc(path, {x, eyeY - 0.4 * e}, e, 20, 160);
            stroke(p, path, pen);
            break;
        case Mood::bored:
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QRectF(x - 0.7 * e, eyeY - 0.14 * e, 1.4 * e, 0.91 * e));
            path.moveTo(x - 1.05 * e, eyeY - 0.175 * e);
            path.lineTo(x + 1.05 * e, eyeY - 0.175 * e);
            stroke(p, path, pen);
            break;
        case Mood::focused:
            openEye(p, ink, x, eyeY, 0.78 * e);
            path.moveTo(x - side * 1.1 * e, eyeY - 1.9 * e);
            path.lineTo(x + side * 0.9 * e, eyeY - 1.35 * e);
            stroke(p, path, inkPen(ink, 0.8 * lw, Qt::RoundCap, Qt::MiterJoin));
            break;
        case Mood::curious:
            openEye(p, ink, x, eyeY, 0.78 * e);
            break;
        case Mood::shocked:
            openEye(p, ink, x, eyeY, 0.95 * e);
            addClockwiseArc(path, {x, eyeY - 1.4 * e}, 0.9 * e, 210, 330);
            stroke(p, path, inkPen(ink, 0.75 * lw, Qt::RoundCap, Qt::MiterJoin));
            break;
        case Mood::happy: case Mood::fire: case Mood::snacking: case Mood::party:
        case Mood::proud: case Mood::goal:
            addClockwiseArc(path, {x, eyeY + 0.5 * e}, e, 200, 340);
            stroke(p, path, pen);
            break;
        }
    }
    p.restore();
}

void Face::paintMouth(QPainter &p, const QRectF &box) const
{
    const double W = box.width(), H = box.height();
    const double lw = 0.07 * W;
    const double mx = 0.5 * W, my = 0.62 * H;
    const QPen pen = inkPen(ink, lw);

    p.save();
    p.translate(box.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    switch (mood) {
    case Mood::fire: case Mood::party: case Mood::goal:
        path.moveTo(mx - 0.12 * W, my - 0.05 * H);
        path.quadTo(mx, my + 0.3 * H, mx + 0.12 * W, my - 0.05 * H);
        path.closeSubpath();
        p.fillPath(path, ink);
        p.setPen(Qt::NoPen);
        p.setBrush(hexColor(0xFF7D98));
        p.drawEllipse(QRectF(mx - 0.05 * W, my + 0.04 * H, 0.1 * W, 0.07 * H));
        break;
    case Mood::focused: case Mood::bored:
        path.moveTo(mx - 0.07 * W, my - 0.01 * H);
        path.lineTo(mx + 0.07 * W, my - 0.01 * H);
        p.strokePath(path, pen);
        break;
    case Mood::sweating: case Mood::dizzy:
        path.moveTo(mx - 0.1 * W, my);
        path.quadTo(mx - 0.05 * W, my - 0.1 * H, mx, my);
        path.quadTo(mx + 0.05 * W, my + 0.1 * H, mx + 0.1 * W, my);
        p.strokePath(path, pen);
        break;
    case Mood::sleepy: case Mood::asleep:
        addClockwiseArc(path, {mx, my - 0.04 * H}, 0.04 * W, 20, 160);
        p.strokePath(path, pen);
        break;
    case Mood::shocked:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QRectF(mx - 0.055 * W, my - 0.08 * H, 0.11 * W, 0.2 * H));
        break;
    case Mood::curious:
        path.addEllipse(QRectF(mx - 0.035 * W, my - 0.05 * H, 0.07 * W, 0.1 * H));
        p.strokePath(path, inkPen(ink, 0.85 * lw, Qt::FlatCap, Qt::MiterJoin));
        break;
    case Mood::proud:
        path.moveTo(mx - 0.1 * W, my - 0.02 * H);
        path.quadTo(mx + 0.02 * W, my + 0.12 * H, mx + 0.11 * W, my - 0.08 * H);
        p.strokePath(path, pen);
        break;
    case Mood::happy: case Mood::snacking: case Mood::ears: case Mood::bye: {
        const double m = 0.065 * W;
        const double cy = my - 0.5 * m;
        addClockwiseArc(path, {mx - m, cy}, m, 10, 170);
        path.moveTo(mx + 2 * m, cy + m * std::sin(10 * M_PI / 180));
        addClockwiseArc(path, {mx + m, cy}, m, 10, 170);
        p.strokePath(path, pen);
        break;
    }
    }
    p.restore();
}

} // namespace dorvali
