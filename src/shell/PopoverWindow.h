#pragma once
#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

class QScreen;

namespace dorvali {

class AppModel;
class HotkeyRegistry;
class MenuView;

// The frameless popup that holds the popover's content. It opens next to
// the tray icon (or at the pointer), stays on screen, and closes on a click
// outside or Escape. When its content grows or shrinks it keeps the edge
// next to the icon where it is. While open it holds the keyboard, so it
// passes the global shortcuts' keys to their registry itself.
class PopoverWindow : public QWidget {
    Q_OBJECT
public:
    explicit PopoverWindow(AppModel &model, QWidget *parent = nullptr);
    MenuView *menu() const { return menu_; }

    // Opens next to anchor (the tray icon's rectangle on screen); an empty
    // anchor means "at the pointer".
    void showNear(const QRect &anchor);
    // Closes it on purpose (never shown again by itself).
    void dismiss();
    // The screen it was last shown on (null before it was first shown).
    QScreen *shownScreen() const;
    // The global shortcuts to recognise while the popover is open (may be null).
    void setHotkeys(HotkeyRegistry *hotkeys) { hotkeys_ = hotkeys; }

    // Where a popup of size goes for an anchor rectangle: under it when the
    // anchor is in the upper half of the screen, else above it, centred on
    // it, and moved wholly inside available.
    static QPoint placement(const QRect &anchor, const QSize &size, const QRect &available);

signals:
    // Emitted after the popover has painted itself for the first time since it was shown.
    void painted();

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void present();
    MenuView *menu_;
    HotkeyRegistry *hotkeys_ = nullptr;
    QRect anchor_;
    QRect available_;
    bool escapeForList_ = false;
    bool announcePaint_ = false;
    QElapsedTimer shownFor_;
    int retries_ = 0;
};

} // namespace dorvali
