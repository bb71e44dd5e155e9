#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

namespace dorvali {

// Fetches an update feed in the background: at most `maxBytes` of it, given
// up after 15 s of silence, following no redirect to a less safe address.
// `done` runs on the calling thread with the body, or with an error text
// when the feed could not be read; not at all once `context` is gone.
//
// The network module is linked only into a build that names a feed; a build
// without one gets a stand-in that reports an error, so the process never
// loads the network stack it would not use.
void downloadFeed(QObject *context, const QUrl &feed, qint64 maxBytes,
                  std::function<void(const QByteArray &body, const QString &error)> done);

} // namespace dorvali
