#pragma once
#include <QVariantAnimation>
#include <QWidget>

namespace dorvali {

// A small picture of a Linux top panel with Dorvali's tray icon ringed by a
// repeating pulse, and "Find me up here" under it. Read as one element.
class MenuBarMock : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarMock(bool enabled, QWidget *parent = nullptr);
    // 0 … 1 through one pulse (the ring grows from 0.85 to 1.25 and fades
    // from 0.8 to 0); repeats every 1.4 s while shown.
    double pulse() const { return pulse_; }
    void setPulse(double t);
    static double ringScale(double t) { return 0.85 + 0.4 * t; }
    static double ringOpacity(double t) { return 0.8 * (1 - t); }
    bool pulsing() const { return anim_.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override { return {480, 30 + 6 + 18 + 12}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    bool enabled_;
    double pulse_ = 0;
    QVariantAnimation anim_;
};

} // namespace dorvali
