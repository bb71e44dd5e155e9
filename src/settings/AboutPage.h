#pragma once
#include "formkit/SettingsPage.h"

class QCheckBox;
class QLabel;

namespace dorvali {

class BrandButton;
class Updater;

// The About tab: icon, name, version and tagline, the update check and its
// automatic setting, the web links and the notice line. It does not touch
// the model.
class AboutPage : public BackdropPage {
    Q_OBJECT
public:
    // version: the short version (empty: shown as "–"); notice: the notice line.
    AboutPage(Updater *updater, const QString &version, const QString &notice = QString(),
              QWidget *parent = nullptr);

    QLabel *versionLabel() const { return version_; }
    BrandButton *checkButton() const { return check_; }
    QCheckBox *automaticChecks() const { return automatic_; }
    QList<QLabel *> links() const { return links_; }

    // What a click on "Check for Updates…" does: brings the window to the
    // front, then asks the updater.
    void checkForUpdates();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Updater *updater_;
    QLabel *version_;
    BrandButton *check_ = nullptr;
    QCheckBox *automatic_ = nullptr;
    QList<QLabel *> links_;
};

} // namespace dorvali
