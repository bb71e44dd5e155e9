#pragma once
#include "mascot/layers/Layer.h"
#include "mascot/anim/FrameDriven.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace dorvali {

class Clock;

// Owns the layers of one view and animates them on an injected clock.
//
// Changes made through the setters take effect at once in the model values.
// Opacity, contents (a cross-fade) and, unless the layer marks them static,
// position and transform parts animate implicitly from what is on screen over
// the current transaction's duration (0.25 s outside any transaction; none
// inside a transaction that disables actions). Explicit animations are added
// under a key, replacing one under the same key on that layer, and are
// dropped when they end. The process's frame clock drives everything, only
// while something moves and the tree is not suspended; frame() asks the owner
// to repaint.
class LayerTree : public QObject, public FrameDriven {
    Q_OBJECT
public:
    explicit LayerTree(const Clock &clock, QObject *parent = nullptr);
    ~LayerTree() override;

    Layer *root() { return root_; }
    const Layer *root() const { return root_; }
    Layer *make(const QString &name);
    void addSublayer(Layer *parent, Layer *child);

    // Transactions nest; the innermost one rules.
    void begin(double duration, bool disableActions = false);
    void commit();

    void setBounds(Layer *l, const QRectF &bounds);
    // Bounds of the frame's size, and the position that puts the frame there
    // with the current anchor point; never animates.
    void setFrame(Layer *l, const QRectF &frame);
    void setAnchor(Layer *l, const QPointF &anchor);
    // `outline` names the shape of the image's opaque part: images that
    // differ only inside it (the eyes of a blink) share one; 0 takes the
    // image's own key.
    void setContents(Layer *l, const QImage &image, double scale, const QRectF &rect = QRectF(),
                     qint64 outline = 0);

    // An image cut to the pixels it covers, and where that part lies in
    // points (y down from the image's top-left corner). Painting fewer
    // transparent pixels keeps frames cheap.
    struct Trimmed {
        QImage image;
        QRectF rect;
    };
    static Trimmed trimmed(const QImage &image);
    void setContents(Layer *l, const Trimmed &trimmed, double scale, qint64 outline = 0)
    {
        setContents(l, trimmed.image, scale, trimmed.rect, outline);
    }
    void setValue(Layer *l, LayerProperty p, double v);
    // Marks properties whose changes never animate implicitly on `l`.
    void setStatic(Layer *l, std::initializer_list<LayerProperty> props);

    void addAnimation(Layer *l, const QString &key, LayerAnimation animation);
    // The value drawn now: the model value, or the latest key-frame animation
    // of it, plus every additive animation.
    double presentation(const Layer *l, LayerProperty p) const { return presentation(l, p, now()); }
    // The same at the time `t` (a frame reads the clock once for every value).
    double presentation(const Layer *l, LayerProperty p, double t) const;

    bool isAnimating() const override;
    double now() const;
    // The moment a drawing of the tree shows: while a frame is handed out
    // or a moment is held, that time, so that a frame's damage, its pixels
    // and the window's outline are all of one moment (and a cross-fade's
    // blend is made once for them); else now().
    double drawingTime() const { return frameTime_ ? *frameTime_ : now(); }
    // Holds drawingTime() where it is while it lives: a paint and what
    // follows from it (the window's shape) show one moment.
    class HeldMoment {
    public:
        explicit HeldMoment(LayerTree &tree) : tree_(tree), outer_(tree.frameTime_)
        {
            tree.frameTime_ = tree.drawingTime();
        }
        ~HeldMoment() { tree_.frameTime_ = outer_; }
        HeldMoment(const HeldMoment &) = delete;
        HeldMoment &operator=(const HeldMoment &) = delete;

    private:
        LayerTree &tree_;
        std::optional<double> outer_;
    };
    void step() override;

    // Key-frame track helpers: values at key times (0 … 1) over `duration`,
    // with one curve per segment; and a spring from → to.
    static KeyframeTrack keyframes(const std::vector<double> &values, const std::vector<double> &keyTimes,
                                   double duration, const std::vector<TimingCurve> &curves);
    static KeyframeTrack basic(double from, double to, double duration, TimingCurve curve);
    static KeyframeTrack spring(double from, double to, double mass, double stiffness, double damping,
                                double *settlingDuration);

signals:
    void frame();

private:
    struct Scope {
        double duration;
        bool disabled;
    };
    void implicitChange(Layer *l, LayerProperty p, double from, double to);
    void advanceFrame(double now) override;
    void step(double now);

    std::vector<std::unique_ptr<Layer>> layers_;
    Layer *root_ = nullptr;
    std::vector<Scope> scopes_;
    quint64 counter_ = 0;
    std::optional<double> frameTime_;
};

} // namespace dorvali
