#include "shell/BrandButton.h"

#include "shell/BrandTheme.h"
#include "mascot/Symbols.h"
#include "shell/Spring.h"
#include "shell/TextStyle.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace dorvali {

BrandButton::BrandButton(const QString &text, bool compact, QWidget *parent)
    : QPushButton(text, parent), compact_(compact), press_(new SpringValue(0.25, this))
{
    setFont(styleFont(compact ? TextStyle::Callout : TextStyle::Body, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(press_, &SpringValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::pressed, this, [this] { press_->setTarget(1); });
    connect(this, &QAbstractButton::released, this, [this] { press_->setTarget(0); });
}

void BrandButton::setSymbol(const QString &name)
{
    symbol_ = name;
    updateGeometry();
    update();
}

// The symbol's box and the gap after it, in points; 0 without a symbol.
static qreal symbolRoom(const QString &symbol, const QFont &font)
{
    return symbol.isEmpty() ? 0 : symbolBoxSide(font.pixelSize()) + 6;
}

QSize BrandButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const int inset = compact_ ? 14 : 22;
    const int minHeight = compact_ ? 28 : 38;
    const int w = fm.horizontalAdvance(text()) + int(std::ceil(symbolRoom(symbol_, font()))) + 2 * inset;
    const int h = std::max(minHeight, fm.height() + 4);
    const QMargins m = shadowMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

QRectF BrandButton::capsuleRect() const
{
    return QRectF(rect().marginsRemoved(shadowMargins()));
}

double BrandButton::pressScale() const
{
    if (!isEnabled())
        return 1;
    return 1 - 0.03 * press_->value();
}

double BrandButton::drawOpacity() const
{
    if (!isEnabled())
        return 0.45;
    return 1 - 0.12 * press_->value();
}

bool BrandButton::hitButton(const QPoint &pos) const
{
    return brand::capsule(capsuleRect()).contains(QPointF(pos));
}

void BrandButton::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange && !isEnabled())
        press_->setTarget(0, false);
    QPushButton::changeEvent(e);
}

void BrandButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cap = capsuleRect();
    const double scale = pressScale();
    p.translate(cap.center());
    p.scale(scale, scale);
    p.translate(-cap.center());
    p.setOpacity(drawOpacity());
    const QPainterPath shape = brand::capsule(cap);
    if (isEnabled()) {
        QColor shadow = brand::violet();
        shadow.setAlphaF(0.35);
        brand::paintShadow(p, shape, shadow, 8, QPointF(0, 4));
    }
    p.fillPath(shape, brand::buttonGradient(cap));
    brand::strokeInside(p, shape, QColor(255, 255, 255, 64), 0.5);
    p.setPen(Qt::white);
    p.setFont(font());
    if (symbol_.isEmpty()) {
        p.drawText(cap, Qt::AlignCenter, text());
    } else {
        const qreal room = symbolRoom(symbol_, font());
        const qreal textW = QFontMetricsF(font()).horizontalAdvance(text());
        const qreal left = cap.center().x() - (room + textW) / 2;
        const qreal side = room - 6;
        p.fillPath(symbolPathCentred(symbol_, font().pixelSize(),
                                     QPointF(left + side / 2, cap.center().y())),
                   Qt::white);
        p.drawText(QRectF(left + room, cap.top(), textW + 1, cap.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    if (hasFocus())
        brand::paintFocusRing(p, brand::capsule(cap.adjusted(-2, -2, 2, 2)));
}

} // namespace dorvali
