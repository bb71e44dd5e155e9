#pragma once
#include "mascot/ZubView.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace dorvali::test {

// The tray's buddy painted straight from the view: size 15, eyes open, no
// pill, standing on the bottom edge of a 24 x 22 frame, centred.
inline QImage trayBuddyFrame(Mood mood, Hat hat, qreal scale)
{
    ZubView view(mood, 0, 0, 15);
    view.hat = hat;
    view.blinkOverride = false;
    view.showsPill = false;
    QImage frame(int(std::ceil(24 * scale)), int(std::ceil(22 * scale)), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    frame.setDevicePixelRatio(scale);
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate((24 - view.layoutSize().width()) / 2, 22 - view.layoutSize().height());
    view.paint(p);
    p.end();
    return frame;
}

// The same in the tray's square slot, which shows the frame's middle 22
// points.
inline QImage trayBuddyInItsFrame(Mood mood, Hat hat, qreal scale)
{
    return trayBuddyFrame(mood, hat, scale).copy(int(scale), 0, int(22 * scale), int(22 * scale));
}

} // namespace dorvali::test
