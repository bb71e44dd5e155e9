/*
 * Draws a combo box as a white rounded button and translates between option numbers, which count
 * only real choices, and menu rows, which count separators too. An option's number is stored as
 * its row's item data, and lookups in both directions go through that data. A user's choice leaves
 * as edited(), while setValue() moves the selection without emitting it.
 */
#include "formkit/PopupPicker.h"

#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"
#include "shell/WheelNeedsFocus.h"

#include <QPainter>
#include <algorithm>

namespace dorvali {

PopupPicker::PopupPicker(QWidget *parent) : QComboBox(parent)
{
    setFont(styleFont(TextStyle::Body));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setFocusPolicy(Qt::StrongFocus);
    wheelNeedsFocus(this);
    // activated() comes from the user only; currentIndexChanged also from code.
    connect(this, &QComboBox::activated, this, [this](int row) {
        // A separator row carries no item data, so an invalid variant means there is no option to
        // report.
        const QVariant option = itemData(row);
        if (option.isValid())
            emit edited(option.toInt());
    });
}

void PopupPicker::addOption(const QString &text)
{
    // After two options and a separator, the third option gets number 2 but sits in row 3.
    addItem(text, options_++);
}

void PopupPicker::addSeparator() { insertSeparator(count()); }

int PopupPicker::rowOf(int option) const { return findData(option); }

QString PopupPicker::optionText(int option) const { return itemText(rowOf(option)); }

int PopupPicker::value() const
{
    const QVariant option = currentData();
    return option.isValid() ? option.toInt() : -1;
}

void PopupPicker::setValue(int option, const QString &noneText)
{
    // An option that was never added also gives row -1 and so shows as no selection.
    const int row = option >= 0 ? rowOf(option) : -1;
    if (row < 0 && noneText != placeholderText()) {
        setPlaceholderText(noneText);
        // The placeholder counts in sizeHint(), so a new text can change the wanted width.
        updateGeometry();
    }
    setCurrentIndex(row);
}

QSize PopupPicker::sizeHint() const
{
    int w = fontMetrics().horizontalAdvance(placeholderText());
    for (int row = 0; row < count(); ++row)
        w = std::max(w, fontMetrics().horizontalAdvance(itemText(row)));
    // The extra 37 pixels cover the insets in paintEvent(): a widest text of 100 asks for 137,
    // which leaves a box of 136 and a text area of 103.
    return {w + 9 + 28, 26};
}

void PopupPicker::paintEvent(QPaintEvent *)
{
    // A white rounded button with the choice and a pair of chevrons.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF box = QRectF(rect()).adjusted(0.5, 1.5, -0.5, -1.5);
    const QPainterPath shape = brand::roundedRect(box, 6);
    brand::paintShadow(p, shape, QColor(0, 0, 0, 28), 1.5, QPointF(0, 0.5));
    p.fillPath(shape, Qt::white);
    p.setPen(QPen(QColor(0, 0, 0, 34), 1));
    p.drawPath(shape);
    const bool none = currentIndex() < 0;
    p.setPen(none ? brand::secondaryLabel() : brand::primaryLabel());
    p.setFont(font());
    const QRectF text = box.adjusted(9, 0, -24, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(none ? placeholderText() : currentText(), Qt::ElideRight,
                                        int(text.width())));
    const qreal cx = box.right() - 12, cy = box.center().y();
    p.setPen(QPen(brand::inkSoft(), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(cx - 3, cy - 2), QPointF(cx, cy - 5), QPointF(cx + 3, cy - 2)}));
    p.drawPolyline(QPolygonF({QPointF(cx - 3, cy + 2), QPointF(cx, cy + 5), QPointF(cx + 3, cy + 2)}));
    if (hasFocus())
        brand::paintFocusRingInside(p, rect(), 6);
}

} // namespace dorvali
