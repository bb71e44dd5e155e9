#include "shell/PopoverWindow.h"
#include "platform/LogCategories.h"

#include "shell/MenuView.h"

#include "platform/HotkeyRegistry.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace dorvali {

static constexpr int kGap = 4;

PopoverWindow::PopoverWindow(AppModel &model, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("DorvaliPopover"));
    setWindowTitle(QStringLiteral("Dorvali"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSizeConstraint(QLayout::SetFixedSize);
    menu_ = new MenuView(model, this);
    l->addWidget(menu_);
    menu_->dismiss = [this] { dismiss(); };
}

QPoint PopoverWindow::placement(const QRect &anchor, const QSize &size, const QRect &available)
{
    const QRect a = anchor.isValid() ? anchor : QRect(anchor.topLeft(), QSize(1, 1));
    int x = a.center().x() - size.width() / 2;
    const int below = a.bottom() + 1 + kGap;
    const int above = a.top() - kGap - size.height();
    const bool fitsBelow = below + size.height() <= available.bottom() + 1;
    const bool fitsAbove = above >= available.top();
    int y = a.center().y() < available.center().y() ? below : above;
    // The other side when only that one has room.
    if (y == below && !fitsBelow && fitsAbove)
        y = above;
    else if (y == above && !fitsAbove && fitsBelow)
        y = below;
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width()));
    y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
    return {x, y};
}

void PopoverWindow::showNear(const QRect &anchor)
{
    const QRect a = anchor.isValid() && !anchor.isEmpty() ? anchor : QRect(QCursor::pos(), QSize(1, 1));
    QScreen *screen = QGuiApplication::screenAt(a.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    menu_->refresh();
    adjustSize();
    anchor_ = a;
    available_ = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    move(placement(anchor_, size(), available_));
    qCDebug(lcUi) << "popover opened at" << pos() << "size" << size() << "anchor" << anchor_
                  << "screen" << available_;
    retries_ = 0;
    present();
}

QScreen *PopoverWindow::shownScreen() const
{
    return anchor_.isValid() ? QGuiApplication::screenAt(anchor_.center()) : nullptr;
}

void PopoverWindow::present()
{
    announcePaint_ = true;
    shownFor_.start();
    show();
    raise();
    activateWindow();
}

void PopoverWindow::dismiss()
{
    shownFor_.invalidate();
    close();
}

void PopoverWindow::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    // A popup that cannot take the pointer (another client holds a grab for
    // a moment, as a tray host does while it embeds an icon) is closed by the
    // toolkit at once, before anyone could have clicked: show it again.
    if (shownFor_.isValid() && shownFor_.elapsed() < 100 && retries_ < 3) {
        ++retries_;
        QTimer::singleShot(150, this, [this] {
            if (!isVisible())
                present();
        });
    }
    shownFor_.invalidate();
}

void PopoverWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(248, 246, 251));
    p.setPen(QColor(0, 0, 0, 40));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (announcePaint_) {
        announcePaint_ = false;
        // After this paint reached the window system.
        QTimer::singleShot(0, this, &PopoverWindow::painted);
    }
}

void PopoverWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Content that grows or shrinks (a focus timer starting or stopping)
    // keeps the edge next to the tray icon in place, and stays on screen.
    if (isVisible() && available_.isValid())
        move(placement(anchor_, size(), available_));
}

bool PopoverWindow::eventFilter(QObject *watched, QEvent *e)
{
    // Every key typed while the popover is open comes here, whichever of its
    // controls (or the list of its picker) has the focus.
    if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        // Escape on the picker's open list closes that list (already when the
        // key is offered as a shortcut), and the key press itself then comes
        // to this window: it must not close the popover as well.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() != this)
            escapeForList_ = true;
    } else if (e->type() == QEvent::KeyRelease
               && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
        escapeForList_ = false; // its press has been handled by now
    }
    if (hotkeys_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->isAutoRepeat())
            return false;
        if (e->type() == QEvent::KeyPress) {
            const auto combo =
                HotkeyCombo::fromNativeKeyEvent(k->nativeScanCode(), k->nativeModifiers());
            if (combo && hotkeys_->keyPressedInApp(k->nativeScanCode(), *combo))
                return true;
        } else if (hotkeys_->keyReleasedInApp(k->nativeScanCode())) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void PopoverWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (std::exchange(escapeForList_, false))
            return;
        dismiss();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PopoverWindow::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    qApp->removeEventFilter(this);
}

void PopoverWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    escapeForList_ = false;
    // The popup holds the keyboard: the global shortcuts' grabs cannot fire.
    qApp->installEventFilter(this);
    menu_->setFocus();
}

} // namespace dorvali
