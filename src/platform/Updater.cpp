#include "platform/Updater.h"

#include "platform/PreferencesStore.h"
#include "platform/updatefeed/FeedDownload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>

namespace dorvali {

static constexpr qint64 kMaxFeedBytes = 64 * 1024;

Updater::Updater(const QString &feed, const QString &currentVersion, PreferencesStore *store,
                 QObject *parent)
    : QObject(parent), current_(currentVersion), store_(store)
{
    const QUrl url(feed.trimmed(), QUrl::StrictMode);
    // Only an HTTPS feed is ever fetched.
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        feed_ = url;
}

Updater::~Updater() = default;

QString Updater::buildFeed() { return QStringLiteral(DORVALI_UPDATE_FEED); }

bool Updater::automaticallyChecksForUpdates() const
{
    if (store_ && store_->storedValue(automaticChecksKey()))
        return store_->boolValue(automaticChecksKey());
    return automatic_;
}

void Updater::setAutomaticallyChecksForUpdates(bool on)
{
    automatic_ = on;
    if (store_)
        store_->setBool(automaticChecksKey(), on);
}

void Updater::startBackgroundChecks()
{
    if (hasFeed() && automaticallyChecksForUpdates())
        fetch(false);
}

void Updater::checkForUpdates()
{
    if (!hasFeed()) {
        emit userCheckFinished(UpdateCheckResult{});
        return;
    }
    fetch(true);
}

UpdateCheckResult Updater::parseFeed(const QByteArray &body, const QString &currentVersion)
{
    UpdateCheckResult r;
    r.kind = UpdateCheckResult::Kind::Failed;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        r.error = QStringLiteral("The update feed could not be read.");
        return r;
    }
    const QJsonObject o = doc.object();
    const QString version = o.value(QStringLiteral("version")).toString().trimmed();
    const QVersionNumber latest = QVersionNumber::fromString(version);
    if (latest.isNull()) {
        r.error = QStringLiteral("The update feed names no version.");
        return r;
    }
    const QUrl link(o.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (QVersionNumber::compare(latest, QVersionNumber::fromString(currentVersion)) <= 0) {
        r.kind = UpdateCheckResult::Kind::UpToDate;
        r.version = latest.toString();
        return r;
    }
    r.kind = UpdateCheckResult::Kind::Available;
    r.version = latest.toString();
    // Only a web page is offered; anything else is dropped.
    if (link.isValid() && link.scheme() == QLatin1String("https"))
        r.link = link;
    return r;
}

void Updater::fetch(bool user)
{
    downloadFeed(this, feed_, kMaxFeedBytes, [this, user](const QByteArray &body, const QString &error) {
        UpdateCheckResult r;
        if (!error.isEmpty()) {
            r.kind = UpdateCheckResult::Kind::Failed;
            r.error = error;
        } else {
            r = parseFeed(body, current_);
        }
        if (user)
            emit userCheckFinished(r);
        else if (r.kind == UpdateCheckResult::Kind::Available)
            emit updateAvailable(r);
    });
}

} // namespace dorvali
