#include "mascot/buddy/ZubHost.h"

#include "core/model/AppModel.h"
#include "mascot/buddy/BuddyGeometry.h"
#include "mascot/layers/LayerPainter.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

namespace dorvali {

namespace {

// Menu titles are plain text: an ampersand is not a mnemonic.
QString plainTitle(const QString &title)
{
    QString t = title;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void fillMenu(QMenu *menu, const QList<ZubMenuEntry> &entries)
{
    for (const ZubMenuEntry &e : entries) {
        if (e.divider) {
            menu->addSeparator();
        } else if (!e.children.isEmpty()) {
            fillMenu(menu->addMenu(plainTitle(e.title)), e.children);
        } else {
            QAction *a = menu->addAction(plainTitle(e.title));
            // A picker marks its selected item alone: the style would draw an
            // empty box beside every other checkable item.
            a->setCheckable(e.checkable && e.checked);
            a->setChecked(e.checkable && e.checked);
            const std::function<void()> action = e.action;
            QObject::connect(a, &QAction::triggered, menu, [action] {
                if (action)
                    action();
            });
        }
    }
}

constexpr double kMinScaleDelta = 0.01;

} // namespace

ZubHost::ZubHost(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
    pinchEnd_.setSingleShot(true);
    pinchEnd_.setInterval(400);
    connect(&pinchEnd_, &QTimer::timeout, this, &ZubHost::pinchEnded);
}

QRect ZubHost::hitRect() const
{
    const QTransform t = designToView({buddy::kDesignWidth, buddy::kDesignHeight}, QSizeF(size()));
    return t.mapRect(buddy::hitArea()).toAlignedRect();
}

void ZubHost::pinchChanged(double magnification)
{
    const double start = pinchStart_.value_or(model_.zubScale());
    pinchStart_ = std::isfinite(start) ? start : 1.0;
    model_.setZubScale(buddy::pinchScale(*pinchStart_, magnification));
}

void ZubHost::pinchEnded()
{
    pinchEnd_.stop();
    pinchStart_.reset();
    wheelMagnification_ = 1;
    gestureMagnification_ = 1;
    reportedMagnification_ = 1;
    if (onPinchEnd)
        onPinchEnd();
}

void ZubHost::wheelNotches(double notches)
{
    wheelMagnification_ *= std::pow(1.1, notches);
    pinchChanged(wheelMagnification_);
    pinchEnd_.start();
}

QMenu *ZubHost::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    fillMenu(menu, zubMenu(model_, onPinchEnd));
    return menu;
}

void ZubHost::mousePressEvent(QMouseEvent *event)
{
    if (!hitRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::RightButton) {
        QMenu *menu = buildMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressAt_ = event->globalPosition();
        dragging_ = false;
    }
}

void ZubHost::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressAt_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF d = event->globalPosition() - *pressAt_;
    // The drag starts once the pointer has moved 1 point.
    if (!dragging_ && std::hypot(d.x(), d.y()) >= 1)
        dragging_ = true;
    if (dragging_ && onDrag)
        onDrag();
}

void ZubHost::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool ended = dragging_;
    pressAt_.reset();
    dragging_ = false;
    if (ended && onDragEnd)
        onDragEnd();
}

void ZubHost::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !hitRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        wheelNotches(notches);
}

bool ZubHost::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (hitRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), toolTipText(), this, hitRect());
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *g = static_cast<QNativeGestureEvent *>(event);
        switch (g->gestureType()) {
        case Qt::BeginNativeGesture:
            gestureMagnification_ = 1;
            reportedMagnification_ = 1;
            return true;
        case Qt::ZoomNativeGesture:
            gestureMagnification_ *= 1 + g->value();
            if (std::abs(gestureMagnification_ - reportedMagnification_) >= kMinScaleDelta) {
                reportedMagnification_ = gestureMagnification_;
                pinchChanged(gestureMagnification_);
            }
            return true;
        case Qt::EndNativeGesture:
            if (pinchStart_)
                pinchEnded();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

} // namespace dorvali
