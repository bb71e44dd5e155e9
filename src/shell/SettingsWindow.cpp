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
    // Links to the web site only when the build names one.
    if (const QString html = brand::webLinksHtml(brand::webHost()); !html.isEmpty()) {
        auto *links = new QLabel(page);
        links->setObjectName(QStringLiteral("webLinks"));
        links->setTextFormat(Qt::RichText);
        links->setOpenExternalLinks(true);
        links->setText(html);
        l->addWidget(links);
    }
    if (updater_) {
        auto *check = new BrandButton(QStringLiteral("Check for Updates\u2026"), true, page);
        check->setObjectName(QStringLiteral("checkForUpdates"));
        connect(check, &QAbstractButton::clicked, this, [this] {
            open();
            updater_->checkForUpdates();
        });
        l->addWidget(check, 0, Qt::AlignLeft);
        auto *automatic = new QCheckBox(QStringLiteral("Check for updates automatically"), page);
        // Without an update feed nothing is ever checked: the box says so
        // (unticked and greyed); the stored choice is kept as it is.
        automatic->setObjectName(QStringLiteral("automaticUpdateChecks"));
        automatic->setChecked(updater_->hasFeed() && updater_->automaticallyChecksForUpdates());
        automatic->setEnabled(updater_->hasFeed());
        if (!updater_->hasFeed())
            automatic->setToolTip(QStringLiteral("Updates come with the package you installed"));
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
