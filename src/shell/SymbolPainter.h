#pragma once
#include <QBrush>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace dorvali {

// Draws the named symbol at pointSize, centred in box, filled with brush.
void drawSymbol(QPainter &p, const QString &name, const QRectF &box, qreal pointSize,
                const QBrush &brush);
// Size of the named symbol's drawing box at pointSize.
QSizeF symbolSize(const QString &name, qreal pointSize);

// A widget showing one symbol in a colour; opacity follows the enabled state.
class SymbolIcon : public QWidget {
    Q_OBJECT
public:
    SymbolIcon(const QString &name, qreal pointSize, const QColor &color,
               QWidget *parent = nullptr);
    void setSymbol(const QString &name);
    void setColor(const QColor &color);
    QString symbol() const { return name_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString name_;
    qreal pointSize_;
    QColor color_;
};

} // namespace dorvali
