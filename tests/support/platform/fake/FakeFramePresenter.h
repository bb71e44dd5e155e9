#pragma once
#include "platform/FramePresenter.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <memory>

namespace dorvali {

// What a fake presenter put where; shared, so that a test still reads it
// after the window has taken the presenter.
struct PresentedFrames {
    QImage screen;         // the window as presented frames left it
    QList<QRect> targets;  // each frame's rectangle in the window
    int failFrom = -1;     // from this frame on (0-based) presenting fails
};

// Copies each frame's rectangle into an image of the window.
class FakeFramePresenter final : public FramePresenter {
public:
    explicit FakeFramePresenter(std::shared_ptr<PresentedFrames> log) : log_(std::move(log)) {}

    bool present(const QImage &image, const QRect &source, const QPoint &target) override
    {
        if (log_->failFrom >= 0 && log_->targets.size() >= log_->failFrom)
            return false;
        const QRect to(target, source.size());
        if (log_->screen.isNull()) {
            log_->screen = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
            log_->screen.fill(Qt::transparent);
        }
        QPainter p(&log_->screen);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        QImage part = image.copy(source);
        part.setDevicePixelRatio(1);
        p.drawImage(to.topLeft(), part);
        log_->targets.append(to);
        return true;
    }

private:
    std::shared_ptr<PresentedFrames> log_;
};

} // namespace dorvali
