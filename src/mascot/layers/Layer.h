#pragma once
#include "mascot/anim/KeyframeTrack.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QString>
#include <array>
#include <vector>

namespace dorvali {

// The animatable values of a layer. The transform is kept as its parts: a
// translation, a rotation about z (radians, counter-clockwise with y up) and
// a scale, composed as translate · rotate · scale about the anchor point.
enum class LayerProperty {
    positionX, positionY, translationY, rotation, scaleX, scaleY, opacity, contentsFade
};
constexpr int kLayerPropertyCount = 8;

// One running animation: tracks for one or more properties, keyed by name on
// its layer. A key-frame track sets the value outright (later animations win);
// an additive one adds to what is there.
struct LayerAnimation {
    struct Channel {
        LayerProperty property;
        KeyframeTrack track;
    };
    std::vector<Channel> channels;
    double start = 0;
    double duration = 0;
    bool additive = false;
    // One curve over the whole animation, on top of the tracks' own.
    TimingCurve timing = TimingCurve::linear();
    quint64 order = 0;
};

struct LayerCrossFade;

// A node of the buddy's layer tree, in a y-up coordinate space: `bounds` has
// its origin at the bottom left; the layer's anchor point (a fraction of its
// bounds) sits at `position` in its parent. Contents are an image drawn
// stretched over the bounds. Values are changed through LayerTree, which
// decides whether a change animates.
class Layer {
public:
    explicit Layer(QString name) : name_(std::move(name)) {}
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;

    const QString &name() const { return name_; }
    QRectF bounds() const { return bounds_; }
    QPointF anchor() const { return anchor_; }
    const QImage &contents() const { return contents_; }
    const QImage &previousContents() const { return previous_; }
    // Where the contents are drawn, in points from the bounds' top-left
    // corner with y down (images keep their own orientation); empty: the
    // whole bounds.
    QRectF contentsRect() const { return contentsRect_; }
    QRectF previousRect() const { return previousRect_; }
    // The shape of the contents' opaque part (see LayerTree::setContents).
    qint64 outline() const { return outline_; }
    qint64 previousOutline() const { return previousOutline_; }
    double contentsScale() const { return contentsScale_; }
    // The last change of contents that faded: the image it came from (its
    // cache key) and where that image and the contents differ, in the
    // contents' coordinates (as contentsRect, from the bounds' top-left, y
    // down). The rectangle is null when that is not known (images of other
    // sizes or places, or no difference): then the whole. Kept after the
    // fade has ended.
    qint64 fadeFrom() const { return fadeFrom_; }
    QRectF fadeChange() const { return fadeChange_; }
    double value(LayerProperty p) const { return values_[size_t(p)]; }
    const std::vector<Layer *> &sublayers() const { return sublayers_; }
    const QHash<QString, LayerAnimation> &animations() const { return animations_; }
    bool hasAnimation(const QString &key) const { return animations_.contains(key); }
    // Properties whose changes never animate implicitly.
    const QSet<LayerProperty> &staticProperties() const { return static_; }

private:
    friend class LayerTree;
    friend LayerCrossFade crossFade(const Layer &l, double fade);
    void forgetBlend() const
    {
        blend_ = QImage();
        blendFade_ = -1;
        blendFrom_ = QImage();
        blendInto_ = QImage();
    }
    QString name_;
    QRectF bounds_;
    QPointF anchor_{0.5, 0.5};
    QImage contents_, previous_;
    QRectF contentsRect_, previousRect_;
    double contentsScale_ = 1;
    qint64 outline_ = 0, previousOutline_ = 0;
    qint64 fadeFrom_ = 0;
    QRectF fadeChange_;
    QRect fadeChangePixels_; // the same in the images' pixels
    // The cross-fade as drawn at blendFade_ (see forEachLayerImage), over
    // blendRect_ (points, as contentsRect).
    mutable QImage blend_;
    mutable double blendFade_ = -1;
    mutable QRectF blendRect_;
    // Images of other sizes or places: both laid out once per fade over
    // blendRect_, pixel for pixel with the blend.
    mutable QImage blendFrom_, blendInto_;
    std::array<double, kLayerPropertyCount> values_{0, 0, 0, 0, 1, 1, 1, 1};
    std::vector<Layer *> sublayers_;
    QHash<QString, LayerAnimation> animations_;
    QSet<LayerProperty> static_;
};

} // namespace dorvali
