#include "shell/AppIcon.h"

#include "mascot/ZubView.h"
#include "shell/BrandTheme.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPixmap>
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

namespace {

// Draws the icon at whatever size is asked, when it is asked.
class AppIconEngine : public QIconEngine {
public:
    void paint(QPainter *p, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        paintAppIcon(*p, rect);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        const int side = std::max(1, std::min(size.width(), size.height()));
        return QPixmap::fromImage(appIconImage(side, scale));
    }
    QIconEngine *clone() const override { return new AppIconEngine; }
    QString key() const override { return QStringLiteral("dorvali-app-icon"); }
};

} // namespace

QIcon appIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("dorvali"));
    if (!themed.isNull())
        return themed;
    return QIcon(new AppIconEngine);
}

} // namespace dorvali
