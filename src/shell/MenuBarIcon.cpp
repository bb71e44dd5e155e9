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

void paintBuddyKeycap(QPainter &p, const QRectF &box, const ZubPalette &pal)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(box.width(), box.height());
    const QRectF body(box.center().x() - s * 0.45, box.bottom() - s * 0.75, s * 0.9, s * 0.75);
    p.fillPath(KeycapShape(0.16).path(body),
               brand::standardGradient(brand::fromHex(pal.skirtB), body));
    const QRectF top(body.center().x() - s * 0.33, body.top() + s * 0.05, s * 0.66, s * 0.46);
    p.fillPath(KeycapShape(0.1).path(top), brand::standardGradient(brand::fromHex(pal.topB), top));
    p.setPen(Qt::NoPen);
    p.setBrush(brand::fromHex(pal.ink));
    const qreal eye = s * 0.045;
    p.drawEllipse(QPointF(top.center().x() - s * 0.11, top.center().y()), eye, eye * 1.25);
    p.drawEllipse(QPointF(top.center().x() + s * 0.11, top.center().y()), eye, eye * 1.25);
    p.restore();
}

static QImage renderBuddy(Mood mood, Hat hat, const ZubPalette &palette, qreal scale)
{
    ZubView view(mood, 0, 0, 15);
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
    // A 24 x 22 frame with the buddy standing on its bottom edge, centred.
    QImage img(int(std::ceil(24 * scale)), int(std::ceil(22 * scale)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    img.setDevicePixelRatio(scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF layout = view.layoutSize();
    p.translate((24 - layout.width()) / 2, 22 - layout.height());
    view.paint(p);
    return img;
}

MenuBarImageCache::MenuBarImageCache(Renderer renderer)
    : renderer_(renderer ? std::move(renderer) : Renderer(renderBuddy))
{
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

QImage MenuBarImageCache::image(Mood mood, Hat hat, const ZubPalette &palette)
{
    const QString k = key(mood, hat, palette);
    auto it = cache_.constFind(k);
    if (it != cache_.constEnd())
        return *it;
    QImage img = renderer_(mood, hat, palette, renderScale());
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
        // The artwork is drawn once per scale.
        static DrawingCache<QImage> assets(4); // cost: images
        const qreal scale = MenuBarImageCache::renderScale();
        label.image = assets.obtain(QString::number(scale), [&] { return menuBarIconAsset(22, scale); },
                                    [](const QImage &) { return qsizetype(1); });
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
