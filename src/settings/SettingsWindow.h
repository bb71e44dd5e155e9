#pragma once
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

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

    static QList<SettingsTabInfo> tabList();
    static QStringList tabNames();
    QTabWidget *tabs() const { return tabs_; }

    // Puts page in place of the tab's current page (which is deleted).
    void setPage(SettingsTab tab, QWidget *page);
    // By label; false when there is no such tab or no page.
    bool setPage(const QString &tab, QWidget *page);
    QWidget *page(SettingsTab tab) const;
    void selectTab(SettingsTab tab);
    SettingsTab currentTab() const;

    // Shows the window and brings it to the front.
    void open();

private:
    QTabWidget *tabs_;
};

} // namespace dorvali
