#pragma once
#include <QWidget>

namespace dorvali {

// A small drawn key cap holding a key symbol or short key name.
class KeyGlyph : public QWidget {
    Q_OBJECT
public:
    explicit KeyGlyph(const QString &text, QWidget *parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString &text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    static void paint(QPainter &p, const QRectF &cap, const QString &text, const QFont &font);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString text_;
};

} // namespace dorvali
