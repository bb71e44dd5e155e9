#include "platform/updatefeed/FeedDownload.h"

#include <QObject>
#include <QTimer>

namespace dorvali {

void downloadFeed(QObject *context, const QUrl &, qint64,
                  std::function<void(const QByteArray &body, const QString &error)> done)
{
    // Answered from the event loop, as a real download would be.
    QTimer::singleShot(0, context, [done = std::move(done)] {
        done({}, QStringLiteral("This build of Dorvali cannot download update feeds."));
    });
}

} // namespace dorvali
