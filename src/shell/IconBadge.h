#pragma once
#include <QColor>
#include <QWidget>

class QLabel;

namespace dorvali {

// A 22 x 22 rounded square in a colour's gradient with a white symbol on it.
class IconBadge : public QWidget {
    Q_OBJECT
public:
    IconBadge(const QString &systemName, const QColor &color, QWidget *parent = nullptr);
    QString systemName() const { return systemName_; }
    QColor color() const { return color_; }
    QSize sizeHint() const override { return {22, 22}; }
    static void paint(QPainter &p, const QRectF &rect, const QString &systemName,
                      const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString systemName_;
    QColor color_;
};

// An icon badge followed by a title shown verbatim.
class BadgeLabel : public QWidget {
    Q_OBJECT
public:
    BadgeLabel(const QString &title, const QString &icon, const QColor &color,
               QWidget *parent = nullptr);
    QString title() const;
    IconBadge *badge() const { return badge_; }

private:
    IconBadge *badge_;
    QLabel *title_;
};

} // namespace dorvali
