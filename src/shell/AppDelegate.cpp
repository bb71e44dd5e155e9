#include "shell/AppDelegate.h"
#include "platform/LogCategories.h"

#include "core/model/AppModel.h"
#include "platform/HotkeyRegistry.h"
#include "platform/KeyEventSource.h"
#include "platform/PreferencesStore.h"
#include "platform/ShutdownSignals.h"
#include "platform/SingleInstance.h"
#include "platform/Updater.h"
#include "shell/BrandTheme.h"
#include "shell/GlobalShortcuts.h"
#include "shell/TrayController.h"
#include "shell/UpdatePrompt.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

namespace dorvali {

BuddyWindowOptions buddyWindowOptions(const AppModel &model)
{
    BuddyWindowOptions o;
    o.sharingType = model.hideInScreenShare() ? 0 : 1;
    o.collectionBehavior = 0x1 | 0x10;
    if (!model.hideOverFullScreen())
        o.collectionBehavior |= 0x100;
    return o;
}

AppDelegate::AppDelegate(const AppServices &services, ShellServices shell, QObject *parent)
    : QObject(parent), model_(std::make_unique<AppModel>(services)), shell_(std::move(shell))
{
    if (qApp) {
        QApplication::setQuitOnLastWindowClosed(false);
        connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    }
    if (shell_.shutdown) {
        QPointer<AppDelegate> self(this);
        shell_.shutdown->onShutdown = [self](int) {
            if (self)
                self->quit();
        };
    }
    if (shell_.instance) {
        QPointer<AppDelegate> self(this);
        shell_.instance->onMessage = [self](const QByteArray &) {
            if (self)
                self->openPopover();
        };
    }
}

AppDelegate::~AppDelegate()
{
    if (shell_.shutdown)
        shell_.shutdown->onShutdown = nullptr;
    if (shell_.instance)
        shell_.instance->onMessage = nullptr;
    delete settings_.data();
    delete tray_;
}

BuddyWindow &AppDelegate::zub()
{
    if (!zub_) {
        if (shell_.makeBuddyWindow)
            zub_ = shell_.makeBuddyWindow(*model_);
        if (!zub_)
            zub_ = std::make_unique<NoBuddyWindow>();
    }
    return *zub_;
}

void AppDelegate::forceLightAppearance()
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QPalette pal = QApplication::style()->standardPalette();
    pal.setColor(QPalette::Window, QColor(246, 246, 246));
    pal.setColor(QPalette::WindowText, QColor(29, 29, 31));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(245, 245, 247));
    pal.setColor(QPalette::Text, QColor(29, 29, 31));
    pal.setColor(QPalette::Button, QColor(252, 252, 252));
    pal.setColor(QPalette::ButtonText, QColor(29, 29, 31));
    pal.setColor(QPalette::Highlight, brand::violet());
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, QColor(255, 255, 255));
    pal.setColor(QPalette::ToolTipText, QColor(29, 29, 31));
    pal.setColor(QPalette::Link, brand::violet());
    pal.setColor(QPalette::PlaceholderText, QColor(60, 60, 67, 110));
    QApplication::setPalette(pal);
}

void AppDelegate::showOrHideZub(bool show)
{
    BuddyWindow &window = zub();
    if (show) {
        window.showPanel();
    } else {
        if (window.hasPanel())
            window.orderOut();
        model_->setZubFrame(std::nullopt);
    }
}

void AppDelegate::applicationDidFinishLaunching()
{
    // There is no Applications folder to move into on Linux: no offer.
    // The light appearance for the whole application.
    forceLightAppearance();
    // The updater starts its background checks.
    if (shell_.updater) {
        // A newer release found in the background is offered once, with its link.
        connect(shell_.updater, &Updater::updateAvailable, this,
                [](const UpdateCheckResult &r) { showUpdateResult(nullptr, r); },
                Qt::SingleShotConnection);
        shell_.updater->startBackgroundChecks();
    }
    // The model's window hooks; each does nothing once the delegate is gone.
    QPointer<AppDelegate> self(this);
    model_->setOnShowZubChanged([self](bool show) {
        if (self)
            self->showOrHideZub(show);
    });
    model_->setOnZubScaleChanged([self](double scale) {
        if (self)
            self->zub().applyScale(scale, true, true);
    });
    model_->setOnZubWindowOptionsChanged([self] {
        if (!self)
            return;
        BuddyWindow &window = self->zub();
        if (!window.hasPanel())
            return; // the window applies the options when it is built
        const BuddyWindowOptions o = buddyWindowOptions(*self->model_);
        window.setPanelOptions(o.sharingType, o.collectionBehavior);
    });
    // The buddy window as the model says.
    showOrHideZub(model_->showZub());
    // Global shortcuts.
    if (shell_.hotkeys)
        registerGlobalShortcuts(*shell_.hotkeys, *model_);
    // The tray icon and its popover.
    if (shell_.tray && !tray_) {
        tray_ = new TrayController(*model_);
        tray_->setHotkeys(shell_.hotkeys);
        tray_->openSettings = [self] {
            if (self)
                self->openSettings();
        };
        tray_->quit = [self] {
            if (self)
                self->quit();
        };
        tray_->show();
        // Ready the popover once the loop is idle, off the start-up path.
        QTimer::singleShot(0, tray_, [tray = tray_] { tray->preparePopover(); });
    }
    // Onboarding unless permission is granted and it was finished before.
    if (model_->hasPermission() && model_->defaults().boolValue(QStringLiteral("onboarded")))
        return;
    if (shell_.showOnboarding)
        shell_.showOnboarding(*model_);
}

void AppDelegate::applicationWillTerminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    ++saves_;
    // Keys the system sent before the request to quit still count.
    if (KeyEventSource *keys = model_->services().keys)
        keys->drain();
    model_->saveStats();
    model_->defaults().flush();
}

void AppDelegate::saveOnExit()
{
    if (terminated_)
        return;
    const QSignalBlocker nobodyHears(model_.get());
    model_->silence();
    applicationWillTerminate();
}

void AppDelegate::openPopover()
{
    if (tray_)
        tray_->openPopover();
}

void AppDelegate::openSettings()
{
    if (!settings_ && shell_.fillSettings)
        settings_ = shell_.fillSettings(*model_);
    if (!settings_)
        return;
    qCDebug(lcUi) << "settings window opened" << (settings_->isVisible() ? "(already open)" : "");
    // A window not on screen opens centred on the screen the popover (or
    // the tray icon) is on; an open one stays where the user put it.
    if (!settings_->isVisible()) {
        QScreen *screen = tray_ ? tray_->screen() : QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            settings_->adjustSize();
            QRect frame(QPoint(0, 0), settings_->size());
            frame.moveCenter(screen->availableGeometry().center());
            settings_->setScreen(screen);
            settings_->move(frame.topLeft());
        }
    }
    // An open one comes back from the taskbar and in front, with the keyboard.
    settings_->setWindowState(settings_->windowState() & ~Qt::WindowMinimized);
    settings_->show();
    settings_->raise();
    settings_->activateWindow();
}

void AppDelegate::quit()
{
    if (shell_.terminate) {
        shell_.terminate();
        return;
    }
    applicationWillTerminate();
    QCoreApplication::quit();
}

} // namespace dorvali

namespace dorvali {
QWidget *AppDelegate::settingsWindow() const { return settings_.data(); }
} // namespace dorvali
