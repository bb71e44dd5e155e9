#pragma once
#include <QHash>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <functional>

namespace dorvali {

// The tabs of the settings window, in their order.
enum class SettingsTab { General, Sounds, Zub, Quiet, Stats, Awards, Shortcuts, About };

// One tab: its label and the symbol of its tab item.
struct SettingsTabInfo {
    SettingsTab tab;
    QString label;
    QString symbol;
};

// The settings window: eight tabs over a fixed 640 x 600 frame. Every tab
// starts with an empty page over the brand backdrop; installSettingsPages()
// (SettingsPages.h) puts the real pages in. The selected tab is the
// window's own: it is not stored.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget *parent = nullptr);
    // The frame every page fills, below the tab row.
    static constexpr QSize kPageSize{640, 600};

    static QList<SettingsTabInfo> tabList();
    static QStringList tabNames();
    QTabWidget *tabs() const { return tabs_; }

    // Puts page in place of the tab's current page (which is deleted).
    void setPage(SettingsTab tab, QWidget *page);
    // By label; false when there is no such tab or no page.
    bool setPage(const QString &tab, QWidget *page);
    // Installs a page that is built when it is first needed: when its tab is
    // shown, when page() asks for it, or while the program is idle after
    // the window was first shown (one page per turn of the event loop).
    using PageFactory = std::function<QWidget *()>;
    void setPageFactory(SettingsTab tab, PageFactory make);
    // The tab's page (built now if it was still waiting).
    QWidget *page(SettingsTab tab);
    // Whether the tab's page waits to be built.
    bool isPagePending(SettingsTab tab) const { return pending_.contains(int(tab)); }
    void selectTab(SettingsTab tab);
    SettingsTab currentTab() const;

    // Shows the window and brings it to the front.
    void open();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QWidget *slot(int index) const;
    void buildPending(int index);
    void buildNextPendingWhenIdle();

    QTabWidget *tabs_;
    QHash<int, PageFactory> pending_;
    bool idleBuildScheduled_ = false;
};

} // namespace dorvali
