#pragma once
#include "core/Hat.h"
#include "core/Mood.h"
#include "core/Season.h"
#include "core/ZubPalette.h"
#include "core/model/AppModel.h"
#include "mascot/ZubView.h"
#include "mascot/anim/BlinkLoop.h"
#include "mascot/layers/LayerDamage.h"
#include "mascot/layers/LayerPainter.h"
#include "mascot/layers/LayerTree.h"
#include "mascot/DirectFrames.h"
#include "platform/FramePresenter.h"

#include <QHash>
#include <QSizeF>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace dorvali {

class Clock;
class Random;

// Zub inside the floating window: a small tree of layers filled with images
// of single pieces of the drawing (skirt, top, pops, pill, bubble) and
// animated on every key press (squash, travel of the top, hop of the pops, a
// spring lean toward the key's side) and while idle (blinks and fidgets).
// Images are rendered again only when what they show changes; the top is
// cached per eye state and gaze. While the window is hidden nothing is
// rendered and no frame is drawn: the view catches up when it is shown.
//
// The logic works in the window's design space, 180 × 244 points with the
// origin at the bottom left and y up, whatever the widget's real size: the
// widget scales that space uniformly onto itself when it paints.
class ZubLayerView : public QWidget {
    Q_OBJECT
public:
    // What the skirt, top and pops images were rendered for.
    struct Look {
        Mood mood = Mood::happy;
        Hat hat = Hat::none;
        ZubPalette palette = ZubPalette::cream();
        bool glow = false;
        std::optional<Season> season;
        bool showPops = true;
        friend bool operator==(const Look &, const Look &) = default;
    };

    // How often each image was rendered, and the fades used (tests, benches).
    struct RenderLog {
        int skirt = 0, top = 0, pops = 0, pill = 0, bubble = 0, note = 0;
        double imageFade = 0; // duration of the last skirt/top/pops transaction
        double pillFade = 0;
    };

    ZubLayerView(AppModel &model, const Clock &clock, Random &random, QWidget *parent = nullptr);
    ~ZubLayerView() override;

    static constexpr QSizeF kDesignSize{180, 244};

    void syncLayers();
    void modelChanged();
    void playPress();
    void playLean(double pan);
    QImage renderPart(ZubView::Part part, int wpm, const std::optional<QString> &pillText);
    void showBubble(const std::optional<AppModel::Bubble> &bubble);
    void resetRenderCache();

    double renderBoost() const { return renderBoost_; }
    void setRenderBoost(double boost) { renderBoost_ = boost; }
    // The backing scale: the window's device-pixel ratio, else the primary
    // screen's, else 2; a set override wins (screenshots).
    double backingScale() const;
    void setBackingScaleOverride(std::optional<double> scale);

    // Idle life. Each loop sleeps on a single-shot timer and runs only while
    // the view is visible; the steps are public so tests can run them on an
    // injected clock.
    void blinkStep();      // closes the eyes for 0.11 s when visible
    void idleStep();       // plays the fidget of the mood when due
    void playStretch();
    void playWiggle();
    void playHum();
    void playHop();
    void lookAround();     // three gazes, 0.6 … 0.9 s each
    void lookStep();       // the next gaze, or the end of the look
    bool lookingAround() const { return lookIndex_ >= 0; }
    bool visibleOnScreen() const;
    const QTimer &blinkTimer() const { return blink_.waitTimer(); }
    const BlinkLoop &blinkLoop() const { return blink_; }
    // Hidden in a window that has been shown: model changes wait for the next show.
    bool offScreen() const;
    const QTimer &idleTimer() const { return idleTimer_; }

    // State the tests and the window read.
    const LayerTree &tree() const { return tree_; }
    LayerTree &tree() { return tree_; }
    Layer *layer(const QString &name) const;
    bool blink() const { return blinkClosed_; }
    void setBlink(bool on) { blinkClosed_ = on; }
    std::optional<QSizeF> idleLook() const { return idleLook_; }
    const RenderLog &renderLog() const { return log_; }
    int topCacheSize() const { return int(topCache_.size()); }
    std::optional<Look> rendered() const { return rendered_; }
    static QString gazeKey(bool blink, const std::optional<QSizeF> &gaze);
    Look currentLook() const;

    // The view as drawn now, at a device-pixel ratio, `size` logical pixels.
    QImage grabFrame(const QSize &size, double devicePixelRatio) const;

    // Called after every painted frame (the shaped window follows the alpha).
    std::function<void()> onFrame;

    // Frames put straight into the window while Zub moves, past the toolkit's
    // repaint; the toolkit still paints what it is asked to (the first show,
    // exposes, resizes, grabs). Null: every frame goes through the toolkit,
    // as it also does at a fractional device-pixel ratio.
    void setPresenter(std::unique_ptr<FramePresenter> presenter);
    bool presenting() const { return frames_.presenting(); }
    // Frames put through the presenter so far (tests, benchmarks).
    int presentedFrames() const { return frames_.presented(); }
    const TurnedImages &turnedImages() const { return turned_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool presentFrame(const QRect &rect);
    void buildTree();
    void observe(AppModel::Field field);
    void treeChanged();
    void scheduleBlink();
    void scheduleIdle();
    void endLookAround();
    double renderScale() const;
    ZubView pieceView(ZubView::Part part, int wpm, const std::optional<QString> &pillText) const;

    AppModel &model_;
    const Clock &clock_;
    Random &random_;
    LayerTree tree_;
    LayerDamage damage_;
    Layer *pill_, *lean_, *squash_, *skirt_, *travel_, *top_, *pops_, *bubble_, *note_;

    qint64 lastTick_ = 0;
    double lastLean_ = 0;
    bool blinkClosed_ = false;
    std::optional<QSizeF> idleLook_;
    std::optional<Look> rendered_;
    std::optional<QString> renderedGaze_;
    std::optional<QString> renderedPill_;
    std::optional<int> renderedBubble_;
    QHash<QString, LayerTree::Trimmed> topCache_;
    double renderBoost_ = 1;
    std::optional<double> backingOverride_;
    bool pending_ = false;
    RenderLog log_;

    bool stale_ = false; // model changes missed while off screen
    void catchUp();

    DirectFrames frames_{*this};
    TurnedImages turned_; // Zub's images as drawn leaning

    BlinkLoop blink_;
    QTimer idleTimer_, lookTimer_;
    int lookIndex_ = -1;
};

} // namespace dorvali
