#pragma once
#include "onboarding/DemoScript.h"
#include "onboarding/OnboardingWidgets.h"

#include <QHash>
#include <QTimer>

namespace dorvali {

class AppModel;
class CardSlot;
class DeadlineTimer;
class ToggleSwitch;
class SymbolIcon;
struct Keyboard;
struct OnboardingContext;

// The mock keyboard of the demo in the colours of a keyboard sound; each key
// springs down and up as the script presses it.
class MockKeyboard : public QWidget {
    Q_OBJECT
public:
    MockKeyboard(AppModel &model, const Clock &clock, QWidget *parent = nullptr);
    void press(QChar c);
    void release(QChar c);
    // 0 up … 1 down, as drawn now.
    double downAmount(QChar c) const;
    QSize sizeHint() const override { return {345, 135}; }
    // Where a key lies on the keyboard (the space bar for ' ').
    QRectF keyFrame(QChar c) const;
    // One key of a keyboard's colours: a base, a top with its label, and the
    // violet border while down (amount 0 up … 1 down).
    static void paintKey(QPainter &p, const QRectF &frame, const Keyboard &keyboard, const QString &label,
                         double amount);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Motion {
        double from = 0, to = 0, start = 0, response = 0.12;
    };
    void animate(QChar c, double to, double response);
    AppModel &model_;
    const Clock &clock_;
    QHash<QChar, Motion> motions_;
    FrameTimer frame_;
};

// The typing demo step: the script types on the mock keyboard with sound,
// Zub bounces and leans, and three explainer cards light up in turn.
class DemoStage : public CardPage {
    Q_OBJECT
public:
    DemoStage(OnboardingContext &context, QWidget *parent = nullptr);
    ~DemoStage() override;
    DemoScript &script() { return script_; }
    MockKeyboard *keyboard() const { return keyboard_; }
    ZubBox *zub() const { return zub_; }
    ToggleSwitch *soundSwitch() const { return switch_; }
    QString cardCaption(int i) const;
    bool cardHighlighted(int i) const;
    // Draws what the script holds now (the pages redraw on every change).
    void refresh();

protected:
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    AppModel &model_;
    DemoScript script_;
    DeadlineTimer *timer_;
    ZubBox *zub_;
    QWidget *typedLine_;
    MockKeyboard *keyboard_;
    ToggleSwitch *switch_;
    SymbolIcon *soundIcon_;
    CardSlot *cards_[3];
    QLabel *captions_[3];
    class IconTile *icons_[3];
};

} // namespace dorvali
