#include "mascot/ZubView.h"

#include "mascot/Blur.h"
#include "mascot/Drawing.h"
#include "mascot/EarCups.h"
#include "mascot/Face.h"
#include "mascot/HatRules.h"
#include "mascot/KeycapShape.h"
#include "mascot/MoodBadge.h"
#include "mascot/MoodExtra.h"
#include "mascot/Pops.h"
#include "mascot/StatusPill.h"
#include "mascot/hats/HatView.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace dorvali {

namespace {

constexpr double kBodyTaper = 0.16;
constexpr double kTopTaper = 0.1;

QString sizeKey(double S) { return QString::number(S, 'f', 3); }

StatusPill pillOf(const ZubView &v) { return StatusPill{v.wpm, v.pillText}; }

} // namespace

bool ZubView::sameFields(const ZubView &o) const
{
    return mood == o.mood && tick == o.tick && wpm == o.wpm && size == o.size && lean == o.lean
           && hat == o.hat && part == o.part && blinkOverride == o.blinkOverride
           && palette == o.palette && look == o.look && glow == o.glow && season == o.season
           && pillText == o.pillText && showsPill == o.showsPill && pillAtZero == o.pillAtZero;
}

bool ZubView::sizeHintChanged(const ZubView &other) const
{
    return layoutSize() != other.layoutSize();
}

bool ZubView::showsPops() const { return popsShown(mood, hat); }
bool ZubView::showsHeadband() const { return mood == Mood::focused && hat != Hat::headband; }
bool ZubView::showsWornHatOnBand() const { return hat != Hat::none && !HatView::isGlasses(hat); }
bool ZubView::showsGlasses() const
{
    return HatView::isGlasses(hat) && mood != Mood::asleep && !blink();
}
bool ZubView::showsEarCups() const { return mood == Mood::ears && hat != Hat::headphones; }
bool ZubView::pillVisible() const { return pillAtZero || pillOf(*this).visible(); }

QSizeF ZubView::layoutSize() const
{
    double w = 1.3 * size, h = 1.25 * size;
    if (showsPill) {
        w = std::max(w, pillOf(*this).width());
        h += StatusPill::kGap + StatusPill::kHeight;
    }
    return {w, h};
}

QSizeF ZubView::drawingSize() const
{
    const double m = margin();
    return layoutSize() + QSizeF(2 * m, 2 * m);
}

QRectF ZubView::characterRect() const
{
    const double w = layoutSize().width();
    return {(w - 1.3 * size) / 2, 0, 1.3 * size, 1.25 * size};
}

QRectF ZubView::bodyRect() const
{
    const QRectF c = characterRect();
    return {c.center().x() - size / 2, c.bottom() - 0.8 * size, size, 0.8 * size};
}

QRectF ZubView::topRect() const
{
    const QRectF b = bodyRect();
    const double topW = 0.8 * size, topH = 0.56 * size;
    return {b.center().x() - topW / 2, b.top() + 0.035 * b.height(), topW, topH};
}

QPointF ZubView::foot() const
{
    const QRectF c = characterRect();
    return {c.center().x(), c.bottom()};
}

QRectF ZubView::pillRect() const
{
    if (!showsPill)
        return {};
    const double w = pillOf(*this).width();
    return {(layoutSize().width() - w) / 2, 1.25 * size + StatusPill::kGap, w, StatusPill::kHeight};
}

QImage ZubView::render(double devicePixelRatio) const
{
    const QSizeF s = drawingSize();
    QImage image(QSize(int(std::ceil(s.width() * devicePixelRatio)),
                       int(std::ceil(s.height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.translate(margin(), margin());
    paint(p);
    return image;
}

void ZubView::paint(QPainter &p) const
{
    if (!(size > 0) || !std::isfinite(size))
        return;
    if (part != Part::pill) {
        const QRectF c = characterRect();
        const double m = margin();
        const QRectF area = c.adjusted(-m, -m, m, m);
        // Everything of the character is flattened into one image first, so
        // its many translucent layers composite once before it squashes and
        // leans as a whole.
        const double scale = deviceScale(p);
        QImage layer(QSize(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale))),
                     QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            lp.setRenderHint(QPainter::Antialiasing);
            lp.scale(scale, scale);
            lp.translate(-area.topLeft());
            paintCharacter(lp, area.topLeft());
        }
        layer.setDevicePixelRatio(scale);

        const ZubAnimationState &a = animation;
        const bool still = lean == 0 && a.squashX == 1 && a.squashY == 1 && a.hop == 0;
        p.save();
        if (!still) {
            const QPointF f = foot();
            p.translate(f);
            p.rotate(9 * lean); // positive turns clockwise on screen
            p.translate(0, -a.hop);
            p.scale(a.squashX, a.squashY);
            p.translate(-f);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        p.drawImage(area.topLeft(), layer);
        p.restore();
    }
    if (showsPill && shows(Part::pill))
        paintPill(p);
}

void ZubView::paintCharacter(QPainter &p, const QPointF &) const
{
    paintSkirt(p, bodyRect());
    const int pieces = (shows(Part::top) ? kExtra | kTop : 0) | (shows(Part::pops) ? kPops : 0);
    if (pieces)
        paintTopGroup(p, topRect().translated(0, animation.topTravel), pieces);
}

void ZubView::paintPiece(QPainter &p, Piece piece) const
{
    if (!(size > 0) || !std::isfinite(size))
        return;
    switch (piece) {
    case Piece::skirt: paintSkirt(p, bodyRect()); break;
    case Piece::extra: paintTopGroup(p, topRect(), kExtra); break;
    case Piece::pops: paintTopGroup(p, topRect(), kPops); break;
    case Piece::top: paintTopGroup(p, topRect(), kTop); break;
    }
}

QRectF ZubView::characterArea() const
{
    const double m = margin();
    return characterRect().adjusted(-m, -m, m, m);
}

QRectF ZubView::faceRect() const { return faceBoxFor(topRect()); }

QRectF ZubView::faceBoxFor(const QRectF &top)
{
    const double topW = top.width(), topH = top.height();
    return {top.center().x() - 0.37 * topW, top.top() + 0.3 * topH, 0.74 * topW, 0.5 * topH};
}

QPointF ZubView::popsCentre() const { return stackCentreFor(topRect()) + QPointF(0, -0.3 * size); }

QPointF ZubView::stackCentreFor(const QRectF &top) const
{
    // The extra and the pops hang from the top face's top edge.
    double stackH = MoodExtra{mood, size}.frameSize().height();
    if (showsPops())
        stackH = std::max(stackH, Pops{size, popTint(season), animation.popStretch}.frameSize().height());
    return {top.center().x(), top.top() + stackH / 2};
}

void ZubView::paintSkirt(QPainter &p, const QRectF &body) const
{
    if (!shows(Part::skirt))
        return;
    // The lower body never moves inside the character: draw it once per
    // size, palette and glow.
    const double m = margin();
    const QString key = QStringLiteral("skirt|%1|%2,%3,%4,%5|%6")
                            .arg(sizeKey(size))
                            .arg(palette.skirtA).arg(palette.skirtB).arg(palette.skirtC).arg(palette.outline)
                            .arg(glow);
    paintCachedPicture(p, body.adjusted(-m, -m, m, m), key, [&](QPainter &q) { paintSkirtNow(q, body); });
}

void ZubView::paintSkirtNow(QPainter &p, const QRectF &body) const
{
    const double S = size;
    const QPointF base(body.center().x(), body.bottom());

    // Ground shadow: a wide soft ellipse and a tighter darker one.
    QPainterPath wide, tight;
    wide.addEllipse(base, 1.02 * S / 2, 0.16 * S / 2);
    tight.addEllipse(base, 0.86 * S / 2, 0.08 * S / 2);
    paintBlurredPath(p, wide, QColor(0, 0, 0, 46), 8, QStringLiteral("ground-wide:") + sizeKey(S));
    paintBlurredPath(p, tight, QColor(0, 0, 0, 77), 3, QStringLiteral("ground-tight:") + sizeKey(S));

    const QPainterPath lower = keycapPath(body, kBodyTaper);
    if (glow) {
        paintBlurredPath(p, lower, QColor(255, 255, 255, 115), 0.07 * S,
                         QStringLiteral("halo:") + sizeKey(S));
        paintBlurredStroke(p, lower, QColor(255, 255, 255, 140), 2.5, 0.6,
                           QStringLiteral("glow:") + sizeKey(S));
    }
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, hexColor(palette.skirtA));
    fill.setColorAt(0.6, hexColor(palette.skirtB));
    fill.setColorAt(1, hexColor(palette.skirtC));
    p.fillPath(lower, fill);

    QLinearGradient sheen(body.topLeft(), body.topRight());
    sheen.setColorAt(0, QColor(255, 255, 255, 31));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(0, 0, 0, 20));
    p.fillPath(lower, sheen);

    QLinearGradient rim(body.topLeft(), QPointF(body.left(), body.center().y()));
    rim.setColorAt(0, QColor(255, 255, 255, 179));
    rim.setColorAt(1, QColor(255, 255, 255, 0));
    p.strokePath(lower, QPen(QBrush(rim), thinStroke(1.2, S)));
    p.strokePath(lower, QPen(hexColor(palette.outline, 0.35), thinStroke(0.8, S)));
}

void ZubView::paintTopGroup(QPainter &p, const QRectF &top, int pieces) const
{
    const double S = size;
    const double p1 = std::clamp(animation.moodProgress, 0.0, 1.0);
    // Cross-fading from an earlier mood while moodProgress is below 1.
    const Mood fromMood = animation.fromMood.value_or(mood);
    const bool fading = animation.fromMood.has_value() && p1 < 1;

    // Behind the top face: the extra and the pops hang from its top edge.
    Pops pops{S, popTint(season), animation.popStretch};
    const bool withPops = showsPops();
    const QPointF stackCentre = stackCentreFor(top);
    if (pieces & kExtra) {
        auto drawExtra = [&](Mood m, double amount) {
            if (amount <= 0)
                return;
            const MoodExtra e{m, S};
            const QPointF c = stackCentre + QPointF(0, -0.5 * S);
            const QPointF itemCentre = c + e.offset();
            p.save();
            p.setOpacity(p.opacity() * amount);
            p.translate(itemCentre);
            p.scale(std::max(amount, 1e-5), std::max(amount, 1e-5));
            p.translate(-itemCentre);
            e.paint(p, c);
            p.restore();
        };
        if (fading && fromMood != mood)
            drawExtra(fromMood, 1 - p1);
        drawExtra(mood, fading && fromMood != mood ? p1 : 1);
    }
    if ((pieces & kPops) && withPops)
        pops.paint(p, stackCentre + QPointF(0, -0.3 * S));
    if (!(pieces & kTop))
        return;

    // The top face, drawn once per size and palette.
    const QString faceKey = QStringLiteral("topface|%1|%2,%3,%4,%5")
                                .arg(sizeKey(S)).arg(palette.topA).arg(palette.topB).arg(palette.dish)
                                .arg(palette.shade);
    paintCachedPicture(p, top.adjusted(-4, -4, 4, 6), faceKey, [&](QPainter &q) { paintTopFace(q, top); });
    paintFaceAndHats(p, top);
}

void ZubView::paintTopFace(QPainter &p, const QRectF &top) const
{
    const double S = size;
    const double topW = top.width(), topH = top.height();
    const QPainterPath face = keycapPath(top, kTopTaper);
    paintBlurredPath(p, face.translated(0, 2), hexColor(palette.shade, 0.28), 1.5,
                     QStringLiteral("top-shadow:%1:%2").arg(sizeKey(S)).arg(palette.shade));
    QLinearGradient fill(top.topLeft(), top.bottomLeft());
    fill.setColorAt(0, hexColor(palette.topA));
    fill.setColorAt(1, hexColor(palette.topB));
    p.fillPath(face, fill);
    QRadialGradient dish(QPointF(top.left() + 0.5 * topW, top.top() + 0.35 * topH), 0.75 * topW);
    dish.setColorAt(0.2 / 0.75, hexColor(palette.dish, 0));
    dish.setColorAt(1, hexColor(palette.dish, 0.38));
    dish.setColorAt(0, hexColor(palette.dish, 0));
    p.fillPath(face, dish);
    const QRectF shine(top.left() + 0.1 * topW, top.top() + 0.05 * topH, 0.42 * topW, 0.26 * topH);
    QRadialGradient highlight(shine.center(), 0.18 * topW);
    highlight.setColorAt(0, QColor(255, 255, 255, 140));
    highlight.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(highlight);
    p.drawEllipse(shine);
    QLinearGradient rim(top.topLeft(), top.bottomLeft());
    rim.setColorAt(0, QColor(255, 255, 255, 255));
    rim.setColorAt(1, QColor(255, 255, 255, 0));
    p.strokePath(face, QPen(QBrush(rim), thinStroke(1.5, S)));
}

void ZubView::paintFaceAndHats(QPainter &p, const QRectF &top) const
{
    const double S = size;
    const double topH = top.height();
    const double p1 = std::clamp(animation.moodProgress, 0.0, 1.0);
    const Mood fromMood = animation.fromMood.value_or(mood);
    const bool fading = animation.fromMood.has_value() && p1 < 1;

    // The face, cross-faded from the mood being left and across a blink.
    const QRectF faceBox = faceBoxFor(top);
    auto drawFace = [&](Mood m, double amount) {
        if (amount <= 0)
            return;
        p.save();
        p.setOpacity(p.opacity() * amount);
        Face f{m, blink(), look, hexColor(palette.ink), hexColor(palette.blush)};
        if (animation.blinkAmount && !blinkOverride) {
            const double b = std::clamp(*animation.blinkAmount, 0.0, 1.0);
            f.paintCheeks(p, faceBox);
            const double base = p.opacity();
            f.blink = false;
            p.setOpacity(base * (1 - b));
            f.paintEyes(p, faceBox);
            f.blink = true;
            p.setOpacity(base * b);
            f.paintEyes(p, faceBox);
            p.setOpacity(base);
            f.paintMouth(p, faceBox);
        } else {
            f.paint(p, faceBox);
        }
        p.restore();
    };
    if (fading && fromMood != mood)
        drawFace(fromMood, 1 - p1);
    drawFace(mood, fading && fromMood != mood ? p1 : 1);

    // The hat band: the focus headband and the worn hat hang from the top edge.
    const bool headbandNow = showsHeadband();
    const bool headbandBefore = fading && fromMood == Mood::focused && hat != Hat::headband;
    const double headbandAmount = (headbandNow ? (fading ? p1 : 1.0) : 0.0) + (headbandBefore ? 1 - p1 : 0.0);
    const HatView headband(Hat::headband, S);
    const HatView worn(hat, S);
    double bandH = 0;
    if (headbandNow || headbandBefore)
        bandH = headband.boxSize().height();
    if (showsWornHatOnBand())
        bandH = std::max(bandH, worn.boxSize().height());
    const double hatIn = std::clamp(animation.hatAppearance, 0.0, 1.0);
    const bool leaving = animation.leavingHat && hatIn < 1 && *animation.leavingHat != hat
                         && *animation.leavingHat != Hat::none && !HatView::isGlasses(*animation.leavingHat);
    const HatView leavingView(leaving ? *animation.leavingHat : Hat::none, S);
    if (leaving)
        bandH = std::max(bandH, leavingView.boxSize().height());
    auto hangHat = [&](const HatView &h, double amount, double grow) {
        const QSizeF box = h.boxSize();
        if (box.isEmpty() || amount <= 0)
            return;
        const QRectF place(QPointF(top.center().x() - box.width() / 2, top.top() + bandH / 2 - box.height() / 2), box);
        p.save();
        p.setOpacity(p.opacity() * std::min(amount, 1.0));
        if (grow != 1) {
            const QPointF anchor(place.center().x(), place.bottom());
            const double k = 0.4 + 0.6 * grow;
            p.translate(anchor);
            p.scale(k, k);
            p.translate(-anchor);
        }
        h.paint(p, place);
        p.restore();
    };
    if (headbandAmount > 0)
        hangHat(headband, headbandAmount, 1);
    if (leaving)
        hangHat(leavingView, 1 - hatIn, 1 - hatIn);
    if (showsWornHatOnBand())
        hangHat(worn, hatIn, hatIn);

    // In front: ear cups, worn glasses, the mood badge, centred on the top face.
    const QPointF centre = top.center();
    auto drawEarCups = [&](double amount) {
        if (amount <= 0)
            return;
        const QPointF c = centre + QPointF(0, 0.06 * topH);
        p.save();
        p.setOpacity(p.opacity() * amount);
        p.translate(c);
        p.scale(std::max(amount, 1e-5), std::max(amount, 1e-5));
        p.translate(-c);
        EarCups{S}.paint(p, c);
        p.restore();
    };
    const bool cupsNow = showsEarCups();
    const bool cupsBefore = fading && fromMood == Mood::ears && hat != Hat::headphones;
    if (cupsBefore && !cupsNow)
        drawEarCups(1 - p1);
    if (cupsNow)
        drawEarCups(cupsBefore ? 1.0 : (fading ? p1 : 1.0));

    const bool eyesClosed = animation.blinkAmount && !blinkOverride ? *animation.blinkAmount >= 0.5 : blink();
    if (HatView::isGlasses(hat) && mood != Mood::asleep && !eyesClosed) {
        const QSizeF box = worn.boxSize();
        worn.paint(p, QRectF(centre - QPointF(box.width() / 2, box.height() / 2 + 0.07 * topH), box));
    }
    auto drawBadge = [&](Mood m, double amount) {
        if (amount <= 0)
            return;
        p.save();
        p.setOpacity(p.opacity() * amount);
        MoodBadge{m, S}.paint(p, centre);
        p.restore();
    };
    if (fading && fromMood != mood)
        drawBadge(fromMood, 1 - p1);
    drawBadge(mood, fading && fromMood != mood ? p1 : 1);
}

void ZubView::paintPill(QPainter &p) const
{
    const bool visible = pillVisible();
    const double appearance = std::clamp(animation.pillAppearance.value_or(visible ? 1.0 : 0.0), 0.0, 1.0);
    const StatusPill pill = pillOf(*this);
    pill.paint(p, pillRect(), appearance, 0.8 + 0.2 * appearance);
}

} // namespace dorvali
