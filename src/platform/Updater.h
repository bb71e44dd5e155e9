#pragma once
#include "platform/StoredState.h"
#include <QObject>
#include <QString>
#include <QUrl>

namespace dorvali {

class PreferencesStore;

// What a check for updates found.
struct UpdateCheckResult {
    enum class Kind {
        NoFeed,    // updates come with the package the user installed
        UpToDate,
        Available, // a newer version: `version`, and `link` to read about it
        Failed,    // `error` says why
    };
    Kind kind = Kind::NoFeed;
    QString version;
    QUrl link;
    QString error;
};

// Looks for a newer release. The package manager installs updates on Linux;
// when the build names an update feed (an HTTPS address of a small JSON
// document {"version": "1.2.3", "url": "https://..."}), the feed is fetched
// and compared with the running version, and a link is offered. Nothing
// downloaded is ever run.
class Updater : public QObject {
    Q_OBJECT
public:
    // feed: the update feed address (empty: none). store: where the
    // automatic-checks flag is kept (may be null: then it lives in memory).
    Updater(const QString &feed, const QString &currentVersion,
            PreferencesStore *store = nullptr, QObject *parent = nullptr);
    ~Updater() override;

    // The feed address set at build time (empty when none).
    static QString buildFeed();

    bool hasFeed() const { return feed_.isValid(); }
    QUrl feed() const { return feed_; }

    // Checks in the background at start-up when automatic checks are on;
    // a background check only reports an available update.
    void startBackgroundChecks();
    // The user asked: always reports through userCheckFinished.
    void checkForUpdates();

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);

    static QString automaticChecksKey() { return storedKey::updaterAutomaticChecks; }

    // Reads a feed document; Failed with a reason when it is not usable.
    static UpdateCheckResult parseFeed(const QByteArray &body, const QString &currentVersion);

signals:
    void userCheckFinished(const dorvali::UpdateCheckResult &result);
    void updateAvailable(const dorvali::UpdateCheckResult &result);

private:
    void fetch(bool user);

    QUrl feed_;
    QString current_;
    PreferencesStore *store_;
    bool automatic_ = true;
};

} // namespace dorvali
