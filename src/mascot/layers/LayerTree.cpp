/*
 * Keeps the layers of a tree with the values they are heading for, and works out what they show at
 * a given time. setValue() and setContents() store the new state at once and leave an animation
 * running from the old look to the new. presentation() lays the running animations over the stored
 * value, so nothing is written back while they run. step() drops the ended ones, announces the
 * frame and stops the frames once nothing runs. begin() and commit() bracket changes that share a
 * duration, or that should not animate.
 */
#include "mascot/layers/LayerTree.h"

#include "mascot/anim/Spring.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace dorvali {

namespace {

// Made once: the frame loop looks the fade's key up on every layer.
const QString &implicitKey(LayerProperty p)
{
    // One key per property: a new implicit change replaces the one still running on the same
    // property and leaves the others alone.
    static const std::array<QString, kLayerPropertyCount> keys = [] {
        std::array<QString, kLayerPropertyCount> k;
        for (int i = 0; i < kLayerPropertyCount; ++i)
            k[size_t(i)] = QStringLiteral("implicit.%1").arg(i);
        return k;
    }();
    return keys[size_t(p)];
}

// The timing of implicit changes: the toolkit's default ease.
constexpr TimingCurve kImplicitCurve(0.25, 0.1, 0.25, 1.0);
constexpr double kDefaultDuration = 0.25;

} // namespace

LayerTree::LayerTree(const Clock &clock, QObject *parent) : QObject(parent), FrameDriven(clock)
{
    root_ = make(QStringLiteral("root"));
}

LayerTree::~LayerTree() = default;

// The tree owns the layer. The vector holds pointers, so the returned address stays good when more
// layers are added.
Layer *LayerTree::make(const QString &name)
{
    layers_.push_back(std::make_unique<Layer>(name));
    return layers_.back().get();
}

// Only links the two; ownership stays in layers_. Sublayers are painted in the order they were
// added, later ones on top.
void LayerTree::addSublayer(Layer *parent, Layer *child) { parent->sublayers_.push_back(child); }

// Scopes nest, and the innermost alone decides: an outer scope's duration or disabling does not
// reach into it.
void LayerTree::begin(double duration, bool disableActions) { scopes_.push_back({duration, disableActions}); }

// Ends the innermost scope. Changes took effect when they were made, so nothing is applied here,
// and a commit without a begin does nothing.
void LayerTree::commit()
{
    if (!scopes_.empty())
        scopes_.pop_back();
}

double LayerTree::now() const { return clock_.monotonic(); }

// The position stays as it is, so a layer given another size grows or shrinks around its anchor.
void LayerTree::setBounds(Layer *l, const QRectF &bounds) { l->bounds_ = bounds; }
// Sets the place at once, with no animation. The position is that of the anchor: a frame at (10,
// 20) of 100 × 50 with anchor (0.5, 0.5) gives position (60, 45). Set the anchor first, as
// setAnchor() does not correct the position afterwards.
void LayerTree::setFrame(Layer *l, const QRectF &frame)
{
    l->bounds_ = QRectF(0, 0, frame.width(), frame.height());
    l->values_[size_t(LayerProperty::positionX)] = frame.x() + l->anchor_.x() * frame.width();
    l->values_[size_t(LayerProperty::positionY)] = frame.y() + l->anchor_.y() * frame.height();
}

void LayerTree::setAnchor(Layer *l, const QPointF &anchor) { l->anchor_ = anchor; }

// Exempts these properties from implicit animation only; addAnimation() can still move them.
void LayerTree::setStatic(Layer *l, std::initializer_list<LayerProperty> props)
{
    for (LayerProperty p : props)
        l->static_.insert(p);
}

void LayerTree::implicitChange(Layer *l, LayerProperty p, double from, double to)
{
    const Scope scope = scopes_.empty() ? Scope{kDefaultDuration, false} : scopes_.back();
    if (scope.disabled || scope.duration <= 0 || l->static_.contains(p) || from == to)
        return;
    LayerAnimation a;
    a.channels.push_back({p, basic(from, to, scope.duration, kImplicitCurve)});
    a.duration = scope.duration;
    addAnimation(l, implicitKey(p), std::move(a));
}

void LayerTree::setValue(Layer *l, LayerProperty p, double v)
{
    // Read before the new value is stored: a change made halfway then starts from what is on
    // screen. A value on its way from 0 to 10 that shows 4 and is set to 0 runs from 4 to 0,
    // without a jump.
    const double shown = presentation(l, p);
    l->values_[size_t(p)] = v;
    implicitChange(l, p, shown, v);
}

namespace {

// Where two images of one size and density differ, in their pixels and in
// the coordinates of the rectangle they are drawn into (`rect`, empty: the
// whole `bounds`), one pixel wider each way for smooth scaling. Both stay
// null for images that cannot be compared; both are empty when the images
// are the same.
void differingPart(const QImage &a, const QImage &b, const QRectF &bounds, const QRectF &rect, QRect &pixels,
                   QRectF &points)
{
    // Leaving the results null makes crossFade() lay both images out in full. The depth of 32 bits
    // is what allows a pixel to be compared as one quint32 below.
    if (a.size() != b.size() || a.format() != b.format() || a.devicePixelRatio() != b.devicePixelRatio()
        || a.depth() != 32 || a.isNull())
        return;
    const int w = a.width(), h = a.height();
    int top = h, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        const auto *pa = reinterpret_cast<const quint32 *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const quint32 *>(b.constScanLine(y));
        if (std::memcmp(pa, pb, size_t(w) * 4) == 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        int x = 0;
        // Only columns outside the range found so far can widen it, so both scans stop at its
        // edges. With left at 10, a row that first differs at 12 is left at 10.
        while (x < left && pa[x] == pb[x])
            ++x;
        left = std::min(left, x);
        x = w - 1;
        while (x > right && pa[x] == pb[x])
            --x;
        right = std::max(right, x);
    }
    if (bottom < 0)
        return;
    pixels = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1) & a.rect();
    const QRectF target = rect.isEmpty() ? QRectF(0, 0, bounds.width(), bounds.height()) : rect;
    // Points per pixel: an image 200 pixels wide over 100 points gives 0.5, so pixel column 40
    // lies 20 points in.
    const double kx = target.width() / w, ky = target.height() / h;
    points = QRectF(target.x() + pixels.x() * kx, target.y() + pixels.y() * ky, pixels.width() * kx,
                    pixels.height() * ky);
}

} // namespace

void LayerTree::setContents(Layer *l, const QImage &image, double scale, const QRectF &rect, qint64 outline)
{
    // The same picture again (a blink of eyes drawn shut either way) changes
    // nothing: no fade, and nothing to draw again.
    if (!image.isNull() && rect == l->contentsRect_ && scale == l->contentsScale_
        && (image.cacheKey() == l->contents_.cacheKey() || image == l->contents_))
        return;
    const Scope scope = scopes_.empty() ? Scope{kDefaultDuration, false} : scopes_.back();
    // A layer without contents shows its first image at once. A null image over existing contents
    // does fade: the old image goes out to nothing.
    const bool fade = !scope.disabled && scope.duration > 0 && !l->contents_.isNull();
    // The old image, rectangle and outline are saved here, before they are overwritten below. A
    // change in the middle of a fade starts from the full old contents, not from the blend on
    // screen.
    l->previous_ = fade ? l->contents_ : QImage();
    l->previousRect_ = fade ? l->contentsRect_ : QRectF();
    l->previousOutline_ = fade ? l->outline_ : 0;
    l->fadeFrom_ = fade ? l->contents_.cacheKey() : 0;
    l->fadeChangePixels_ = QRect();
    l->fadeChange_ = QRectF();
    l->forgetBlend();
    if (fade && rect == l->contentsRect_)
        differingPart(l->contents_, image, l->bounds_, rect, l->fadeChangePixels_, l->fadeChange_);
    l->contents_ = image;
    l->outline_ = outline ? outline : image.cacheKey();
    l->contentsRect_ = rect;
    l->contentsScale_ = scale;
    // The stored fade is the finished one, so once the animation ends the new contents are drawn
    // alone.
    l->values_[size_t(LayerProperty::contentsFade)] = 1;
    if (fade)
        implicitChange(l, LayerProperty::contentsFade, 0, 1);
    else
        l->animations_.remove(implicitKey(LayerProperty::contentsFade));
}

void LayerTree::addAnimation(Layer *l, const QString &key, LayerAnimation animation)
{
    // Start and order are stamped here, whatever the caller put in them. The order must be above 0
    // to count in presentation(), where the later of two animations on one property wins.
    animation.start = now();
    animation.order = ++counter_;
    l->animations_.insert(key, std::move(animation));
    if (!suspended())
        takeFrames();
    emit frame();
}

// The latest plain animation replaces the stored value and additive ones are summed on top: a
// stored 10, a plain animation at 4 and an additive one at 3 show 7.
double LayerTree::presentation(const Layer *l, LayerProperty p, double t) const
{
    double base = l->value(p);
    double added = 0;
    quint64 latest = 0;
    for (const LayerAnimation &a : l->animations_) {
        // An animation added while a frame is handed out starts after it.
        double local = std::max(0.0, t - a.start);
        // An ended animation counts for nothing even before step() has erased it, so the value
        // shown does not depend on when frames arrive.
        if (local >= a.duration)
            continue;
        // The timing bends the clock of the whole animation before the tracks apply their own
        // curves: 1 into a duration of 2, a timing value of 0.8 reads the tracks at 1.6.
        if (!(a.timing == TimingCurve::linear()) && a.duration > 0)
            local = a.timing.value(local / a.duration) * a.duration;
        for (const LayerAnimation::Channel &c : a.channels) {
            if (c.property != p)
                continue;
            const double v = c.track.value(local, base);
            if (a.additive) {
                added += v;
            } else if (a.order > latest) {
                latest = a.order;
                base = v;
            }
        }
    }
    return base + added;
}

bool LayerTree::isAnimating() const
{
    for (const auto &l : layers_)
        if (!l->animations_.isEmpty())
            return true;
    return false;
}

void LayerTree::advanceFrame(double now) { step(now); }

void LayerTree::step() { step(now()); }

void LayerTree::step(double t)
{
    for (const auto &l : layers_) {
        for (auto it = l->animations_.begin(); it != l->animations_.end();) {
            if (t - it->start >= it->duration)
                it = l->animations_.erase(it);
            else
                ++it;
        }
        // With the fade's animation gone the old image is no longer drawn, so it and the blend
        // made from it are let go.
        if (!l->previous_.isNull() && !l->animations_.contains(implicitKey(LayerProperty::contentsFade))) {
            l->previous_ = QImage();
            l->previousOutline_ = 0;
            l->forgetBlend();
        }
    }
    if (!isAnimating())
        stopFrames();
    // Listeners of frame() run while frameTime_ holds this frame's time. Restoring the outer
    // value, not clearing it, keeps a step() made from inside a listener from ending the outer
    // frame's time.
    const std::optional<double> outer = frameTime_;
    frameTime_ = t;
    emit frame();
    frameTime_ = outer;
}

// Cuts an image to its pixels that are not fully transparent and tells where the cut lay, in
// points. A null or wholly transparent image gives an empty result.
LayerTree::Trimmed LayerTree::trimmed(const QImage &source)
{
    if (source.isNull())
        return {};
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (row[x] >> 24) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0)
        return {};
    // One pixel of room keeps the edges' filtering intact.
    const QRect pixels = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1)
                             .intersected(image.rect());
    // Pixels become points here: at a ratio of 2, visible columns 40 to 59 are cut as 39 to 60,
    // which is x 19.5 and width 11.
    const double dpr = image.devicePixelRatio();
    QImage cut = image.copy(pixels);
    cut.setDevicePixelRatio(dpr);
    return {cut, QRectF(pixels.x() / dpr, pixels.y() / dpr, pixels.width() / dpr, pixels.height() / dpr)};
}

// Key times are fractions of the duration, ascending from 0, at least one for each value. Values
// 0, 10, 0 at 0, 0.25, 0.75 over 2 give segments of 0.5 and 1, then a hold of 0.5.
KeyframeTrack LayerTree::keyframes(const std::vector<double> &values, const std::vector<double> &keyTimes,
                                   double duration, const std::vector<TimingCurve> &curves)
{
    KeyframeTrack track;
    if (values.empty())
        return track;
    // A segment of no length puts the track on its first value at once.
    track.cubic(values.front(), 0, TimingCurve::linear());
    for (size_t i = 1; i < values.size(); ++i) {
        const double span = (keyTimes[i] - keyTimes[i - 1]) * duration;
        // With fewer curves than segments the last curve serves the rest; with none, all are
        // linear.
        const TimingCurve curve = curves.empty() ? TimingCurve::linear() : curves[std::min(i - 1, curves.size() - 1)];
        track.cubic(values[i], span, curve);
    }
    // Past the last key time the track holds its last value.
    if (keyTimes.back() < 1)
        track.cubic(values.back(), (1 - keyTimes.back()) * duration, TimingCurve::linear());
    return track;
}

KeyframeTrack LayerTree::basic(double from, double to, double duration, TimingCurve curve)
{
    KeyframeTrack track;
    track.cubic(from, 0, TimingCurve::linear()).cubic(to, duration, curve);
    return track;
}

KeyframeTrack LayerTree::spring(double from, double to, double mass, double stiffness, double damping,
                                double *settlingDuration)
{
    // The oscillator m·x″ + c·x′ + k·(x − to) = 0 as a response and a damping fraction.
    const double w0 = std::sqrt(stiffness / mass);
    // Mass 1, stiffness 100 and damping 10 give w0 = 10, a response of about 0.628 and a damping
    // fraction of 0.5. Mass and stiffness must be above 0.
    const Spring s(2 * M_PI / w0, damping / (2 * std::sqrt(stiffness * mass)));
    const double settle = s.settlingTime();
    // The track is as long as the spring takes to settle; an animation given a shorter duration
    // drops it before it comes to rest.
    if (settlingDuration)
        *settlingDuration = settle;
    KeyframeTrack track;
    track.cubic(from, 0, TimingCurve::linear()).spring(to, settle, s);
    return track;
}

} // namespace dorvali
