/*
 * Draws the keycap preview and the colour swatches of the custom-sound editor. The two widgets do
 * not know each other: SwatchGrid emits picked with a colour, and its owner passes colours on
 * through setCurrent and setColor. Drawing works in fixed sizes, so both widgets fix their own
 * size on construction.
 */
#include "settings/KeycapDrawing.h"
#include "mascot/KeycapShape.h"
#include "formkit/FocusRing.h"
#include "settings/SoundChoices.h"
#include "shell/BrandTheme.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>

namespace dorvali {

// ---- keycap ----

KeycapDrawing::KeycapDrawing(uint32_t color, QWidget *parent) : QWidget(parent), color_(color)
{
    // The height is 61: the 56 of the keycap plus 5 for the shadow, which is offset by 2 with a
    // blur of 3.
    setFixedSize(sizeHint());
}

void KeycapDrawing::setColor(uint32_t color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

// Static, so a keycap can be painted without a widget. For an origin of (0, 0) the top spans x 8
// to 68 and y 4 to 40, which leaves 16 of the side showing below it.
void KeycapDrawing::paint(QPainter &p, const QPointF &origin, uint32_t color)
{
    const KeycapColors c = customKeycapColors(color);
    const QRectF frame(origin, QSizeF(76, 56));
    const QPainterPath side = KeycapShape(0.16).path(frame);
    const QRectF topRect(frame.center().x() - 30, frame.top() + 4, 60, 36);
    const QPainterPath top = KeycapShape(0.1).path(topRect);
    // One shadow under the whole stack (the top lies within the side).
    brand::paintShadow(p, side, QColor::fromRgbF(0, 0, 0, 0.15f), 3, QPointF(0, 2));
    p.fillPath(side, brand::standardGradient(brand::fromHex(c.side), frame));
    p.fillPath(top, brand::standardGradient(brand::fromHex(c.top), topRect));
}

void KeycapDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QPointF((width() - 76) / 2.0, 0), color_);
}

// ---- swatches ----

namespace {

// An 18 pt colour dot; its ring reaches 3 pt beyond it, so the button is
// 24 pt square and the grid puts no space of its own between buttons.
class Swatch : public QAbstractButton {
public:
    Swatch(uint32_t color, const QString &name, QWidget *parent)
        : QAbstractButton(parent), color_(color)
    {
        setAccessibleName(name);
        setCheckable(true);
        setFixedSize(SwatchGrid::swatchSize + SwatchGrid::spacing,
                     SwatchGrid::swatchSize + SwatchGrid::spacing);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    uint32_t color() const { return color_; }

protected:
    // Left empty so that a click does not toggle the check mark. The ring moves only when
    // setCurrent checks the matching swatch.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = SwatchGrid::swatchSize;
        const QRectF dot((width() - s) / 2.0, (height() - s) / 2.0, s, s);
        QPainterPath circle;
        circle.addEllipse(dot);
        p.fillPath(circle, brand::standardGradient(brand::fromHex(color_), dot));
        brand::strokeInside(p, circle, QColor::fromRgbF(0, 0, 0, 0.1f), 0.5);
        if (isChecked()) {
            QPainterPath ring;
            // The 18 pt dot sits 3 pt inside the 24 pt button, so the ring's outline meets the
            // button's edges and its 2 pt line has to be drawn inwards to avoid being cut off.
            ring.addEllipse(dot.adjusted(-3, -3, 3, 3));
            brand::strokeInside(p, ring, brand::accent(), 2);
        }
        if (hasFocus()) {
            QPainterPath outline;
            outline.addEllipse(brand::focusRingBounds(QRectF(rect()), isChecked()));
            paintFocusRing(p, outline);
        }
    }

private:
    uint32_t color_;
};

} // namespace

SwatchGrid::SwatchGrid(const QString &accessibleName, QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (size_t i = 0; i < keycapSwatches.size(); ++i) {
        auto *s = new Swatch(keycapSwatches[i], accessibleName, this);
        // Six hex digits padded with zeros: 0x00C46B gives "swatch-00c46b".
        s->setObjectName(QStringLiteral("swatch-%1").arg(keycapSwatches[i], 6, 16, QLatin1Char('0')));
        const uint32_t color = keycapSwatches[i];
        connect(s, &QAbstractButton::clicked, this, [this, color] { emit picked(color); });
        grid->addWidget(s, int(i / 4), int(i % 4));
        swatches_.append(s);
    }
    setFixedSize(grid->sizeHint());
}

// Emits nothing, because setChecked does not raise clicked. The buttons are not exclusive, so a
// colour outside the table leaves them all unchecked.
void SwatchGrid::setCurrent(uint32_t color)
{
    current_ = color;
    for (QAbstractButton *b : swatches_)
        b->setChecked(static_cast<Swatch *>(b)->color() == color);
    update();
}

} // namespace dorvali
