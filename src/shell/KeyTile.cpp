#include "shell/KeyTile.h"

#include "mascot/KeycapShape.h"
#include "shell/BrandTheme.h"
#include "shell/Spring.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include "mascot/Symbols.h"

#include <QEnterEvent>
#include <algorithm>
#include <QPainter>

namespace dorvali {

static constexpr qreal kPadV = 6;
static constexpr qreal kCapW = 38, kCapH = 28;
static constexpr qreal kGap = 4;
static constexpr qreal kLift = 1.5;

KeyTile::KeyTile(const QString &name, const QColor &top, const QColor &side, bool selected,
                 const QString &badge, QWidget *parent)
    : QAbstractButton(parent), name_(name), top_(top), side_(side), selected_(selected),
      badge_(badge), hover_(new SpringValue(0.25, this))
{
    setCheckable(true);
    setChecked(selected);
    setAccessibleName(name + QStringLiteral(" keyboard"));
    setToolTip(QString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus); // a click chooses; the ring is for the keyboard
    connect(hover_, &SpringValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

double KeyTile::hoverAmount() const { return hover_->value(); }

double KeyTile::lift() const { return selected_ ? 0 : kLift * hover_->value(); }

void KeyTile::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    setChecked(selected);
    updateGeometry();
    update();
}

void KeyTile::setColors(const QColor &top, const QColor &side)
{
    top_ = top;
    side_ = side;
    update();
}

void KeyTile::setHovering(bool hovering, bool animated)
{
    hovering_ = hovering;
    hover_->setTarget(hovering ? 1 : 0, animated);
}

void KeyTile::enterEvent(QEnterEvent *e)
{
    setHovering(true);
    QAbstractButton::enterEvent(e);
}

void KeyTile::leaveEvent(QEvent *e)
{
    setHovering(false);
    QAbstractButton::leaveEvent(e);
}

QFont KeyTile::baseNameFont() const
{
    return systemFont(10, selected_ ? QFont::DemiBold : QFont::Normal);
}

namespace {

// Room kept free on either side of the name, so that it clears the selected
// tile's border and the focus ring.
constexpr qreal kNamePad = 3;
// How far a name may be shrunk, then narrowed, to fit its tile.
constexpr double kMinNameScale = 0.85;
constexpr double kMinNameCondense = 0.85;

// Width the name takes in font, a little over its advance: the last glyph's
// ink can reach past it, and hinting at another pixel density widens it.
qreal nameWidth(const QFont &font, const QString &name)
{
    return QFontMetricsF(font).horizontalAdvance(name) + 1;
}

} // namespace

qreal KeyTile::nameRoom() const { return std::max<qreal>(1, width() - 2 * kNamePad); }

QFont KeyTile::nameFont() const
{
    // The selected name is bolder, unless that leaves it too wide for the
    // tile (a long name in a wide desktop font): then the tile's fill and
    // border mark it and the name keeps the regular weight.
    QFont f = baseNameFont();
    if (selected_ && nameWidth(f, name_) * kMinNameScale * kMinNameCondense > nameRoom())
        f.setWeight(QFont::Normal);
    return f;
}

double KeyTile::nameScale() const
{
    const qreal natural = nameWidth(nameFont(), name_);
    return std::clamp(nameRoom() / natural, kMinNameScale, 1.0);
}

double KeyTile::nameCondense() const
{
    const qreal scaled = nameWidth(nameFont(), name_) * nameScale();
    return std::clamp(nameRoom() / scaled, kMinNameCondense, 1.0);
}

QString KeyTile::shownName() const
{
    const QFont f = nameFont();
    const qreal factor = nameScale() * nameCondense();
    if (nameWidth(f, name_) * factor <= nameRoom())
        return name_;
    return QFontMetricsF(f).elidedText(name_, Qt::ElideRight, nameRoom() / factor);
}

QSize KeyTile::sizeHint() const
{
    const int text = QFontMetrics(baseNameFont()).height();
    return {int(kCapW) + 8, int(kPadV + kCapH + kGap + text + kPadV)};
}

QSize KeyTile::minimumSizeHint() const { return {10, sizeHint().height()}; }

void KeyTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QPainterPath tileShape = brand::roundedRect(bounds, 9);

    if (selected_) {
        QColor fill = brand::accent();
        fill.setAlphaF(0.14);
        p.fillPath(tileShape, fill);
        QColor border = brand::accent();
        border.setAlphaF(0.7);
        brand::strokeInside(p, tileShape, border, 1.5);
    } else if (hover_->value() > 0) {
        p.fillPath(tileShape, QColor(0, 0, 0, int(255 * 0.05 * hover_->value())));
    }

    // Keycap group, raised while hovered (unless selected).
    p.save();
    p.translate(0, -lift());
    const QRectF group((bounds.width() - kCapW) / 2, kPadV, kCapW, kCapH);
    const QPainterPath body = KeycapShape(0.16).path(group);
    brand::paintShadow(p, body, QColor(0, 0, 0, 31), 1.5, QPointF(0, 1));
    p.fillPath(body, brand::standardGradient(side_, group));
    const QRectF face(group.center().x() - 15, group.top() + 2, 30, 18);
    p.fillPath(KeycapShape(0.1).path(face), brand::standardGradient(top_, face));
    if (!badge_.isEmpty()) {
        const QPointF centre = group.center() - QPointF(0, 2);
        const QPainterPath glyph = symbolPathCentred(badge_, 9, centre);
        if (!glyph.isEmpty()) {
            brand::paintShadow(p, glyph, QColor(0, 0, 0, 84), 1, QPointF(0, 0));
            // Bold: a hairline stroke around the fill thickens the glyph.
            p.setPen(QPen(Qt::white, 0.6));
            p.setBrush(Qt::white);
            p.drawPath(glyph);
        }
    }
    p.restore();

    // Name under the keycap, shrunk (then narrowed) about its centre when it
    // is too wide.
    const double scale = nameScale();
    const double across = scale * nameCondense();
    p.setFont(nameFont());
    p.setPen(selected_ ? brand::primaryLabel() : brand::secondaryLabel());
    const qreal textTop = kPadV + kCapH + kGap;
    const qreal textH = QFontMetricsF(nameFont()).height();
    p.translate(bounds.width() / 2, textTop + textH / 2);
    p.scale(across, scale);
    const QRectF textRect(-bounds.width() / (2 * across), -textH / 2, bounds.width() / across, textH);
    p.drawText(textRect, Qt::AlignCenter, shownName());
    p.resetTransform();
    if (hasFocus())
        brand::paintFocusRingInside(p, bounds, 8, selected_);
}

} // namespace dorvali
