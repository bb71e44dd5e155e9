#include "mascot/ZubWidget.h"

#include "mascot/Blur.h"
#include "mascot/HatRules.h"
#include "mascot/Pops.h"
#include "mascot/hats/HatView.h"
#include "platform/Clock.h"
#include "platform/FrameClock.h"
#include "platform/Random.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <cmath>
#include <cstring>

namespace dorvali {

namespace {

const QString kSquashX = QStringLiteral("squashX");
const QString kSquashY = QStringLiteral("squashY");
const QString kHop = QStringLiteral("hop");
const QString kTravel = QStringLiteral("topTravel");
const QString kLean = QStringLiteral("lean");
const QString kMood = QStringLiteral("moodProgress");
const QString kPill = QStringLiteral("pill");
const QString kBlink = QStringLiteral("blink");
const QString kHat = QStringLiteral("hatAppearance");
// Made once: every frame reads the three.
const QString &popKey(int i)
{
    static const QString keys[3] = {QStringLiteral("pop0"), QStringLiteral("pop1"), QStringLiteral("pop2")};
    return keys[i];
}

const Spring kSpringA(0.5, 1);
const Spring kSpringB(0.5, 0.7);
const Spring kLeanSpring(0.35, 0.45);
const Spring kMoodSpring(0.35, 0.5);
const Spring kPillSpring(0.3, 1);
const Spring kTravelSpring(0.22, 0.45);

// Looks kept at once: the eyes open and closed, at a pixel ratio or two.
constexpr size_t kLooksKept = 4;

// The fields of `v` that its piece images show: the key-press counter and
// the lean only move them, and the animation is at rest but for the eyes.
ZubView lookOf(const ZubView &v)
{
    ZubView look = v;
    look.tick = 0;
    look.lean = 0;
    look.animation = ZubAnimationState{};
    look.animation.blinkAmount = v.animation.blinkAmount;
    // A blink in the animation draws the eyes by its amount alone.
    if (look.animation.blinkAmount)
        look.blinkState = false;
    return look;
}

bool sameLook(const ZubView &a, const ZubView &b)
{
    return a.sameFields(b) && a.blinkState == b.blinkState && a.animation.blinkAmount == b.animation.blinkAmount;
}

bool between0And1(std::optional<double> v) { return v && *v > 0 && *v < 1; }

// Where a device position falls between two pixels, in 64ths: the painter's
// transform and the widget's place in its window tell it alike.
double pixelPhase(double device)
{
    const double phase = std::round((device - std::floor(device)) * 64) / 64;
    return phase >= 1 ? 0 : phase;
}

} // namespace

struct ZubWidget::Pieces {
    ZubView look;   // as drawn, the status pill left out
    QPointF origin; // the character's area in the widget
    Grid grid;
    LayerTree::Trimmed skirt, extra, pops, top, capsule;
    LayerTree::Trimmed face; // the face alone, cut from `top`
};

struct ZubWidget::PillPiece {
    ZubView look;
    QPointF origin;
    Grid grid;
    LayerTree::Trimmed image;
};

ZubWidget::~ZubWidget() = default;

ZubWidget::ZubWidget(const Clock &clock, Random &random, QWidget *parent)
    : QWidget(parent), clock_(clock), random_(random), animator_(clock), blink_(random)
{
    setAttribute(Qt::WA_TranslucentBackground);
    for (const QString &k : {kSquashX, kSquashY})
        animator_.setModelValue(k, 1);
    for (int i = 0; i < 3; ++i)
        animator_.setModelValue(popKey(i), 1);
    animator_.setModelValue(kMood, 1);
    animator_.setModelValue(kPill, view_.pillVisible() ? 1 : 0);
    connect(&animator_, &Animator::frame, this, &ZubWidget::animationFrame);

    blink_.wanted = [this] { return isVisible() && view_.runsOwnBlink(); };
    blink_.onEyes = [this](bool closed) { setEyes(closed); };
}

bool ZubWidget::offScreen() const
{
    // A widget whose window was never shown is drawn on demand (grabs, tests).
    return !isVisible() && window()->windowHandle();
}

void ZubWidget::setView(const ZubView &next)
{
    if (hasView_ && next.sameFields(view_))
        return; // nothing to draw anew
    const ZubView old = view_;
    view_ = next;
    frame_.reset();
    view_.blinkState = old.blinkState;
    view_.animation = ZubAnimationState{};
    if (!hasView_) {
        // The first fields are where Zub starts: nothing to animate from.
        hasView_ = true;
        animator_.setModelValue(kLean, next.lean);
        animator_.setModelValue(kPill, next.pillVisible() ? 1 : 0);
        updateGeometry();
        updateBlinkLoop();
        update();
        return;
    }

    if (next.tick != old.tick)
        playPress();
    if (next.lean != old.lean)
        animator_.springTo(kLean, next.lean, kLeanSpring);
    else
        animator_.setModelValue(kLean, next.lean);
    if (next.mood != old.mood) {
        fromMood_ = old.mood;
        animator_.setModelValue(kMood, 0);
        animator_.springTo(kMood, 1, kMoodSpring);
    }
    if (next.hat != old.hat && (next.showsWornHatOnBand() || old.showsWornHatOnBand())) {
        // The hat taken off fades and shrinks as the new one fades and grows in.
        leavingHat_ = old.showsWornHatOnBand() ? old.hat : Hat::none;
        animator_.setModelValue(kHat, 0);
        animator_.springTo(kHat, 1, kMoodSpring);
    }
    if (next.pillVisible() != old.pillVisible())
        animator_.springTo(kPill, next.pillVisible() ? 1 : 0, kPillSpring);
    if (next.sizeHintChanged(old))
        updateGeometry();
    updateBlinkLoop();
    // A press alone looks the same until its first frame, which repaints
    // what moves; a hidden Zub takes no frames and is drawn anew when shown.
    ZubView pressed = old;
    pressed.tick = next.tick;
    if (!(next.sameFields(pressed) && animator_.timerRunning()))
        update();
}

void ZubWidget::playPress()
{
    KeyframeTrack y, x, hop, travel;
    y.cubic(0.95, 0.05).spring(1.025, 0.12, kSpringA).spring(1.0, 0.25, kSpringB);
    x.cubic(1.03, 0.05).spring(0.99, 0.12, kSpringA).spring(1.0, 0.25, kSpringB);
    hop.cubic(0, 0.06).cubic(3, 0.1).spring(0, 0.2, kSpringA);
    travel.cubic(0.06 * view_.size, 0.045).spring(0, 0.22, kTravelSpring);
    animator_.addKeyframes(kSquashY, kSquashY, y);
    animator_.addKeyframes(kSquashX, kSquashX, x);
    animator_.addKeyframes(kHop, kHop, hop);
    animator_.addKeyframes(kTravel, kTravel, travel);
    for (int i = 0; i < 3; ++i) {
        KeyframeTrack pop;
        pop.cubic(Pops::peakStretch(i), 0.07).spring(1.0, 0.3, kSpringB);
        animator_.addKeyframes(popKey(i), popKey(i), pop);
    }
}

ZubView ZubWidget::presentedView() const
{
    ZubView v = view_;
    ZubAnimationState &a = v.animation;
    a.squashX = animator_.presentationValue(kSquashX, 1);
    a.squashY = animator_.presentationValue(kSquashY, 1);
    a.hop = animator_.presentationValue(kHop, 0);
    a.topTravel = animator_.presentationValue(kTravel, 0);
    for (int i = 0; i < 3; ++i)
        a.popStretch[size_t(i)] = animator_.presentationValue(popKey(i), 1);
    v.lean = animator_.presentationValue(kLean, view_.lean);
    const double mood = animator_.presentationValue(kMood, 1);
    if (mood < 1 && fromMood_ != view_.mood) {
        a.fromMood = fromMood_;
        a.moodProgress = mood;
    }
    a.hatAppearance = animator_.presentationValue(kHat, 1);
    if (a.hatAppearance < 1 && leavingHat_ != Hat::none)
        a.leavingHat = leavingHat_;
    a.pillAppearance = std::clamp(animator_.presentationValue(kPill, view_.pillVisible() ? 1 : 0), 0.0, 1.0);
    if (v.runsOwnBlink())
        a.blinkAmount = std::clamp(animator_.presentationValue(kBlink, view_.blinkState ? 1 : 0), 0.0, 1.0);
    return v;
}

QSize ZubWidget::sizeHint() const
{
    // The drawing's margin stays inside the widget, so nothing is cut.
    const QSizeF s = view_.drawingSize();
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

LayerTree::Trimmed ZubWidget::renderPiece(const QRectF &area, const Grid &grid,
                                         const std::function<void(QPainter &)> &draw)
{
    // On the device's pixel grid: a piece at rest is drawn pixel for pixel.
    const double scale = grid.scale;
    const QPointF phase = grid.phase;
    const QPoint from(int(std::floor(area.left() * scale + phase.x())), int(std::floor(area.top() * scale + phase.y())));
    const QPoint to(int(std::ceil(area.right() * scale + phase.x())), int(std::ceil(area.bottom() * scale + phase.y())));
    const QSize pixels(to.x() - from.x(), to.y() - from.y());
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    ++pieceRenders_;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate((phase - QPointF(from)) / scale);
        draw(p);
    }
    image.setDevicePixelRatio(scale);
    LayerTree::Trimmed piece = LayerTree::trimmed(image);
    piece.rect.translate((QPointF(from) - phase) / scale);
    return piece;
}

const ZubWidget::Pieces &ZubWidget::piecesFor(const ZubView &v, const QPointF &origin, const Grid &grid)
{
    ZubView look = lookOf(v);
    const QPointF at = origin + look.characterArea().topLeft();
    // The pill only moves the character (which `at` says); it has its own image.
    ZubView key = look;
    key.wpm = 0;
    key.pillText.reset();
    for (auto it = pieces_.begin(); it != pieces_.end(); ++it)
        if ((*it)->grid == grid && (*it)->origin == at && sameLook((*it)->look, key)) {
            std::rotate(pieces_.begin(), it, it + 1);
            return *pieces_.front();
        }

    auto made = std::make_unique<Pieces>();
    made->look = key;
    made->origin = at;
    made->grid = grid;
    const QRectF area = look.characterArea().translated(origin);
    auto piece = [&](ZubView::Piece which) {
        return renderPiece(area, grid, [&](QPainter &p) {
            p.translate(origin);
            look.paintPiece(p, which);
        });
    };
    made->skirt = piece(ZubView::Piece::skirt);
    made->extra = piece(ZubView::Piece::extra);
    made->top = piece(ZubView::Piece::top);
    const double scale = grid.scale;
    if (!made->top.image.isNull()) {
        // The face cut from the top: it lies on the opaque top face, so it can
        // be blended over another image of the top alone. Room above it for
        // eyes that look up.
        const QRectF face = look.faceRect().translated(origin).adjusted(0, -0.06 * look.size, 0, 0);
        const QRectF within = made->top.rect;
        const QRect pixels(QPoint(int(std::ceil((face.left() - within.left()) * scale)),
                                  int(std::ceil((face.top() - within.top()) * scale))),
                           QPoint(int(std::floor((face.right() - within.left()) * scale)) - 1,
                                  int(std::floor((face.bottom() - within.top()) * scale)) - 1));
        const QRect cut = pixels & made->top.image.rect();
        if (!cut.isEmpty()) {
            made->face.image = made->top.image.copy(cut);
            made->face.image.setDevicePixelRatio(scale);
            made->face.rect = QRectF(within.topLeft() + QPointF(cut.topLeft()) / scale, QSizeF(cut.size()) / scale);
        }
    }
    if (look.showsPops()) {
        made->pops = piece(ZubView::Piece::pops);
        const Pops pops{look.size, popTint(look.season)};
        // Drawn turned and stretched: no grid to keep.
        made->capsule = renderPiece(pops.capsuleBounds(), Grid{grid.scale, {}},
                                    [&](QPainter &p) { pops.paintCapsule(p); });
    }
    frame_.reset(); // it may show images about to be dropped
    pieces_.insert(pieces_.begin(), std::move(made));
    if (pieces_.size() > kLooksKept)
        pieces_.pop_back();
    return *pieces_.front();
}

const LayerTree::Trimmed &ZubWidget::pillFor(const ZubView &v, const QPointF &origin, const Grid &grid)
{
    ZubView look = lookOf(v);
    look.part = ZubView::Part::pill;
    const QPointF at = origin + look.pillRect().topLeft();
    if (!(pill_ && pill_->grid == grid && pill_->origin == at && pill_->look.wpm == look.wpm
          && pill_->look.pillText == look.pillText && pill_->look.pillAtZero == look.pillAtZero)) {
        frame_.reset();
        pill_ = std::make_unique<PillPiece>();
        pill_->look = look;
        pill_->origin = at;
        pill_->grid = grid;
        // The pill's shadow reaches past its rectangle.
        const double m = look.margin();
        pill_->image = renderPiece(look.pillRect().translated(origin).adjusted(-m, -m, m, m), grid,
                                   [&](QPainter &p) {
                                       p.translate(origin);
                                       look.paint(p);
                                   });
    }
    return pill_->image;
}

std::optional<std::vector<LayerImageDraw>> ZubWidget::frameImages(const ZubView &v, const Grid &grid)
{
    const double scale = grid.scale;
    const ZubAnimationState &a = v.animation;
    // A blink cross-fades the eyes of two images of the face; other
    // cross-fades are drawn from the vectors, and so is anything unusual.
    const bool blinking = between0And1(a.blinkAmount);
    if (!(v.size > 0) || !std::isfinite(v.size) || !(scale > 0) || v.part != ZubView::Part::whole
        || (a.fromMood && a.moodProgress < 1) || a.hatAppearance < 1 || between0And1(a.pillAppearance)
        || (blinking && HatView::isGlasses(v.hat)))
        return std::nullopt;
    const QSizeF s = v.layoutSize();
    const QPointF origin((width() - s.width()) / 2, (height() - s.height()) / 2);
    // The character lands on whole device pixels, as a flattened image of it
    // is drawn; the pill is drawn where it is.
    const QPointF at = (origin + v.characterArea().topLeft()) * scale + grid.phase;
    const QPointF character = origin + (QPointF(qRound(at.x()), qRound(at.y())) - at) / scale;
    ZubView open = v;
    if (blinking)
        open.animation.blinkAmount = 0.0;
    const Pieces &set = piecesFor(open, character, grid);

    // The squash and the lean scale and turn the whole character about its
    // foot, from where it really stands.
    QTransform whole;
    if (!(v.lean == 0 && a.squashX == 1 && a.squashY == 1 && a.hop == 0)) {
        const QPointF f = origin + v.foot();
        whole.translate(f.x(), f.y());
        whole.rotate(9 * v.lean); // positive turns clockwise on screen
        whole.translate(0, -a.hop);
        whole.scale(a.squashX, a.squashY);
        whole.translate(-f.x(), -f.y());
        whole = QTransform::fromTranslate(origin.x() - character.x(), origin.y() - character.y()) * whole;
    }
    const QTransform top = QTransform::fromTranslate(0, a.topTravel) * whole;

    std::vector<LayerImageDraw> draws;
    auto add = [&draws](const LayerTree::Trimmed &piece, const QTransform &t) {
        if (!piece.image.isNull())
            draws.push_back({nullptr, &piece.image, piece.rect, t, 1});
    };
    add(set.skirt, whole);
    add(set.extra, top);
    if (a.popStretch == std::array<double, 3>{1, 1, 1}) {
        add(set.pops, top);
    } else if (!set.capsule.image.isNull()) {
        // Each capsule stretches up from its own foot.
        const Pops pops{v.size, popTint(v.season)};
        const QTransform row = QTransform::fromTranslate(character.x(), character.y()) * top;
        const QPointF centre = v.popsCentre();
        for (int i = 0; i < 3; ++i)
            add(set.capsule, QTransform::fromScale(1, a.popStretch[size_t(i)]) * pops.capsulePlacement(i, centre) * row);
    }
    add(set.top, top);
    if (blinking) {
        // The closed eyes over the open ones, as the face draws them.
        ZubView shut = v;
        shut.animation.blinkAmount = 1.0;
        const LayerTree::Trimmed &face = piecesFor(shut, character, grid).face;
        if (!face.image.isNull())
            draws.push_back({nullptr, &face.image, face.rect, top, *a.blinkAmount});
    }
    if (v.showsPill && a.pillAppearance.value_or(v.pillVisible() ? 1 : 0) > 0)
        add(pillFor(v, origin, grid), QTransform());
    return draws;
}

ZubWidget::Grid ZubWidget::gridAt(double scale, const QPointF &deviceOrigin)
{
    return {scale, QPointF(pixelPhase(deviceOrigin.x()), pixelPhase(deviceOrigin.y()))};
}

std::vector<ZubWidget::Shown> ZubWidget::shownOf(const std::vector<LayerImageDraw> &draws)
{
    std::vector<Shown> shown;
    for (const LayerImageDraw &d : draws)
        shown.push_back({d.image, d.image->cacheKey(), d.target, d.transform, d.opacity,
                         d.transform.mapRect(d.target)});
    return shown;
}

ZubWidget::Grid ZubWidget::screenGrid() const
{
    const double dpr = devicePixelRatioF();
    return gridAt(dpr, QPointF(mapTo(window(), QPoint())) * dpr);
}

void ZubWidget::animationFrame()
{
    if (!isVisible()) {
        frame_.reset();
        update();
        return;
    }
    // An animation just added starts where everything is drawn now: the
    // clock's next frame is the first to show it (a press adds eight).
    if (!animator_.stepping() && animator_.timerRunning()) {
        frame_.reset();
        return;
    }
    // Repaint where something moved: where it was and where it is now. The
    // paint that follows draws this very frame.
    std::optional<std::vector<Shown>> now;
    const Grid grid = screenGrid();
    auto draws = frameImages(presentedView(), grid);
    if (draws)
        now = shownOf(*draws);
    frame_ = std::move(draws);
    frameGrid_ = grid;
    frameSize_ = size();
    QRectF damage;
    if (!now || !shown_) {
        damage = rect();
    } else {
        // Draws are matched by the piece they show (the capsule thrice, in order).
        std::vector<bool> matched(shown_->size(), false);
        for (size_t i = 0; i < now->size(); ++i) {
            const Shown &d = (*now)[i];
            const int nth = int(std::count_if(now->begin(), now->begin() + i,
                                              [&d](const Shown &e) { return e.piece == d.piece; }));
            int seen = 0;
            size_t j = 0;
            for (; j < shown_->size(); ++j)
                if ((*shown_)[j].piece == d.piece && seen++ == nth)
                    break;
            if (j < shown_->size()) {
                matched[j] = true;
                if (d == (*shown_)[j])
                    continue;
                damage |= (*shown_)[j].covered;
            }
            damage |= d.covered;
        }
        for (size_t j = 0; j < shown_->size(); ++j)
            if (!matched[j])
                damage |= (*shown_)[j].covered;
    }
    shown_ = std::move(now);
    // Smooth scaling reaches a pixel beyond an image's edge.
    lastDamage_ = damage.isEmpty() ? QRect() : damage.toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
    if (lastDamage_.isEmpty() || presentFrame(lastDamage_))
        return;
    // When Zub is the only thing the clock moves, its frame is painted at
    // once: a posted request would wake the event loop a second time for
    // every frame. Otherwise the frame's repaints are gathered into one.
    const FrameClock &frames = clock_.frames();
    if (animator_.stepping() && frames.clients() <= (animator_.timerRunning() ? 1 : 0))
        repaint(lastDamage_);
    else
        update(lastDamage_);
}

bool ZubWidget::coveredAbove(const QRect &rect) const
{
    const QWidget *top = window();
    for (const QWidget *w = this; w != top && w->parentWidget(); w = w->parentWidget()) {
        const QObjectList &siblings = w->parentWidget()->children();
        // Children paint in the order of the list: those after `w` paint over it.
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            const auto *s = qobject_cast<const QWidget *>(siblings.at(i));
            if (!s || s->isWindow() || !s->isVisible())
                continue;
            if (QRect(s->mapTo(top, QPoint()), s->size()).intersects(rect))
                return true;
        }
    }
    return false;
}

bool ZubWidget::presentFrame(const QRect &damage)
{
    if (!frames_.presenting() || !frame_ || takingBackdrop_)
        return false;
    const double dpr = devicePixelRatioF();
    const int k = int(dpr);
    // Whole device pixels per point, and the widget on whole pixels: the
    // frame's pieces then fall on the window's pixels as the toolkit puts them.
    if (k < 1 || k != dpr || frameGrid_ != gridAt(k, {}) || frameSize_ != size())
        return false;
    QWidget *top = window();
    const QPoint at = mapTo(top, QPoint());
    // What the toolkit would show of the widget: its parents clip it.
    QRect clip(at, size());
    for (QWidget *w = parentWidget(); w && w != top; w = w->parentWidget())
        clip &= QRect(w->mapTo(top, QPoint()), w->size());
    const QRect area = damage & clip.translated(-at);
    if (area.isEmpty() || coveredAbove(area.translated(at)))
        return false;
    if (backdrop_.isNull() || backdrop_.size() != size() * k || backdrop_.devicePixelRatio() != k
        || backdropAt_ != at) {
        // The window as the toolkit paints it here, less Zub.
        QImage under(size() * k, QImage::Format_ARGB32_Premultiplied);
        if (under.isNull())
            return false;
        under.setDevicePixelRatio(k);
        under.fill(Qt::transparent);
        takingBackdrop_ = true;
        top->render(&under, QPoint(), QRegion(QRect(at, size())),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
        takingBackdrop_ = false;
        backdrop_ = under;
        backdropAt_ = at;
        ++backdropsTaken_;
    }
    const std::vector<LayerImageDraw> &draws = *frame_;
    return frames_.present(area, [&](QPainter &p, QImage &image, const QRect &a) {
        // What lies under is copied row by row: a painter's copy of an image
        // costs several times as much.
        const QRect pixels(a.topLeft() * k, a.size() * k);
        const std::size_t bytes = std::size_t(pixels.width()) * 4;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            std::memcpy(image.scanLine(y) + std::size_t(pixels.left()) * 4,
                        backdrop_.constScanLine(y) + std::size_t(pixels.left()) * 4, bytes);
        paintLayerImagesInBands(p, QRegion(a), draws, k);
    });
}

void ZubWidget::paintEvent(QPaintEvent *event)
{
    if (takingBackdrop_)
        return;
    frames_.toolkitPainted(event->region());
    // Something under or over Zub may have changed: the next frame presented
    // takes what lies under it again.
    backdrop_ = QImage();
    QPainter p(this);
    const double scale = deviceScale(p);
    const QTransform device = p.deviceTransform();
    const Grid grid = gridAt(scale, QPointF(device.dx(), device.dy()));
    if (frame_ && frameGrid_ == grid && frameSize_ == size()) {
        paintLayerImagesInBands(p, event->region(), *frame_, scale);
        return;
    }
    frame_.reset();
    const ZubView v = presentedView();
    if (const auto draws = frameImages(v, grid)) {
        paintLayerImagesInBands(p, event->region(), *draws, scale);
        if (grid == screenGrid()) // on screen: what the next frame moves from
            shown_ = shownOf(*draws);
        return;
    }
    ++vectorFrames_;
    shown_.reset();
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = v.layoutSize();
    p.translate((width() - s.width()) / 2, (height() - s.height()) / 2);
    v.paint(p);
}

void ZubWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (presenters)
        frames_.setPresenter(presenters());
    // Back on screen: whatever moved meanwhile is drawn as it is now.
    frame_.reset();
    animator_.setSuspended(false);
    updateBlinkLoop();
}

void ZubWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    frames_.forget();
    backdrop_ = QImage();
    animator_.setSuspended(offScreen());
    // A blink under way still opens the eyes before the loop ends.
    updateBlinkLoop();
}

void ZubWidget::updateBlinkLoop()
{
    frame_.reset();
    blink_.update();
    if (!blink_.scheduled() && view_.blinkState) {
        view_.blinkState = false;
        animator_.setModelValue(kBlink, 0);
    }
}

void ZubWidget::setEyes(bool closed)
{
    frame_.reset();
    view_.blinkState = closed;
    if (closed)
        animator_.easeTo(kBlink, 1, 0.06, TimingCurve::easeIn());
    else
        animator_.easeTo(kBlink, 0, 0.08, TimingCurve::easeOut());
}

} // namespace dorvali
