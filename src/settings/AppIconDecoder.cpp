/*
 * Queues picture requests on a one-thread pool and hands back a future that the worker fills, or
 * finishes empty if it was cancelled while queued.
 */
#include "settings/AppIconDecoder.h"

#include "platform/IconTheme.h"
#include "settings/AppIconView.h"

#include <QPromise>
#include <memory>

namespace dorvali {

AppIconDecoder::AppIconDecoder()
{
    pool_.setMaxThreadCount(1);
}

AppIconDecoder::~AppIconDecoder()
{
    // A dropped task destroys its promise, which cancels and finishes the future, so a watcher
    // still hears the end.
    pool_.clear();
}

QFuture<QImage> AppIconDecoder::decode(const QString &icon, const QSize &frame, qreal dpr)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    pool_.start([promise, icon, frame, dpr, search = IconThemeSearch::current()] {
        if (!promise->isCanceled())
            promise->addResult(AppIconView::pictureFor(icon, frame, dpr, search));
        promise->finish();
    });
    return future;
}

} // namespace dorvali
