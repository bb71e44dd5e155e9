#pragma once
#include <QPushButton>

namespace dorvali {

class SpringValue;

// The brand's capsule push button: white semibold text on the violet button
// gradient with a soft violet shadow; shrinks a little while pressed.
// The widget keeps room around the capsule for its shadow.
class BrandButton : public QPushButton {
    Q_OBJECT
public:
    explicit BrandButton(const QString &text, bool compact = false, QWidget *parent = nullptr);
    bool isCompact() const { return compact_; }
    // A symbol drawn before the text (none: text only).
    QString symbol() const { return symbol_; }
    void setSymbol(const QString &name);

    // The capsule inside the widget (the rest is the shadow's room).
    QRectF capsuleRect() const;
    // Current press scale and opacity (they follow the pressed state).
    double pressScale() const;
    double drawOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    static QMargins shadowMargins() { return {8, 6, 8, 12}; }

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &pos) const override;
    void changeEvent(QEvent *e) override;

private:
    bool compact_;
    SpringValue *press_;
    QString symbol_;
};

} // namespace dorvali
