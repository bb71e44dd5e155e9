#include "settings/ZubPreviewCard.h"
#include "core/model/AppModel.h"
#include "mascot/ZubWidget.h"
#include "settings/ZubPreviewLook.h"
#include "shell/BrandTheme.h"

#include <QPainter>

namespace dorvali {

ZubPreviewCard::ZubPreviewCard(AppModel &model, QWidget *parent)
    : QWidget(parent), model_(model),
      zub_(new ZubWidget(*model.services().clock, *model.services().random, this))
{
    setFixedSize(sizeHint());
    setAccessibleName(QString());
    // Decorative: no accessible object of its own.
    zub_->setAccessibleName(QString());
    // The figure is centred in the whole card, so a bounce or a tall hat has room.
    zub_->setGeometry(rect());
    shownTick_ = int(model_.tick());
    refresh();
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field f) {
        using F = AppModel::Field;
        switch (f) {
        case F::tick:
            // A key press squashes the preview only where it can be seen;
            // keys typed while it is hidden are not played when it shows.
            if (!isVisible())
                break;
            shownTick_ = int(model_.tick());
            refresh();
            break;
        case F::hat: case F::seasonalOutfits: case F::season: case F::zubSkin:
        case F::zubGlow: case F::systemDark: case F::keyboardID: case F::customSound:
            refresh();
            break;
        default:
            break;
        }
    });
}

QColor ZubPreviewCard::backing() const { return zubPreviewBacking(model_.glowOn()); }

void ZubPreviewCard::refresh()
{
    ZubView v(Mood::happy, shownTick_, 0, 70);
    v.lean = 0;
    v.hat = model_.wornHat();
    v.part = ZubView::Part::whole;
    v.palette = model_.palette();
    v.glow = model_.glowOn();
    v.season = model_.season();
    v.pillText = std::nullopt;
    v.showsPill = false;
    zub_->setView(v);
    update();
}

void ZubPreviewCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(brand::roundedRect(QRectF(rect()), 14), backing());
}

} // namespace dorvali
