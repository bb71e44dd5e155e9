#include "platform/updatefeed/FeedDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace dorvali {

void downloadFeed(QObject *context, const QUrl &feed, qint64 maxBytes,
                  std::function<void(const QByteArray &body, const QString &error)> done)
{
    auto *net = new QNetworkAccessManager(context);
    net->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest req(feed);
    req.setTransferTimeout(15000);
    QNetworkReply *reply = net->get(req);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 got, qint64) {
        if (got > maxBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [net, reply, maxBytes, done = std::move(done)] {
        net->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            done({}, reply->errorString());
        else
            done(reply->read(maxBytes), QString());
    });
}

} // namespace dorvali
