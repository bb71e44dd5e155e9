#pragma once
#include <QWidget>

class QTabWidget;

namespace dorvali {

class AppModel;
class Updater;

// The settings window: tabs in a fixed 640 x 600 frame. Created on first use,
// raised when opened again.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel &model, Updater *updater = nullptr, QWidget *parent = nullptr);
    static QStringList tabNames();
    QTabWidget *tabs() const { return tabs_; }
    // Replaces the page of a tab (by name); false when there is no such tab.
    bool setPage(const QString &tab, QWidget *page);
    void open();

private:
    QWidget *aboutPage();
    AppModel &model_;
    Updater *updater_;
    QTabWidget *tabs_;
};

} // namespace dorvali
