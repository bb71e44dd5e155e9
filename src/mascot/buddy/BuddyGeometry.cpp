#include "mascot/buddy/BuddyGeometry.h"

#include <algorithm>
#include <cmath>

namespace dorvali::buddy {

double effectiveScale(double scale)
{
    if (!std::isfinite(scale))
        scale = 1.0;
    return std::min(std::max(scale, kMinScale), kMaxScale);
}

double pinchScale(double start, double m)
{
    if (!std::isfinite(start))
        start = 1.0;
    return effectiveScale(start * m);
}

QSize windowSize(double scale)
{
    const double s = effectiveScale(scale);
    // std::round takes halves away from zero.
    return {int(std::round(kDesignWidth * s)), int(std::round(kDesignHeight * s))};
}

QRectF resizedFrame(const QRectF &old, const QSizeF &size)
{
    return {old.x() + (old.width() - size.width()) * 0.5, old.y(), size.width(), size.height()};
}

QRectF bodyFrame(const QRectF &panel)
{
    const double s = panel.width() / kDesignWidth;
    return {panel.center().x() - 60 * s, panel.y() + kFootHeight * s, 120 * s, 96 * s};
}

QPointF defaultOrigin(const QRectF &visible)
{
    return {visible.x() + visible.width() - kDesignWidth - kDefaultInset, visible.y() + kDefaultInset};
}

QPointF clampedDragOrigin(const QPointF &proposed, const QRectF &visible, const QSizeF &size)
{
    const double w = size.width(), h = size.height();
    double x = std::max(proposed.x(), visible.x() - 0.4 * w);
    double y = std::max(proposed.y(), visible.y() - 0.2 * h);
    x = std::min(x, visible.x() + visible.width() - 0.6 * w);
    y = std::min(y, visible.y() + visible.height() - 0.8 * h);
    return {x, y};
}

std::optional<ScreenArea> screenFor(const QPointF &point, const QList<ScreenArea> &screens)
{
    for (const ScreenArea &s : screens) {
        // Contains with the far edges open, as a half-open screen rectangle.
        const QRectF &f = s.frame;
        if (point.x() >= f.x() && point.x() < f.x() + f.width() && point.y() >= f.y()
            && point.y() < f.y() + f.height())
            return s;
    }
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

std::optional<QRectF> restorableFrame(const QRectF &saved, const QList<ScreenArea> &screens,
                                      std::optional<QSizeF> size)
{
    const bool finite = std::isfinite(saved.x()) && std::isfinite(saved.y()) && std::isfinite(saved.width())
                        && std::isfinite(saved.height());
    if (!finite || !(saved.width() > 0) || !(saved.height() > 0))
        return std::nullopt;
    const ScreenArea *best = nullptr;
    double bestArea = 0;
    for (const ScreenArea &s : screens) {
        const QRectF overlap = saved.intersected(s.frame);
        const double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = &s;
        }
    }
    if (!best)
        return std::nullopt;
    const QRectF sized = size ? resizedFrame(saved, *size) : saved;
    return QRectF(clampedDragOrigin(sized.topLeft(), best->visible, sized.size()), sized.size());
}

QRectF hitArea()
{
    // A 132 × 138 area centred across the window, 32 points above its bottom.
    const double w = 132, h = 138;
    return {(kDesignWidth - w) / 2, kFootHeight, w, h};
}

double bubbleBottomEdge(double viewHeight, double imageHeight)
{
    return std::min(viewHeight - imageHeight - 2, kBubbleBottom);
}

} // namespace dorvali::buddy
