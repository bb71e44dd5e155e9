#include "shell/MenuBarIcon.h"
#include "mascot/DrawingCache.h"

#include "core/model/AppModel.h"
#include "mascot/KeycapShape.h"
#include "mascot/ZubView.h"
#include "shell/BrandTheme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace dorvali {

QImage menuBarIconAsset(int side, qreal dpr)
{
    QImage img(int(std::ceil(side * dpr)), int(std::ceil(side * dpr)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    img.setDevicePixelRatio(dpr);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    // A light halo keeps the dark outline readable on dark panels, the dark
    // outline keeps the light face readable on light ones.
    const QRectF body(s * 0.08, s * 0.16, s * 0.84, s * 0.72);
    const QPainterPath bodyPath = KeycapShape(0.16).path(body);
    p.setPen(QPen(QColor(255, 255, 255, 150), std::max(1.0, s * 0.12), Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(bodyPath);
    p.fillPath(bodyPath, brand::standardGradient(QColor(205, 192, 240), body));
    p.setPen(QPen(brand::ink(), std::max(1.0, s * 0.07), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bodyPath);
    const QRectF face(s * 0.22, s * 0.2, s * 0.56, s * 0.42);
    const QPainterPath facePath = KeycapShape(0.1).path(face);
    p.fillPath(facePath, brand::cream());
    p.setPen(QPen(brand::ink(), std::max(0.8, s * 0.045)));
    p.drawPath(facePath);
    // Two eyes: the cap is the buddy.
    p.setPen(Qt::NoPen);
    p.setBrush(brand::ink());
    const qreal eye = std::max(0.9, s * 0.05);
    p.drawEllipse(QPointF(s * 0.40, s * 0.41), eye, eye * 1.2);
    p.drawEllipse(QPointF(s * 0.60, s * 0.41), eye, eye * 1.2);
    return img;
}

QImage menuBarImage(Mood mood, Hat hat, const ZubPalette &palette, MenuBarSlot slot)
{
    // The buddy stands in a 24 x 22 frame in a 22-pixel slot; the frame's
    // spare width is empty, so a square slot loses nothing of it.
    const int side = slot.side;
    const qreal scale = slot.scale;
    const qreal k = side / 22.0;
    ZubView view(mood, 0, 0, 15 * k);
    view.lean = 0;
    view.hat = hat;
    view.part = ZubView::Part::whole;
    view.blinkOverride = false; // eyes open
    view.palette = palette;
    view.look.reset();
    view.glow = false;
    view.season.reset();
    view.pillText.reset();
    view.showsPill = false;
    QImage img(int(std::ceil(side * scale)), int(std::ceil(side * scale)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    img.setDevicePixelRatio(scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF layout = view.layoutSize();
    p.translate((side - layout.width()) / 2, side - layout.height());
    view.paint(p);
    return img;
}

MenuBarImageCache::MenuBarImageCache(Renderer renderer)
    : renderer_(renderer ? std::move(renderer) : Renderer(menuBarImage))
{
}

void MenuBarImageCache::setSlot(MenuBarSlot slot)
{
    slot.side = std::max(1, slot.side);
    if (slot == slot_)
        return;
    slot_ = slot;
    cache_.clear();
}

MenuBarSlot MenuBarImageCache::slot() const
{
    return {slot_.side, slot_.scale > 0 ? slot_.scale : renderScale()};
}

QString MenuBarImageCache::key(Mood mood, Hat hat, const ZubPalette &palette)
{
    return moodRawValue(mood) + QLatin1Char('|') + hatRawValue(hat) + QLatin1Char('|') +
           QString::number(quint32(palette.topB));
}

qreal MenuBarImageCache::renderScale()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 2.0;
}

QImage MenuBarImageCache::asset()
{
    const MenuBarSlot now = slot();
    if (asset_.isNull() || assetSlot_ != now) {
        asset_ = menuBarIconAsset(now.side, now.scale);
        assetSlot_ = now;
    }
    return asset_;
}

QImage MenuBarImageCache::image(Mood mood, Hat hat, const ZubPalette &palette)
{
    const QString k = key(mood, hat, palette);
    auto it = cache_.constFind(k);
    if (it != cache_.constEnd())
        return *it;
    QImage img = renderer_(mood, hat, palette, slot());
    ++renders_;
    if (img.isNull())
        img = QImage();
    if (cache_.size() > 40)
        cache_.clear();
    cache_.insert(k, img);
    return img;
}

MenuBarLabel menuBarLabel(const AppModel &model, MenuBarImageCache &cache)
{
    MenuBarLabel label;
    if (model.menuBarZub()) {
        label.buddy = true;
        label.image = cache.image(model.mood(), model.wornHat(), model.palette());
        label.opacity = model.enabled() ? 1.0 : 0.5;
    } else {
        label.image = cache.asset();
        label.opacity = model.enabled() ? 1.0 : 0.45;
    }
    return label;
}

QIcon menuBarLabelIcon(const MenuBarLabel &label)
{
    if (label.image.isNull())
        return QIcon();
    QImage out(label.image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    out.setDevicePixelRatio(label.image.devicePixelRatio());
    QPainter p(&out);
    p.setOpacity(label.opacity);
    p.drawImage(QPointF(0, 0), label.image);
    p.end();
    return QIcon(QPixmap::fromImage(out));
}

} // namespace dorvali
