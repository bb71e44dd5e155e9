#include "mascot/DirectFrames.h"

#include "platform/LogCategories.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace dorvali {

DirectFrames::DirectFrames(QWidget &widget, bool wholeFirst) : widget_(widget), wholeFirst_(wholeFirst) {}

DirectFrames::~DirectFrames() = default;

void DirectFrames::forget()
{
    frameCurrent_ = false;
    painter_.reset();
    frame_ = QImage();
}

void DirectFrames::setPresenter(std::shared_ptr<FramePresenter> presenter)
{
    presenter_ = std::move(presenter);
    frameCurrent_ = false;
    if (presenter_)
        if (QWindow *w = widget_.window()->windowHandle())
            w->installEventFilter(this);
}

bool DirectFrames::present(const QRect &r, const Paint &paint)
{
    if (!presenter_ || !widget_.isVisible() || r.isEmpty())
        return false;
    const double dpr = widget_.devicePixelRatioF();
    const int k = int(dpr);
    if (k < 1 || k != dpr)
        return false;
    QRect area = r & widget_.rect();
    if (area.isEmpty())
        return false;
    if (!frameCurrent_ || frame_.size() != widget_.size() * k) {
        painter_.reset();
        frame_ = QImage(widget_.size() * k, QImage::Format_ARGB32_Premultiplied);
        if (frame_.isNull())
            return false;
        frame_.setDevicePixelRatio(k);
        painter_ = std::make_unique<QPainter>(&frame_);
        if (wholeFirst_)
            area = widget_.rect();
    }
    painter_->save();
    paint(*painter_, frame_, area);
    painter_->restore();
    const QRect pixels(area.topLeft() * k, area.size() * k);
    if (!presenter_->present(frame_, pixels, widget_.mapTo(widget_.window(), area.topLeft()) * k)) {
        qCDebug(lcBuddy) << "frames go through the toolkit from now on";
        presenter_.reset();
        widget_.update(toolkitStale_);
        toolkitStale_ = QRegion();
        return false;
    }
    frameCurrent_ = true;
    toolkitStale_ += area;
    ++presented_;
    return true;
}

bool DirectFrames::eventFilter(QObject *watched, QEvent *event)
{
    // The toolkit answers an expose from its backing store, unpainted, when
    // nothing there is due for a repaint: what was presented since must be
    // painted there first, or the expose would show an older frame.
    if (event->type() == QEvent::Expose && !toolkitStale_.isEmpty()) {
        widget_.update(toolkitStale_);
        toolkitStale_ = QRegion();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dorvali
