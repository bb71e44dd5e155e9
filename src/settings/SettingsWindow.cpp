/*
 * Shows a row of tabs over slots of fixed size and fills a slot with its page only when that page
 * is needed. Factories wait in a map keyed by tab index; showing the window, changing tabs, asking
 * for a page or an idle timer takes one out, runs it and passes the result to setPage(), which
 * swaps the slot's content. The enum value, the position in tabList() and the tab widget's index
 * must agree, because they are cast into each other.
 */
#include "settings/SettingsWindow.h"

#include "formkit/SettingsPage.h"
#include "settings/SettingsTabBar.h"
#include "shell/AppIcon.h"
#include "shell/BrandBackdrop.h"

#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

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
        // Qt wants its tab bar replaced before the first tab is added, so this cannot wait until
        // the window fills the tabs.
        setTabBar(bar);
        setDocumentMode(true);
    }
};

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("Dorvali Settings"));
    setWindowIcon(appIcon());
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    tabs_ = new SettingsTabWidget(this);
    // Each tab holds a slot whose one child is the page; until a page is
    // installed, the slot shows the bare backdrop.
    for (const SettingsTabInfo &t : tabList()) {
        auto *slot = new QWidget(tabs_);
        // Every page gets the whole 640 × 600 frame; the tab row lies above it.
        slot->setFixedSize(kPageSize);
        auto *sl = new QVBoxLayout(slot);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->addWidget(new BrandBackdrop(slot));
        tabs_->addTab(slot, t.label);
    }
    l->addWidget(tabs_);
    setFixedSize(kPageSize.width(), kPageSize.height() + tabs_->tabBar()->sizeHint().height());
    // A click, an arrow key and selectTab() all arrive here, so a waiting page is built on
    // selection even while the window is hidden.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { buildPending(i); });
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

QWidget *SettingsWindow::slot(int index) const { return tabs_->widget(index); }

// The slot becomes the page's parent and so its owner. A factory still waiting for the tab is
// dropped, or it would later replace this page. A null page changes nothing, and the waiting
// factory stays.
void SettingsWindow::setPage(SettingsTab tab, QWidget *page)
{
    if (!page)
        return;
    pending_.remove(int(tab));
    QWidget *s = slot(int(tab));
    QLayout *l = s->layout();
    // takeAt() hands over the layout item but not its widget, so both are disposed of. The widget
    // goes through deleteLater(), which lets a page be replaced from within one of its own signal
    // handlers.
    while (QLayoutItem *item = l->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    page->setParent(s);
    l->addWidget(page);
    page->show();
}

bool SettingsWindow::setPage(const QString &tab, QWidget *page)
{
    const int i = int(tabNames().indexOf(tab));
    if (i < 0 || !page)
        return false;
    setPage(SettingsTab(i), page);
    return true;
}

// A second factory for the same tab replaces the first. A page already in the slot stays until the
// new one is built. In a hidden window even the current tab's factory waits, since showEvent()
// will run it.
void SettingsWindow::setPageFactory(SettingsTab tab, PageFactory make)
{
    if (!make)
        return;
    pending_.insert(int(tab), std::move(make));
    if (tabs_->currentIndex() == int(tab) && isVisible())
        buildPending(int(tab));
}

void SettingsWindow::buildPending(int index)
{
    auto it = pending_.find(index);
    if (it == pending_.end())
        return;
    // Copied and erased before it runs: a call back into this window from the factory then finds
    // nothing pending for the tab and cannot build it twice. If the factory returns null, the slot
    // keeps what it had and the factory is used up.
    const PageFactory make = it.value();
    pending_.erase(it);
    setPage(SettingsTab(index), make());
}

void SettingsWindow::buildNextPendingWhenIdle()
{
    if (idleBuildScheduled_ || pending_.isEmpty())
        return;
    // Keeps one timer in flight however often the window is shown. It is cleared first in the
    // callback, so that the call at its end can schedule the next page.
    idleBuildScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        idleBuildScheduled_ = false;
        if (pending_.isEmpty())
            return;
        QList<int> tabs = pending_.keys();
        // The hash has no order of its own. Sorting builds from left to right: with 6, 1 and 4
        // waiting, 1 comes first, then 4, then 6.
        std::sort(tabs.begin(), tabs.end());
        buildPending(tabs.first());
        buildNextPendingWhenIdle();
    });
}

void SettingsWindow::keyPressEvent(QKeyEvent *e)
{
    // Reaches here only when the focused control has no use for the key (a
    // recording shortcut field takes Escape and Ctrl+W itself).
    if (e->key() == Qt::Key_Escape || e->matches(QKeySequence::Close)
        || e->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_W)) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SettingsWindow::showEvent(QShowEvent *e)
{
    // Built before the window appears, so the first paint already has the page rather than the
    // bare backdrop.
    buildPending(tabs_->currentIndex());
    QWidget::showEvent(e);
    // The other pages, once this one is on screen (its paint comes first).
    QTimer::singleShot(40, this, [this] { buildNextPendingWhenIdle(); });
}

QWidget *SettingsWindow::page(SettingsTab tab)
{
    buildPending(int(tab));
    QLayout *l = slot(int(tab))->layout();
    // For a tab that never got a page this is the backdrop, not null.
    return l->count() > 0 ? l->itemAt(0)->widget() : nullptr;
}

void SettingsWindow::selectTab(SettingsTab tab) { tabs_->setCurrentIndex(int(tab)); }

SettingsTab SettingsWindow::currentTab() const { return SettingsTab(tabs_->currentIndex()); }

void SettingsWindow::open()
{
    show();
    raise();
    activateWindow();
}

} // namespace dorvali
