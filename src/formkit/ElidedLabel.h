#pragma once
#include <QWidget>

namespace dorvali {

// One line of plain text that fits whatever width it gets, ending in "…"
// when it is too long (the whole text is its tool tip). For names and
// reasons from elsewhere, which must not widen a form.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QFont &font, const QColor &color, QWidget *parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString &text);
    void setAlignment(Qt::Alignment alignment);
    // The text as drawn at the current width.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString text_;
    QColor color_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace dorvali
