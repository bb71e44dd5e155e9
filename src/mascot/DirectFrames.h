#pragma once
#include "platform/FramePresenter.h"

#include <QImage>
#include <QObject>
#include <QRegion>
#include <functional>
#include <memory>

class QPainter;
class QWidget;

namespace dorvali {

// Animation frames of one widget put straight into its top-level window
// through a FramePresenter, past the toolkit's repaint. The widget paints
// each frame's rectangle into an image of itself; the toolkit still paints
// what it is asked to (first shows, exposes, resizes, grabs), and the widget
// tells this what it painted so that an expose never shows an older frame
// from the toolkit's backing store. A presenter that fails hands everything
// back to the toolkit.
//
// Frames are presented only at whole device pixels per point: a rectangle of
// points is then a rectangle of pixels, painted exactly.
class DirectFrames : public QObject {
public:
    // With `wholeFirst`, the first frame after a show or a change of size
    // presents the whole widget, whatever its rectangle; without, only what
    // the caller asks for ever reaches the window.
    explicit DirectFrames(QWidget &widget, bool wholeFirst = true);
    ~DirectFrames() override;

    // Several widgets of one window may share one presenter.
    void setPresenter(std::shared_ptr<FramePresenter> presenter);
    bool presenting() const { return presenter_ != nullptr; }
    // Frames presented so far (tests, benchmarks).
    int presented() const { return presented_; }

    // Paints `area` (the widget's coordinates) of the frame with `paint`,
    // which draws every pixel of the rectangle it is given, with the painter
    // open on the image or straight into the image's pixels (the image is
    // left as it was by the frames before, at the widget's device-pixel
    // ratio), and presents it. False when the frame was not presented: the caller
    // repaints through the toolkit.
    using Paint = std::function<void(QPainter &, QImage &, const QRect &)>;
    bool present(const QRect &area, const Paint &paint);

    // The toolkit painted this part of the widget into its backing store.
    void toolkitPainted(const QRegion &region) { toolkitStale_ -= region; }
    // The image kept between frames no longer shows the widget (hidden).
    void forget();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &widget_;
    bool wholeFirst_;
    std::shared_ptr<FramePresenter> presenter_;
    QImage frame_;          // the widget as last presented, in native pixels
    // Open on `frame_` while it lasts: beginning a painter costs about as
    // much as a small frame's drawing.
    std::unique_ptr<QPainter> painter_;
    bool frameCurrent_ = false;
    QRegion toolkitStale_;  // presented since the toolkit last painted it
    int presented_ = 0;
};

} // namespace dorvali
