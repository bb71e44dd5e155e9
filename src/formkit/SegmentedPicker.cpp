/*
 * Draws a row of equally wide segments on a rounded track, with a white pill under the selected
 * one, and turns clicks and arrow keys into picks. Painting and hit testing both take their
 * geometry from segmentRect(), so a segment is clicked where it is drawn. User input goes through
 * pick(), which selects and then emits edited(); setValue() alone selects silently.
 */
#include "formkit/SegmentedPicker.h"

#include "formkit/FocusRing.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace dorvali {

namespace {
constexpr int barHeight = 24;
constexpr int inset = 2;
} // namespace

SegmentedPicker::SegmentedPicker(const QStringList &segments, QWidget *parent)
    : QWidget(parent), segments_(segments)
{
    setFont(styleFont(TextStyle::Callout, QFont::Medium));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(segments.join(QLatin1Char('/')));
}

int SegmentedPicker::segmentWidth() const
{
    const QFontMetrics fm(font());
    int w = 0;
    for (const QString &s : segments_)
        w = std::max(w, fm.horizontalAdvance(s));
    return w + 28;
}

QSize SegmentedPicker::sizeHint() const
{
    return {int(segments_.size()) * segmentWidth() + 2 * inset, barHeight};
}

QRect SegmentedPicker::segmentRect(int index) const
{
    // At least 1, so that a picker without segments does not divide by zero.
    const int n = std::max<int>(1, int(segments_.size()));
    // Undoes sizeHint(): three segments of 78 ask for 3 * 78 + 4 = 238 pixels, and (238 - 4) / 3
    // is 78 again.
    const int w = (width() - 2 * inset) / n;
    return QRect(inset + index * w, inset, w, barHeight - 2 * inset);
}

void SegmentedPicker::setValue(int index)
{
    if (index < 0 || index >= segments_.size())
        index = -1;
    if (index == current_)
        return;
    current_ = index;
    update();
}

void SegmentedPicker::pick(int index)
{
    if (index < 0 || index >= segments_.size() || !isEnabled())
        return;
    // Selected before the signal, so a slot that reads value() sees the new index. Picking the
    // selected segment again still emits.
    setValue(index);
    emit edited(index);
}

void SegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(brand::roundedRect(track, 7), QColor(0, 0, 0, 18));
    // Hairlines between unselected neighbours.
    p.setPen(QPen(QColor(0, 0, 0, 30), 1));
    for (int i = 1; i < segments_.size(); ++i) {
        // The pill's edges get no line: with segment 1 of four selected, only the line before
        // segment 3 is drawn.
        if (i == current_ || i - 1 == current_)
            continue;
        const int x = segmentRect(i).left();
        p.drawLine(QPointF(x + 0.5, 6), QPointF(x + 0.5, barHeight - 6));
    }
    for (int i = 0; i < segments_.size(); ++i) {
        const QRectF r = segmentRect(i);
        if (i == current_) {
            const QPainterPath pill = brand::roundedRect(r, 5.5);
            brand::paintShadow(p, pill, QColor(0, 0, 0, 40), 2, QPointF(0, 0.5));
            p.fillPath(pill, Qt::white);
        }
        p.setPen(i == current_ ? brand::ink() : brand::primaryLabel());
        p.drawText(r, Qt::AlignCenter, segments_[i]);
    }
    if (hasFocus())
        paintFocusRing(p, brand::roundedRect(track, 7));
}

void SegmentedPicker::mousePressEvent(QMouseEvent *e)
{
    for (int i = 0; i < segments_.size(); ++i)
        if (segmentRect(i).contains(e->position().toPoint()))
            pick(i);
}

void SegmentedPicker::keyPressEvent(QKeyEvent *e)
{
    // With nothing selected, either arrow picks the first segment; at the ends the index is
    // clamped, so the selection does not wrap around.
    if (e->key() == Qt::Key_Left)
        pick(current_ < 0 ? 0 : std::max(0, current_ - 1));
    else if (e->key() == Qt::Key_Right)
        pick(current_ < 0 ? 0 : std::min(int(segments_.size()) - 1, current_ + 1));
    else
        QWidget::keyPressEvent(e);
}

} // namespace dorvali
