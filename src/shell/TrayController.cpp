#include "shell/TrayController.h"

#include "core/model/AppModel.h"
#include "shell/MenuView.h"
#include "shell/PopoverWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QSystemTrayIcon>

namespace dorvali {

TrayController::TrayController(AppModel &model, QObject *parent)
    : QObject(parent), model_(model), tray_(new QSystemTrayIcon(this)), menu_(new QMenu())
{
    tray_->setToolTip(QStringLiteral("Dorvali"));
    // Some trays only offer a menu: the same ways in, as menu entries.
    menu_->addAction(QStringLiteral("Open Dorvali"), this, [this] { openPopover(); });
    menu_->addAction(QStringLiteral("Settings\u2026"), this, [this] {
        if (openSettings)
            openSettings();
    });
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Quit Dorvali"), this, [this] {
        if (quit)
            quit();
    });
    tray_->setContextMenu(menu_);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    togglePopover();
            });
    // The fields the icon is drawn from (see menuBarLabel()).
    using F = AppModel::Field;
    model_.observe(this,
                   {F::menuBarZub, F::enabled, F::mood, F::hat, F::seasonalOutfits, F::season,
                    F::zubSkin, F::keyboardID, F::customSound},
                   [this](AppModel::Field) { refreshIcon(); });
    refreshIcon();
}

TrayController::~TrayController()
{
    delete popover_.data();
    delete menu_;
}

void TrayController::show()
{
    tray_->show();
    // The tray host tells the icon's size only once it has embedded it.
    for (int ms : {300, 1500})
        QTimer::singleShot(ms, this, &TrayController::refreshIcon);
}

void TrayController::setHotkeys(HotkeyRegistry *hotkeys)
{
    hotkeys_ = hotkeys;
    if (popover_)
        popover_->setHotkeys(hotkeys);
}

void TrayController::fitSlot()
{
    // Draw at the slot's own pixel size, so the tray never scales the image.
    const QRect geometry = tray_->isVisible() ? tray_->geometry() : QRect();
    int side = MenuBarImageCache::kDefaultSlot;
    qreal scale = MenuBarImageCache::renderScale();
    if (!geometry.isEmpty()) {
        side = std::min(geometry.width(), geometry.height());
        if (QScreen *screen = QGuiApplication::screenAt(geometry.center()))
            scale = screen->devicePixelRatio();
    }
    cache_.setSlot({.side = side, .scale = scale});
}

void TrayController::refreshIcon()
{
    fitSlot();
    label_ = menuBarLabel(model_, cache_);
    const qint64 key = label_.image.cacheKey();
    if (key == shownKey_ && label_.opacity == shownOpacity_)
        return;
    shownKey_ = key;
    shownOpacity_ = label_.opacity;
    tray_->setIcon(menuBarLabelIcon(label_));
}

PopoverWindow *TrayController::popover()
{
    if (!popover_) {
        popover_ = new PopoverWindow(model_);
        popover_->setHotkeys(hotkeys_);
        popover_->menu()->openSettings = [this] {
            if (openSettings)
                openSettings();
        };
        popover_->menu()->quit = [this] {
            if (quit)
                quit();
        };
        connect(popover_, &PopoverWindow::painted, this, &TrayController::popoverShown);
    }
    return popover_;
}

void TrayController::preparePopover()
{
    PopoverWindow *p = popover();
    if (p->isVisible())
        return;
    p->menu()->refresh();
    p->adjustSize();
    (void)p->grab();
}

bool TrayController::popoverOpen() const { return popover_ && popover_->isVisible(); }

void TrayController::openPopover()
{
    QRect anchor;
    if (tray_->isVisible())
        anchor = tray_->geometry();
    popover()->showNear(anchor);
}

QScreen *TrayController::screen() const
{
    QScreen *at = popover_ ? popover_->shownScreen() : nullptr;
    if (!at && tray_->isVisible() && tray_->geometry().isValid())
        at = QGuiApplication::screenAt(tray_->geometry().center());
    if (!at)
        at = QGuiApplication::screenAt(QCursor::pos());
    return at ? at : QGuiApplication::primaryScreen();
}

void TrayController::togglePopover()
{
    if (popoverOpen())
        closePopover();
    else
        openPopover();
}

void TrayController::closePopover()
{
    if (popover_)
        popover_->dismiss();
}

} // namespace dorvali
