#include "settings/SettingsWindow.h"

#include "settings/SettingsPage.h"
#include "settings/SettingsTabBar.h"

#include <QVBoxLayout>

namespace dorvali {

namespace {

// A tab widget with the settings tab bar (setTabBar is protected).
class SettingsTabWidget : public QTabWidget {
public:
    explicit SettingsTabWidget(QWidget *parent) : QTabWidget(parent)
    {
        auto *bar = new SettingsTabBar(this);
        QStringList symbols;
        for (const SettingsTabInfo &t : SettingsWindow::tabList())
            symbols << t.symbol;
        bar->setSymbols(symbols);
        setTabBar(bar);
        setDocumentMode(true);
        setStyleSheet(QStringLiteral("QTabWidget::pane { border: none; }"));
    }
};

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("Dorvali Settings"));
    setFixedSize(640, 600);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    tabs_ = new SettingsTabWidget(this);
    for (const SettingsTabInfo &t : tabList())
        tabs_->addTab(new SettingsPage(tabs_), t.label);
    l->addWidget(tabs_);
}

QList<SettingsTabInfo> SettingsWindow::tabList()
{
    return {
        {SettingsTab::General, QStringLiteral("General"), QStringLiteral("gearshape")},
        {SettingsTab::Sounds, QStringLiteral("Sounds"), QStringLiteral("speaker.wave.2")},
        {SettingsTab::Zub, QStringLiteral("Zub"), QStringLiteral("face.smiling")},
        {SettingsTab::Quiet, QStringLiteral("Quiet"), QStringLiteral("moon")},
        {SettingsTab::Stats, QStringLiteral("Stats"), QStringLiteral("chart.bar")},
        {SettingsTab::Awards, QStringLiteral("Awards"), QStringLiteral("rosette")},
        {SettingsTab::Shortcuts, QStringLiteral("Shortcuts"), QStringLiteral("command")},
        {SettingsTab::About, QStringLiteral("About"), QStringLiteral("info.circle")},
    };
}

QStringList SettingsWindow::tabNames()
{
    QStringList names;
    for (const SettingsTabInfo &t : tabList())
        names << t.label;
    return names;
}

void SettingsWindow::setPage(SettingsTab tab, QWidget *page)
{
    const int i = int(tab);
    if (!page)
        return;
    const bool wasCurrent = tabs_->currentIndex() == i;
    QWidget *old = tabs_->widget(i);
    tabs_->removeTab(i);
    tabs_->insertTab(i, page, tabList().at(i).label);
    if (wasCurrent)
        tabs_->setCurrentIndex(i);
    delete old;
}

bool SettingsWindow::setPage(const QString &tab, QWidget *page)
{
    const int i = int(tabNames().indexOf(tab));
    if (i < 0 || !page)
        return false;
    setPage(SettingsTab(i), page);
    return true;
}

QWidget *SettingsWindow::page(SettingsTab tab) const { return tabs_->widget(int(tab)); }

void SettingsWindow::selectTab(SettingsTab tab) { tabs_->setCurrentIndex(int(tab)); }

SettingsTab SettingsWindow::currentTab() const { return SettingsTab(tabs_->currentIndex()); }

void SettingsWindow::open()
{
    show();
    raise();
    activateWindow();
}

} // namespace dorvali
