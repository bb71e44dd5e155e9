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
    // The panel is 480 wide and 30 high, 4 below the widget's top; the
    // widget keeps room beside it for the panel's soft shadow, which would
    // otherwise end in a hard edge.
    static constexpr int kShadowRoom = 18;
    static constexpr int kTop = 4;
    static constexpr int kHintHeight = 16;
    QRectF panelRect() const { return QRectF((width() - 480) / 2.0, kTop, 480, 30); }
    QSize sizeHint() const override { return {480 + 2 * kShadowRoom, kTop + 30 + 6 + kHintHeight}; }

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
