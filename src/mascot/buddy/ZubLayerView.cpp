#include "mascot/buddy/ZubLayerView.h"

#include "mascot/Blur.h"
#include "mascot/HatRules.h"
#include "mascot/Symbols.h"
#include "mascot/ZubBubble.h"
#include "mascot/buddy/BuddyGeometry.h"
#include "mascot/layers/LayerPainter.h"
#include "platform/Clock.h"
#include "platform/LogCategories.h"
#include "platform/Random.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>

namespace dorvali {

namespace {

using P = LayerProperty;

constexpr double kWidth = buddy::kDesignWidth;
constexpr double kHeight = buddy::kDesignHeight;
constexpr double kMidX = kWidth / 2;
constexpr double kFoot = buddy::kFootHeight;
constexpr double kPopsLine = 148.64;
constexpr double kPieceSize = 120;
constexpr double kBottomMargin = 6;

const TimingCurve kEase = TimingCurve::easeInEaseOut();
const TimingCurve kOut = TimingCurve::easeOut();
const TimingCurve kIn = TimingCurve::easeIn();

// The fields whose changes the view follows (and what its derived values read).
constexpr AppModel::Field kObserved[] = {
    AppModel::Field::tick, AppModel::Field::lastPan, AppModel::Field::mood, AppModel::Field::hat,
    AppModel::Field::seasonalOutfits, AppModel::Field::season, AppModel::Field::zubSkin,
    AppModel::Field::keyboardID, AppModel::Field::customSound, AppModel::Field::zubGlow,
    AppModel::Field::systemDark, AppModel::Field::wpm, AppModel::Field::look,
    AppModel::Field::focusLabel, AppModel::Field::bubble,
};

// Shortest text that reads back to the same double, always with a fraction.
QString coordinate(double v)
{
    QString s = QString::number(v, 'g', 17);
    for (int precision = 1; precision <= 17; ++precision) {
        const QString t = QString::number(v, 'g', precision);
        if (t.toDouble() == v) {
            s = t;
            break;
        }
    }
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1String("inf"))
        && !s.contains(QLatin1String("nan")))
        s += QStringLiteral(".0");
    return s;
}

QImage blankImage(const QSizeF &points, double scale)
{
    const QSize pixels(int(std::ceil(points.width() * scale)), int(std::ceil(points.height() * scale)));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

LayerAnimation single(LayerProperty p, const KeyframeTrack &track, double duration)
{
    LayerAnimation a;
    a.channels.push_back({p, track});
    a.duration = duration;
    return a;
}

} // namespace

ZubLayerView::ZubLayerView(AppModel &model, const Clock &clock, Random &random, QWidget *parent)
    : QWidget(parent), model_(model), clock_(clock), random_(random), tree_(clock), blink_(random)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // Clicks on the bare view fall through to what lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(int(kWidth), int(kHeight));
    buildTree();
    syncLayers();

    connect(&model_, &AppModel::changed, this, &ZubLayerView::observe);
    // With idle animations off the idle loop does not even wake.
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field != AppModel::Field::idleAnimations)
            return;
        if (model_.idleAnimations())
            scheduleIdle();
        else
            idleTimer_.stop();
    });
    connect(&tree_, &LayerTree::frame, this, &ZubLayerView::treeChanged);

    for (QTimer *t : {&idleTimer_, &lookTimer_})
        t->setSingleShot(true);
    blink_.wanted = [this] { return visibleOnScreen(); };
    blink_.onEyes = [this](bool closed) {
        blinkClosed_ = closed;
        syncLayers();
    };
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        idleStep();
        scheduleIdle();
    });
    connect(&lookTimer_, &QTimer::timeout, this, &ZubLayerView::lookStep);
}

ZubLayerView::~ZubLayerView() = default;

void ZubLayerView::buildTree()
{
    pill_ = tree_.make(QStringLiteral("pill"));
    lean_ = tree_.make(QStringLiteral("lean"));
    squash_ = tree_.make(QStringLiteral("squash"));
    skirt_ = tree_.make(QStringLiteral("skirt"));
    travel_ = tree_.make(QStringLiteral("travel"));
    top_ = tree_.make(QStringLiteral("top"));
    pops_ = tree_.make(QStringLiteral("pops"));
    bubble_ = tree_.make(QStringLiteral("bubble"));
    note_ = tree_.make(QStringLiteral("note"));

    const QRectF bounds(0, 0, kWidth, kHeight);
    tree_.setFrame(tree_.root(), bounds);
    for (Layer *l : {pill_, lean_, squash_, skirt_, travel_, top_, pops_}) {
        tree_.setFrame(l, bounds);
        // Position and transform changes of these layers never animate by themselves.
        tree_.setStatic(l, {P::positionX, P::positionY, P::translationY, P::rotation, P::scaleX, P::scaleY});
    }
    tree_.begin(0, true);
    tree_.setValue(bubble_, P::opacity, 0);
    tree_.setValue(note_, P::opacity, 0);
    tree_.commit();

    tree_.addSublayer(tree_.root(), pill_);
    tree_.addSublayer(tree_.root(), lean_);
    tree_.addSublayer(tree_.root(), note_);
    tree_.addSublayer(tree_.root(), bubble_);
    tree_.addSublayer(lean_, squash_);
    tree_.addSublayer(squash_, skirt_);
    tree_.addSublayer(squash_, travel_);
    tree_.addSublayer(travel_, top_);
    tree_.addSublayer(travel_, pops_);

    // Lean and squash turn and scale about the foot of the body; the pops
    // stretch up from their base line.
    for (Layer *l : {lean_, squash_}) {
        tree_.setAnchor(l, {kMidX / kWidth, kFoot / kHeight});
        tree_.setFrame(l, bounds);
    }
    tree_.setAnchor(pops_, {0.5, kPopsLine / kHeight});
    tree_.setFrame(pops_, bounds);
}

Layer *ZubLayerView::layer(const QString &name) const
{
    for (Layer *l : {pill_, lean_, squash_, skirt_, travel_, top_, pops_, bubble_, note_})
        if (l->name() == name)
            return l;
    return nullptr;
}

bool ZubLayerView::offScreen() const
{
    // A view whose window was never shown renders on demand (grabs, tests).
    return !isVisible() && window()->windowHandle();
}

void ZubLayerView::observe(AppModel::Field field)
{
    if (std::find(std::begin(kObserved), std::end(kObserved), field) == std::end(kObserved) || pending_)
        return;
    if (offScreen()) {
        stale_ = true;
        return;
    }
    // Every change of one event-loop turn leads to one update that sees the final values.
    pending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        pending_ = false;
        modelChanged();
    }, Qt::QueuedConnection);
}

void ZubLayerView::modelChanged()
{
    if (model_.tick() != lastTick_) {
        lastTick_ = model_.tick();
        playPress();
    }
    const double pan = double(model_.lastPan());
    if (pan != lastLean_) {
        lastLean_ = pan;
        playLean(pan);
    }
    syncLayers();
}

ZubLayerView::Look ZubLayerView::currentLook() const
{
    Look look;
    look.mood = model_.mood();
    look.hat = model_.wornHat();
    look.palette = model_.palette();
    look.glow = model_.glowOn();
    look.season = model_.season();
    look.showPops = moodShowsPops(look.mood) && !hatHidesPops(look.hat);
    return look;
}

QString ZubLayerView::gazeKey(bool blink, const std::optional<QSizeF> &gaze)
{
    QString key = blink ? QStringLiteral("true|") : QStringLiteral("false|");
    if (!gaze)
        return key + QStringLiteral("-");
    return key + coordinate(gaze->width()) + QStringLiteral(",") + coordinate(gaze->height());
}

void ZubLayerView::syncLayers()
{
    const Look look = currentLook();
    const std::optional<QSizeF> gaze = model_.look() ? model_.look() : idleLook_;
    const QString key = gazeKey(blinkClosed_, gaze);

    // Images: the skirt and pops once per look, the top once per look and gaze.
    if (!(rendered_ && *rendered_ == look && renderedGaze_ == key)) {
        const bool onlyEyes = !rendered_ || *rendered_ == look;
        log_.imageFade = onlyEyes ? 0.05 : 0.22;
        tree_.begin(log_.imageFade);
        if (!rendered_ || !(*rendered_ == look)) {
            const QImage skirt = renderPart(ZubView::Part::skirt, 0, std::nullopt);
            ++log_.skirt;
            tree_.setContents(skirt_, LayerTree::trimmed(skirt), renderScale());
            topCache_.clear();
            if (look.showPops) {
                ++log_.pops;
                tree_.setContents(pops_, LayerTree::trimmed(renderPart(ZubView::Part::pops, 0, std::nullopt)),
                                  renderScale());
            } else {
                tree_.setContents(pops_, QImage(), renderScale());
            }
        }
        if (!topCache_.contains(key)) {
            ++log_.top;
            const QImage top = renderPart(ZubView::Part::top, 0, std::nullopt);
            if (!top.isNull())
                topCache_.insert(key, LayerTree::trimmed(top));
        }
        // Closed eyes lie inside the face: the top keeps the outline of its open-eyed image.
        const auto open = topCache_.constFind(gazeKey(false, gaze));
        tree_.setContents(top_, topCache_.value(key), renderScale(),
                          open != topCache_.constEnd() ? open->image.cacheKey() : 0);
        tree_.commit();
        rendered_ = look;
        renderedGaze_ = key;
    }

    // The pill: the focus label, else the typing speed, else hidden.
    const std::optional<QString> label = model_.focusLabel();
    const int wpm = model_.wpm();
    const QString text = label ? *label : (wpm >= 1 ? QString::number(wpm) : QString());
    if (renderedPill_ != text) {
        log_.pillFade = 0.25;
        tree_.begin(0.25);
        if (!text.isEmpty()) {
            ++log_.pill;
            tree_.setContents(pill_, LayerTree::trimmed(renderPart(ZubView::Part::pill, wpm, label)), renderScale());
        }
        tree_.setValue(pill_, P::opacity, text.isEmpty() ? 0 : 1);
        tree_.commit();
        renderedPill_ = text;
    }

    // The speech bubble.
    const std::optional<AppModel::Bubble> bubble = model_.bubble();
    if (!bubble) {
        // After a render-cache reset a bubble may still be on screen that the model has cleared.
        if (renderedBubble_ || bubble_->value(P::opacity) > 0)
            showBubble(std::nullopt);
    } else if (renderedBubble_ != bubble->id) {
        showBubble(bubble);
    }
}

double ZubLayerView::backingScale() const
{
    if (backingOverride_)
        return *backingOverride_;
    if (const QWidget *w = window(); w && w->windowHandle())
        return w->windowHandle()->devicePixelRatio();
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return s->devicePixelRatio();
    return 2;
}

void ZubLayerView::setBackingScaleOverride(std::optional<double> scale)
{
    backingOverride_ = scale;
    resetRenderCache();
    syncLayers();
}

double ZubLayerView::renderScale() const { return backingScale() * renderBoost_; }

ZubView ZubLayerView::pieceView(ZubView::Part part, int wpm, const std::optional<QString> &pillText) const
{
    ZubView v(model_.mood(), 0, wpm, kPieceSize);
    v.lean = 0;
    v.hat = model_.wornHat();
    v.part = part;
    v.blinkOverride = blinkClosed_;
    v.palette = model_.palette();
    const std::optional<QSizeF> gaze = model_.look() ? model_.look() : idleLook_;
    if (gaze)
        v.look = QPointF(gaze->width(), gaze->height());
    v.glow = model_.glowOn();
    v.season = model_.season();
    v.pillText = pillText;
    v.showsPill = true;
    return v;
}

QImage ZubLayerView::renderPart(ZubView::Part part, int wpm, const std::optional<QString> &pillText)
{
    const double scale = renderScale();
    QImage image = blankImage(kDesignSize, scale);
    if (image.isNull())
        return {};
    const ZubView v = pieceView(part, wpm, pillText);
    // The drawing stands at the bottom of the view, centred, 6 points above its edge.
    const QSizeF s = v.layoutSize();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate((kWidth - s.width()) / 2, kHeight - kBottomMargin - s.height());
    v.paint(p);
    return image;
}

void ZubLayerView::resetRenderCache()
{
    rendered_.reset();
    renderedGaze_.reset();
    renderedPill_.reset();
    renderedBubble_.reset();
    topCache_.clear();
}

void ZubLayerView::playPress()
{
    const std::vector<double> times{0, 0.12, 0.26, 0.4, 0.62, 1};
    const std::vector<TimingCurve> eased(5, kEase);
    LayerAnimation squash;
    squash.duration = 0.42;
    squash.channels.push_back({P::scaleX, LayerTree::keyframes({1, 1.03, 1, 0.99, 1.005, 1}, times, 0.42, eased)});
    squash.channels.push_back({P::scaleY, LayerTree::keyframes({1, 0.95, 1, 1.025, 0.995, 1}, times, 0.42, eased)});
    squash.channels.push_back({P::translationY, LayerTree::keyframes({0, 0, 1.8, 3, 0.6, 0}, times, 0.42, eased)});
    tree_.addAnimation(squash_, QStringLiteral("squash"), squash);

    const double d = 12 * 0.6;
    tree_.addAnimation(travel_, QStringLiteral("travel"),
                       single(P::translationY,
                              LayerTree::keyframes({0, -d, 0.22 * d, -0.06 * d, 0}, {0, 0.17, 0.48, 0.75, 1}, 0.27,
                                                   {kOut, kEase, kEase, kEase}),
                              0.27));

    if (!pops_->contents().isNull())
        tree_.addAnimation(pops_, QStringLiteral("pops"),
                           single(P::scaleY,
                                  LayerTree::keyframes({1, 1.3, 0.94, 1.03, 1}, {0, 0.19, 0.5, 0.75, 1}, 0.37,
                                                       {kOut, kEase, kEase, kEase}),
                                  0.37));
}

void ZubLayerView::playLean(double pan)
{
    const double start = tree_.presentation(lean_, P::rotation);
    const double target = pan * -9 * M_PI / 180;
    tree_.setValue(lean_, P::rotation, target);
    double settle = 0;
    const KeyframeTrack track = LayerTree::spring(start, target, 1, 322, 16, &settle);
    tree_.addAnimation(lean_, QStringLiteral("lean"), single(P::rotation, track, settle));
}

void ZubLayerView::showBubble(const std::optional<AppModel::Bubble> &bubble)
{
    renderedBubble_ = bubble ? std::optional<int>(bubble->id) : std::nullopt;
    if (!bubble) {
        // Shrinks and fades out.
        tree_.begin(0.2);
        tree_.setValue(bubble_, P::opacity, 0);
        tree_.setValue(bubble_, P::scaleX, 0.85);
        tree_.setValue(bubble_, P::scaleY, 0.85);
        tree_.commit();
        return;
    }
    const double scale = renderScale();
    const ZubBubble shape{bubble->text};
    const double offered = kWidth - 8;
    const QSizeF size = shape.sizeFor(offered);
    QImage image = blankImage(size, scale);
    if (image.isNull())
        return;
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        shape.paint(p, QRectF(QPointF(0, 0), size));
    }
    ++log_.bubble;
    const QSizeF points(image.width() / scale, image.height() / scale);
    tree_.begin(0, true);
    tree_.setContents(bubble_, image, scale);
    tree_.setAnchor(bubble_, {0.5, 0});
    tree_.setBounds(bubble_, QRectF(QPointF(0, 0), points));
    tree_.setValue(bubble_, P::positionX, kMidX);
    tree_.setValue(bubble_, P::positionY, buddy::bubbleBottomEdge(kHeight, points.height()));
    tree_.commit();

    tree_.setValue(bubble_, P::opacity, 1);
    tree_.setValue(bubble_, P::scaleX, 1);
    tree_.setValue(bubble_, P::scaleY, 1);

    double settle = 0;
    const KeyframeTrack pop = LayerTree::spring(0.5, 1, 1, 280, 14, &settle);
    LayerAnimation popIn;
    popIn.duration = settle;
    popIn.channels.push_back({P::scaleX, pop});
    popIn.channels.push_back({P::scaleY, pop});
    tree_.addAnimation(bubble_, QStringLiteral("pop"), popIn);
    tree_.addAnimation(bubble_, QStringLiteral("fade"),
                       single(P::opacity, LayerTree::basic(0, 1, 0.15, TimingCurve::linear()), 0.15));
}

// ---- idle life ----

bool ZubLayerView::visibleOnScreen() const { return isVisible(); }

void ZubLayerView::scheduleBlink() { blink_.update(); }

void ZubLayerView::scheduleIdle()
{
    if (!model_.idleAnimations() || !visibleOnScreen() || idleTimer_.isActive() || lookingAround())
        return;
    idleTimer_.start(int(std::lround(random_.uniform(8.0, 16.0) * 1000)));
}

void ZubLayerView::blinkStep() { blink_.blinkNow(); }

void ZubLayerView::idleStep()
{
    if (!model_.idleAnimations() || !visibleOnScreen() || model_.look()
        || !(clock_.monotonic() - model_.moods().lastKey > 6))
        return;
    switch (model_.mood()) {
    case Mood::happy:
    case Mood::focused:
    case Mood::bored:
        switch (random_.uniformInt(0, 4)) {
        case 0: playStretch(); break;
        case 1: playWiggle(); break;
        case 2: lookAround(); break;
        case 3: playHum(); break;
        default: playHop(); break;
        }
        break;
    case Mood::sleepy:
        playStretch();
        break;
    default:
        break;
    }
}

void ZubLayerView::playStretch()
{
    const std::vector<double> times{0, 0.3, 0.55, 0.72, 0.88, 1};
    const std::vector<TimingCurve> eased(5, kEase);
    LayerAnimation a;
    a.duration = 1.4;
    a.channels.push_back({P::scaleX, LayerTree::keyframes({1, 0.95, 0.97, 1.04, 0.99, 1}, times, 1.4, eased)});
    a.channels.push_back({P::scaleY, LayerTree::keyframes({1, 1.08, 1.09, 0.95, 1.01, 1}, times, 1.4, eased)});
    a.channels.push_back({P::translationY, LayerTree::keyframes({0, 0, 0, 0, 0, 0}, times, 1.4, eased)});
    tree_.addAnimation(squash_, QStringLiteral("idle"), a);
}

void ZubLayerView::playWiggle()
{
    std::vector<double> times;
    for (int i = 0; i <= 6; ++i)
        times.push_back(i / 6.0);
    LayerAnimation a = single(P::rotation, LayerTree::keyframes({0, 0.09, -0.08, 0.06, -0.04, 0.02, 0}, times, 0.9, {}),
                              0.9);
    a.additive = true;
    a.timing = kEase;
    tree_.addAnimation(lean_, QStringLiteral("wiggle"), a);
}

void ZubLayerView::playHum()
{
    if (note_->contents().isNull()) {
        const double scale = renderScale();
        const double side = symbolBoxSide(18);
        const double margin = 3;
        const QSizeF box(side + 2 * margin, side + 2 * margin);
        QImage image = blankImage(box, scale);
        if (!image.isNull()) {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            const QPainterPath note = symbolPathCentred(QStringLiteral("music.note"), 18,
                                                        QPointF(box.width() / 2, box.height() / 2));
            paintBlurredPath(p, note, Qt::white, 1.5, QStringLiteral("hum-note"));
            p.fillPath(note, QColor(0x8B, 0x6C, 0xF0));
            p.end();
            ++log_.note;
            tree_.begin(0, true);
            tree_.setContents(note_, image, scale);
            tree_.setBounds(note_, QRectF(0, 0, image.width() / scale, image.height() / scale));
            tree_.commit();
        }
    }
    const double x = kMidX + 50.4;
    tree_.begin(0, true);
    tree_.setValue(note_, P::positionX, x);
    tree_.setValue(note_, P::positionY, 134);
    tree_.commit();

    LayerAnimation group;
    group.duration = 1.8;
    group.timing = kOut;
    group.channels.push_back({P::positionY, LayerTree::basic(134, 180, 1.8, TimingCurve::linear())});
    group.channels.push_back({P::positionX, LayerTree::keyframes({x, x + 7, x - 3, x + 9}, {0, 1 / 3.0, 2 / 3.0, 1}, 1.8, {})});
    group.channels.push_back({P::opacity, LayerTree::keyframes({0, 1, 1, 0}, {0, 0.15, 0.7, 1}, 1.8, {})});
    tree_.addAnimation(note_, QStringLiteral("hum"), group);
    playWiggle();
}

void ZubLayerView::playHop()
{
    tree_.addAnimation(squash_, QStringLiteral("idle"),
                       single(P::translationY,
                              LayerTree::keyframes({0, 9, 0, 5, 0}, {0, 0.22, 0.45, 0.65, 0.85}, 0.8,
                                                   {kOut, kIn, kOut, kIn}),
                              0.8));
}

void ZubLayerView::lookAround()
{
    idleTimer_.stop();
    lookIndex_ = 0;
    lookStep();
}

void ZubLayerView::lookStep()
{
    static const QSizeF gazes[3] = {QSizeF(-1, 0), QSizeF(1, 0), QSizeF(1, -1)};
    if (lookIndex_ < 0)
        return;
    if (lookIndex_ >= 3 || model_.look() || !(clock_.monotonic() - model_.moods().lastKey > 1)) {
        endLookAround();
        return;
    }
    idleLook_ = gazes[lookIndex_++];
    syncLayers();
    lookTimer_.start(600 + int(random_.uniformInt(0, 300)));
}

void ZubLayerView::endLookAround()
{
    lookTimer_.stop();
    lookIndex_ = -1;
    idleLook_.reset();
    syncLayers();
    scheduleIdle();
}

// ---- widget ----

QImage ZubLayerView::grabFrame(const QSize &size, double devicePixelRatio) const
{
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // In bands and with turned images on whole pixels, like the view itself
    // (see paintEvent).
    TurnedImages once;
    paintLayerImagesInBands(p, QRegion(QRect(QPoint(), size)), layerImages(tree_, kDesignSize, QSizeF(size)),
                            devicePixelRatio, &once);
    return image;
}

void ZubLayerView::treeChanged()
{
    const QRectF damage = damage_.update(tree_, kDesignSize, QSizeF(size()));
    if (!damage.isEmpty()) {
        // Smooth scaling reaches a pixel beyond an image's edge.
        const QRect r = damage.toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
        if (presentFrame(r)) {
            if (onFrame)
                onFrame();
        } else {
            frames_.forget();
            update(r);
        }
    } else if (!tree_.isAnimating() && onFrame) {
        // The resting frame looks like the last one painted, which the window
        // shape may have skipped while things moved.
        onFrame();
    }
}

bool ZubLayerView::presentFrame(const QRect &r)
{
    return frames_.present(r, [this](QPainter &p, QImage &, const QRect &area) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(area, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        turned_.nextFrame();
        paintLayerImagesInBands(p, QRegion(area), layerImages(tree_, kDesignSize, QSizeF(size())),
                                p.device()->devicePixelRatio(), &turned_);
    });
}

void ZubLayerView::setPresenter(std::unique_ptr<FramePresenter> presenter)
{
    frames_.setPresenter(std::move(presenter));
}

void ZubLayerView::paintEvent(QPaintEvent *event)
{
    // The paint and the window shape it leads to show one moment.
    const LayerTree::HeldMoment moment(tree_);
    frames_.toolkitPainted(event->region());
    {
        // The translucent window's backing store is cleared before each paint.
        // Painted in bands of rows: a blend over more rows than that is handed
        // to the toolkit's painting threads, waking them all for every frame.
        QPainter p(this);
        // The tree is read once for the frame; the bands paint that reading.
        turned_.nextFrame();
        paintLayerImagesInBands(p, event->region(), layerImages(tree_, kDesignSize, QSizeF(size())),
                                devicePixelRatioF(), &turned_);
    }
    if (onFrame)
        onFrame();
}

void ZubLayerView::catchUp()
{
    if (!stale_)
        return;
    stale_ = false;
    // What happened while away is shown as it is now, without replaying the
    // presses or the lean that nobody saw, and without fades.
    lastTick_ = model_.tick();
    const double pan = double(model_.lastPan());
    if (pan != lastLean_) {
        lastLean_ = pan;
        tree_.begin(0, true);
        tree_.setValue(lean_, P::rotation, pan * -9 * M_PI / 180);
        tree_.commit();
    }
    tree_.begin(0, true);
    syncLayers();
    tree_.commit();
}

void ZubLayerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    catchUp();
    tree_.setSuspended(false);
    scheduleBlink();
    scheduleIdle();
}

void ZubLayerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // What changes while away reaches the screen through the toolkit's next paint.
    frames_.forget();
    // Nothing wakes while the window is away; a blink under way still ends.
    tree_.setSuspended(offScreen());
    blink_.update();
    idleTimer_.stop();
    if (lookingAround()) {
        lookTimer_.stop();
        lookIndex_ = -1;
        idleLook_.reset();
        syncLayers();
    }
}

bool ZubLayerView::event(QEvent *event)
{
    // A move to a screen of another density renders every image again.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::WindowChangeInternal) {
        if (!backingOverride_) {
            resetRenderCache();
            syncLayers();
        }
    }
    return QWidget::event(event);
}

} // namespace dorvali
