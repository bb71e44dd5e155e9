#pragma once
#include "shell/MenuBarIcon.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QMenu;
class QScreen;
class QSystemTrayIcon;

namespace dorvali {

class AppModel;
class HotkeyRegistry;
class PopoverWindow;

// The tray icon and its popover. The icon follows the model (the buddy or
// the fixed icon, dimmed while sounds are off); a click opens the popover
// next to the icon.
class TrayController : public QObject {
    Q_OBJECT
public:
    explicit TrayController(AppModel &model, QObject *parent = nullptr);
    ~TrayController() override;

    std::function<void()> openSettings;
    std::function<void()> quit;

    void show();
    // The global shortcuts, recognised by the popover while it holds the keyboard.
    void setHotkeys(HotkeyRegistry *hotkeys);
    QSystemTrayIcon *icon() const { return tray_; }
    // Built on first use.
    PopoverWindow *popover();
    bool popoverOpen() const;
    // Builds the popover and draws it once off screen, so that the first
    // click shows it at once.
    void preparePopover();
    // Opens the popover next to the tray icon, or at the pointer when the
    // tray tells no position.
    void openPopover();
    void togglePopover();
    void closePopover();
    // The screen the popover was last shown on, else the tray icon's, else
    // the pointer's: where windows opened from the tray belong.
    QScreen *screen() const;

    const MenuBarLabel &label() const { return label_; }
    MenuBarImageCache &imageCache() { return cache_; }
    // Reads the model and changes the icon when what it shows changed.
    void refreshIcon();

signals:
    void popoverShown();

private:
    void fitSlot();

    AppModel &model_;
    QSystemTrayIcon *tray_;
    QMenu *menu_;
    QPointer<PopoverWindow> popover_;
    HotkeyRegistry *hotkeys_ = nullptr;
    MenuBarImageCache cache_;
    MenuBarLabel label_;
    qint64 shownKey_ = 0;
    double shownOpacity_ = -1;
};

} // namespace dorvali
