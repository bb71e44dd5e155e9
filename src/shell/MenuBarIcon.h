#pragma once
#include "core/Hat.h"
#include "core/Mood.h"
#include "core/ZubPalette.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>
#include <functional>

namespace dorvali {

class AppModel;

// The tray icon's fixed artwork ("MenuBarIcon"): a small keycap with a dark
// outline and a light face, legible on light and dark panels. side is the
// icon's size in device-independent pixels.
QImage menuBarIconAsset(int side, qreal devicePixelRatio = 1.0);

// The tray's icon slot: its side in device-independent pixels (22 is the
// usual one) and the device-pixel ratio it is drawn at. The two travel as
// one value, so that no caller or renderer can take one for the other.
struct MenuBarSlot {
    int side = 22;
    qreal scale = 1;
    friend bool operator==(const MenuBarSlot &, const MenuBarSlot &) = default;
};

// The buddy for the tray: size 15 in the square slot, standing on its
// bottom edge, centred, with its eyes open; scaled with the slot so that it
// fills a larger tray the way it fills a 22-pixel one. Drawn at the slot's
// pixel ratio, so nothing is scaled after rendering.
QImage menuBarImage(Mood mood, Hat hat, const ZubPalette &palette, MenuBarSlot slot);

// Images of the buddy for the tray, cached by what they show: mood, hat and
// the palette's topB colour only. The cache is emptied whole when a store
// would find more than 40 entries, and when the tray's slot changes size.
class MenuBarImageCache {
public:
    using Renderer = std::function<QImage(Mood, Hat, const ZubPalette &, MenuBarSlot)>;
    explicit MenuBarImageCache(Renderer renderer = {});

    // The tray's icon slot. A change empties the cache.
    void setSlot(MenuBarSlot slot);
    // The slot images are rendered for: as set, at the screen's scale (or 2
    // without a screen) until a scale is set.
    MenuBarSlot slot() const;
    static constexpr int kDefaultSlot = 22;

    // "happy|none|16182236" for the happy buddy without a hat in cream.
    static QString key(Mood mood, Hat hat, const ZubPalette &palette);
    // The cached image, rendered once per key at the slot's size and scale
    // (the screen's scale, or 2 without a screen, until told otherwise).
    QImage image(Mood mood, Hat hat, const ZubPalette &palette);
    // The fixed artwork at the slot's size, drawn once per size and scale.
    QImage asset();
    int size() const { return int(cache_.size()); }
    int renders() const { return renders_; }
    // The scale images are rendered at: the primary screen's, else 2.
    static qreal renderScale();

private:
    Renderer renderer_;
    QHash<QString, QImage> cache_;
    MenuBarSlot slot_{kDefaultSlot, 0}; // scale 0: renderScale()
    QImage asset_;
    MenuBarSlot assetSlot_{0, 0};
    int renders_ = 0;
};

// What the tray shows for the model now: the buddy (when menuBarZub is on)
// or the fixed icon, at full opacity while sounds are on and dimmed (0.5 for
// the buddy, 0.45 for the icon) while they are off.
struct MenuBarLabel {
    QImage image;
    double opacity = 1;
    bool buddy = false;
};
MenuBarLabel menuBarLabel(const AppModel &model, MenuBarImageCache &cache);
// The label as an icon with its opacity applied.
QIcon menuBarLabelIcon(const MenuBarLabel &label);

} // namespace dorvali
