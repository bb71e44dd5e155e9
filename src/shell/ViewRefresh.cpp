#include "shell/ViewRefresh.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace dorvali {

ViewRefresh::ViewRefresh(QWidget *view, std::function<void()> refresh)
    : QObject(view), view_(view), refresh_(std::move(refresh))
{
    view_->installEventFilter(this);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ViewRefresh::flush);
}

void ViewRefresh::request()
{
    stale_ = true;
    if (timer_.isActive() || !view_->isVisible())
        return;
    const qint64 since = lastRun_.isValid() ? lastRun_.elapsed() : kFrameMs;
    timer_.start(int(std::clamp<qint64>(kFrameMs - since, 0, kFrameMs)));
}

void ViewRefresh::flush()
{
    timer_.stop();
    if (stale_ && view_->isVisible())
        run();
}

void ViewRefresh::run()
{
    stale_ = false;
    ++refreshes_;
    lastRun_.start();
    refresh_();
}

bool ViewRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // Shown again: up to date before the first paint.
    if (watched == view_ && event->type() == QEvent::Show && stale_) {
        timer_.stop();
        run();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dorvali
