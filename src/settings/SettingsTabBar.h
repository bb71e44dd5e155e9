#pragma once
#include <QTabBar>

namespace dorvali {

// The row of tabs at the top of the settings window: each tab a symbol above
// its label, all tabs the same width and together as wide as the window; the
// selected one on a soft highlight in the brand violet.
class SettingsTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit SettingsTabBar(QWidget *parent = nullptr);
    void setSymbols(const QStringList &symbols) { symbols_ = symbols; }
    static constexpr int barHeight = 58;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent *) override;

private:
    QStringList symbols_;
};

} // namespace dorvali
