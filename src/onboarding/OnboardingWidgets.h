#pragma once
#include "mascot/ZubView.h"
#include "platform/FrameClock.h"
#include "shell/Stacks.h"

#include <QBrush>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace dorvali {

class Clock;
class Random;
class ZubWidget;

// Small pieces the onboarding pages share.

// Our own texts with words between ** shown in bold (the rest stays literal).
QString boldMarkup(const QString &text);
QLabel *markupLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent);

// A place for a card: the page that holds it paints the card (and its
// shadow, which reaches beyond the slot) behind the slot's content.
class CardSlot : public QWidget {
    Q_OBJECT
public:
    CardSlot(qreal radius, QWidget *parent = nullptr);
    qreal radius() const { return radius_; }
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    // With a clock, a change of highlight springs (response 0.35 s) instead
    // of switching at once.
    void setClock(const Clock *clock) { clock_ = clock; }
    // 0 plain … 1 highlighted, as drawn now.
    double highlightAmount() const;

private:
    void updateCard();
    qreal radius_;
    bool highlighted_ = false;
    const Clock *clock_ = nullptr;
    double from_ = 0;
    double changed_ = -1e9;
    std::unique_ptr<FrameTimer> frame_;
};

// A page of the window: paints the glass cards of its slots.
class CardPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Zub centred on a frame of a fixed height, hidden from assistive
// technology. The figure is drawn whole: it may reach past the frame.
class ZubBox : public QWidget {
    Q_OBJECT
public:
    ZubBox(const Clock &clock, Random &random, int height, QWidget *parent = nullptr);
    void setView(const ZubView &view);
    ZubWidget *zub() const { return zub_; }
    void setVisible(bool visible) override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void rehost();
    void place();
    ZubWidget *zub_;
    QList<QPointer<QWidget>> watched_;
};

// The figure's fields the onboarding pages give: the cream palette, the whole
// figure, no gaze, no glow, no season, no pill text, and the typing-speed
// pill shown (reading "0 wpm" at 0).
ZubView onboardingZub(Mood mood, qint64 tick, qint64 wpm, double size, double lean = 0,
                      Hat hat = Hat::none);

// A single line of text filled with a brush made for its rectangle.
class GradientText : public QWidget {
    Q_OBJECT
public:
    GradientText(const QString &text, const QFont &font, std::function<QBrush(const QRectF &)> fill,
                 QWidget *parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString text_;
    std::function<QBrush(const QRectF &)> fill_;
};

// A symbol followed by a text, in one font.
class SymbolText : public QWidget {
    Q_OBJECT
public:
    SymbolText(const QString &symbol, const QColor &symbolColor, const QString &text,
               const QFont &font, const QColor &textColor, int spacing = 5, QWidget *parent = nullptr);
    QLabel *label() const { return label_; }

private:
    QLabel *label_;
};

} // namespace dorvali
