#pragma once
#include "mascot/DirectFrames.h"
#include "mascot/ZubView.h"
#include "mascot/anim/Animator.h"
#include "mascot/anim/BlinkLoop.h"
#include "mascot/layers/LayerPainter.h"
#include "mascot/layers/LayerTree.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dorvali {

class Clock;
class Random;

// A live Zub for the places that embed one (popover header, settings,
// statistics, onboarding). Give it the fields with setView(); it plays the
// squash, the top's travel and the pops on each change of `tick`, springs
// the lean, the mood and the pill, and blinks by itself while shown. Nothing
// runs while Zub is still, and no frame is drawn while the widget is hidden:
// its animations go on in time and it shows them as they are when it is
// shown again.
//
// Frames are cheap: the pieces of the drawing (the lower body, the extra,
// the pops, the top face with all it wears, the pill) are drawn once per
// look as images and each frame only places them (the squash and lean of
// the whole, the travel of the top, each pop's stretch), repainting no more
// than what moved; a blink blends the face of an image with the eyes closed
// over it. While the mood or the hat cross-fade, frames are drawn whole from
// the vectors.
class ZubWidget : public QWidget {
    Q_OBJECT
public:
    ZubWidget(const Clock &clock, Random &random, QWidget *parent = nullptr);
    ~ZubWidget() override;

    // Fields equal to the current ones change nothing (and repaint nothing).
    void setView(const ZubView &view);
    const ZubView &view() const { return view_; }
    // The fields with every animated value as it is drawn right now.
    ZubView presentedView() const;

    const Animator &animator() const { return animator_; }
    bool blinkScheduled() const { return blink_.scheduled(); }
    const BlinkLoop &blinkLoop() const { return blink_; }

    // The view's drawingSize(): its layout box with the margin that keeps
    // hats, extras and shadows whole. Zub's layout box is centred in the widget.
    QSize sizeHint() const override;

    // How often piece images were drawn, and frames drawn whole from the
    // vectors (tests, benches).
    int pieceRenders() const { return pieceRenders_; }
    int vectorFrames() const { return vectorFrames_; }
    // The part of the widget the last animation frame asked to repaint.
    QRect lastFrameDamage() const { return lastDamage_; }
    // The device's pixels as the widget meets them: how many to a point, and
    // where the widget's origin falls between two (0 … 1 each way).
    struct Grid {
        double scale = 1;
        QPointF phase;
        friend bool operator==(const Grid &, const Grid &) = default;
    };
    // The grid of the widget's window.
    Grid screenGrid() const;
    // The grid at `scale` with the widget's origin at a device position.
    static Grid gridAt(double scale, const QPointF &deviceOrigin);
    // The images a frame of `view` draws on a grid, in the widget's
    // coordinates; none when the frame is drawn from the vectors.
    std::optional<std::vector<LayerImageDraw>> frameImages(const ZubView &view, const Grid &grid);

    // Frames put straight into the window while Zub moves, past the
    // toolkit's repaint, each composed on an image of what lies under the
    // widget (taken from the window once per place, size and pixel ratio).
    // A frame goes through the toolkit instead when it is drawn from the
    // vectors, at a fractional pixel ratio, or where a widget above Zub
    // meets it; any paint of the toolkit in Zub's rectangle (something
    // under or over it changed) takes the image under it again. The source
    // is asked each time the widget is shown; null: the toolkit paints all.
    std::function<std::shared_ptr<FramePresenter>()> presenters;
    bool presenting() const { return frames_.presenting(); }
    // Frames put through the presenter so far, and images taken of what
    // lies under Zub (tests, benchmarks).
    int presentedFrames() const { return frames_.presented(); }
    int backdropsTaken() const { return backdropsTaken_; }

    // Timings of the key-press animations, in seconds.
    static constexpr double kSquashDuration = 0.42;
    static constexpr double kHopDuration = 0.36;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Pieces;
    struct PillPiece;
    const Pieces &piecesFor(const ZubView &view, const QPointF &origin, const Grid &grid);
    const LayerTree::Trimmed &pillFor(const ZubView &view, const QPointF &origin, const Grid &grid);
    LayerTree::Trimmed renderPiece(const QRectF &area, const Grid &grid,
                                   const std::function<void(QPainter &)> &draw);
    void animationFrame();
    bool presentFrame(const QRect &damage);
    // Whether a visible widget stacked above Zub meets `rect` (the window's coordinates).
    bool coveredAbove(const QRect &rect) const;
    void playPress();
    void updateBlinkLoop();
    void setEyes(bool closed);
    // Hidden in a window that has been shown (a closed popover, a page not shown).
    bool offScreen() const;

    const Clock &clock_;
    Random &random_;
    Animator animator_;
    ZubView view_;
    Mood fromMood_ = Mood::happy;
    Hat leavingHat_ = Hat::none;
    BlinkLoop blink_;
    bool hasView_ = false;

    // Images of the last few looks (an eye state each, a pixel ratio each).
    std::vector<std::unique_ptr<Pieces>> pieces_;
    std::unique_ptr<PillPiece> pill_;
    // The images the last frame put on screen, and where.
    struct Shown {
        const QImage *piece;
        qint64 image;
        QRectF target;
        QTransform transform;
        double opacity;
        QRectF covered;
        bool operator==(const Shown &o) const
        {
            return image == o.image && target == o.target && transform == o.transform && opacity == o.opacity;
        }
    };
    static std::vector<Shown> shownOf(const std::vector<LayerImageDraw> &draws);
    std::optional<std::vector<Shown>> shown_;
    // The images of the last animation frame, for the paint that shows it.
    std::optional<std::vector<LayerImageDraw>> frame_;
    Grid frameGrid_;
    QSize frameSize_;
    QRect lastDamage_;
    int pieceRenders_ = 0;
    int vectorFrames_ = 0;

    DirectFrames frames_{*this, false};
    QImage backdrop_;       // what the window shows under Zub, without Zub
    QPoint backdropAt_;     // where it was taken, in the window
    bool takingBackdrop_ = false;
    int backdropsTaken_ = 0;
};

} // namespace dorvali
