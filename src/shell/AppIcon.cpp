#include "shell/AppIcon.h"

#include "mascot/ZubView.h"
#include "shell/BrandTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace dorvali {

void paintAppIcon(QPainter &p, const QRectF &box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A rounded square with a little margin, as icon themes expect.
    const qreal side = std::min(box.width(), box.height());
    const QRectF tile(box.center().x() - side * 0.45, box.center().y() - side * 0.45, side * 0.9,
                      side * 0.9);
    const QPainterPath shape = brand::roundedRect(tile, side * 0.2);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor(0xB7, 0x9C, 0xFF));
    fill.setColorAt(1, QColor(0xF3, 0x9B, 0xBD));
    p.fillPath(shape, fill);
    QRadialGradient shine(QPointF(tile.left() + tile.width() * 0.3, tile.top() + tile.height() * 0.2),
                          tile.width() * 0.8);
    shine.setColorAt(0, QColor(255, 255, 255, 110));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(shape, shine);
    // Zub, happy and centred, a little low so the body sits on the tile.
    ZubView zub(Mood::happy, 0, 0, 100);
    zub.blinkOverride = false;
    zub.showsPill = false;
    const QRectF character = zub.characterRect();
    const qreal scale = tile.width() * 0.74 / std::max(character.width(), character.height());
    p.translate(tile.center().x() - character.center().x() * scale,
                tile.center().y() + tile.height() * 0.03 - character.center().y() * scale);
    p.scale(scale, scale);
    zub.paint(p);
    p.restore();
}

QImage appIconImage(int side, qreal devicePixelRatio)
{
    QImage image(QSize(side, side) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintAppIcon(p, QRectF(0, 0, side, side));
    return image;
}

QIcon appIcon()
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("dorvali"));
    if (!icon.isNull())
        return icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(appIconImage(side)));
    return icon;
}

} // namespace dorvali
