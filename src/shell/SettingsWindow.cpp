#include "shell/SettingsWindow.h"

#include "core/model/AppModel.h"
#include "mascot/RoundedFont.h"
#include "platform/Updater.h"
#include "shell/BrandButton.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"
#include "shell/UpdatePrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dorvali {

SettingsWindow::SettingsWindow(AppModel &model, Updater *updater, QWidget *parent)
    : QWidget(parent, Qt::Window), model_(model), updater_(updater)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("Dorvali Settings"));
    setFixedSize(640, 600);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    for (const QString &name : tabNames()) {
        QWidget *page = name == QLatin1String("About") ? aboutPage() : new QWidget(tabs_);
        tabs_->addTab(page, name);
    }
    l->addWidget(tabs_);
}

QStringList SettingsWindow::tabNames()
{
    return {QStringLiteral("General"), QStringLiteral("Sounds"),    QStringLiteral("Zub"),
            QStringLiteral("Quiet"),   QStringLiteral("Stats"),     QStringLiteral("Awards"),
            QStringLiteral("Shortcuts"), QStringLiteral("About")};
}

bool SettingsWindow::setPage(const QString &tab, QWidget *page)
{
    const int i = int(tabNames().indexOf(tab));
    if (i < 0 || !page)
        return false;
    QWidget *old = tabs_->widget(i);
    tabs_->removeTab(i);
    tabs_->insertTab(i, page, tab);
    delete old;
    return true;
}

void SettingsWindow::open()
{
    show();
    raise();
    activateWindow();
}

QWidget *SettingsWindow::aboutPage()
{
    auto *page = new QWidget(tabs_);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(32, 32, 32, 32);
    l->setSpacing(10);
    l->addWidget(plainLabel(QStringLiteral("Dorvali"), roundedFont(22, QFont::Bold),
                            brand::ink(), page));
    l->addWidget(plainLabel(QStringLiteral("Version %1").arg(QStringLiteral(DORVALI_VERSION)),
                            styleFont(TextStyle::Callout), brand::inkSoft(), page));
    auto *links = new QLabel(page);
    links->setTextFormat(Qt::RichText);
    links->setOpenExternalLinks(true);
    links->setText(QStringLiteral("<a href=\"%1\">Website</a> &nbsp; <a href=\"%2\">Privacy</a> "
                                  "&nbsp; <a href=\"%3\">Contact</a>")
                       .arg(brand::siteUrl().toString(QUrl::FullyEncoded).toHtmlEscaped(),
                            brand::privacyUrl().toString(QUrl::FullyEncoded).toHtmlEscaped(),
                            brand::contactUrl().toString(QUrl::FullyEncoded).toHtmlEscaped()));
    l->addWidget(links);
    if (updater_) {
        auto *check = new BrandButton(QStringLiteral("Check for Updates\u2026"), true, page);
        check->setObjectName(QStringLiteral("checkForUpdates"));
        connect(check, &QAbstractButton::clicked, this, [this] {
            open();
            updater_->checkForUpdates();
        });
        l->addWidget(check, 0, Qt::AlignLeft);
        auto *automatic = new QCheckBox(QStringLiteral("Check for updates automatically"), page);
        automatic->setChecked(updater_->automaticallyChecksForUpdates());
        automatic->setEnabled(updater_->hasFeed());
        connect(automatic, &QCheckBox::toggled, this,
                [this](bool on) { updater_->setAutomaticallyChecksForUpdates(on); });
        l->addWidget(automatic);
        connect(updater_, &Updater::userCheckFinished, this,
                [this](const UpdateCheckResult &r) { showUpdateResult(this, r); });
    }
    l->addStretch(1);
    return page;
}

} // namespace dorvali
