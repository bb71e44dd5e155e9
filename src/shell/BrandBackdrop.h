#pragma once
#include <QWidget>

namespace dorvali {

// The soft cream window background with four pastel glows. Place it behind a
// window's content (it fills its whole widget).
class BrandBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit BrandBackdrop(QWidget *parent = nullptr);
    static void paint(QPainter &p, const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace dorvali
