#include "onboarding/MenuBarMock.h"

#include "onboarding/OnboardingStrings.h"
#include "shell/AccessibleTree.h"
#include "shell/BrandTheme.h"
#include "shell/MenuBarIcon.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace dorvali {

namespace {

// The icon as a template image in the panel's ink: only how much of each
// pixel is drawn counts, and dark lines count more than light fills, so the
// outline and the eyes read while the light faces fade.
QImage inkTemplate(const QImage &asset)
{
    QImage out(asset.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(asset.devicePixelRatio());
    const QImage in = asset.convertToFormat(QImage::Format_ARGB32);
    const QColor ink = brand::ink();
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const QRgb px = in.pixel(x, y);
            const double darkness = 1.0 - qGray(px) / 255.0;
            const int a = qBound(0, int(qAlpha(px) * std::min(1.0, darkness * 1.25) + 0.5), 255);
            out.setPixel(x, y, qPremultiply(qRgba(ink.red(), ink.green(), ink.blue(), a)));
        }
    return out;
}

} // namespace

MenuBarMock::MenuBarMock(bool enabled, QWidget *parent) : QWidget(parent), enabled_(enabled)
{
    makeAccessibleElement(this, QAccessible::Graphic, DoneStrings().mockAccessible);
    setFixedSize(sizeHint());
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    anim_.setDuration(1400);
    anim_.setEasingCurve(QEasingCurve::OutQuad);
    anim_.setLoopCount(-1);
    connect(&anim_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setPulse(v.toDouble()); });
}

void MenuBarMock::setPulse(double t)
{
    pulse_ = t;
    update();
}

void MenuBarMock::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    anim_.start();
}

void MenuBarMock::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    anim_.stop();
}

void MenuBarMock::paintEvent(QPaintEvent *)
{
    const DoneStrings s;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The panel.
    const QRectF bar = panelRect();
    const QPainterPath shape = brand::roundedRect(bar, 10);
    QColor shadow(0x5A, 0x3C, 0xA0);
    shadow.setAlphaF(0.12);
    brand::paintShadow(p, shape, shadow, 12, QPointF(0, 6));
    p.fillPath(shape, QColor(255, 255, 255, 217));
    brand::strokeInside(p, shape, Qt::white, 1);

    QColor ink = brand::ink();
    ink.setAlphaF(0.85);
    const QFont font = systemFont(12);
    QFont bold = systemFont(12, QFont::DemiBold);
    const QFontMetricsF fm(font), fmBold(bold);
    p.setPen(ink);

    // Left to right: the activities button, the file manager's name and menu.
    double x = bar.left() + 14;
    auto text = [&](const QString &t, const QFont &f) {
        p.setFont(f);
        const double w = QFontMetricsF(f).horizontalAdvance(t);
        p.drawText(QRectF(x, bar.top(), w + 1, bar.height()), Qt::AlignVCenter | Qt::AlignLeft, t);
        x += w + 14;
    };
    text(s.activities, bold);
    text(s.files, font);
    text(s.edit, font);

    // Right to left: the clock, the battery, the network, then the tray icon.
    double right = bar.right() - 14;
    auto textRight = [&](const QString &t) {
        p.setFont(font);
        const double w = fm.horizontalAdvance(t);
        p.drawText(QRectF(right - w - 1, bar.top(), w + 1, bar.height()), Qt::AlignVCenter | Qt::AlignRight, t);
        right -= w + 14;
    };
    auto symbolRight = [&](const QString &name) {
        const QSizeF sz = symbolSize(name, 12);
        drawSymbol(p, name, QRectF(right - sz.width(), bar.center().y() - sz.height() / 2, sz.width(), sz.height()),
                   12, ink);
        right -= sz.width() + 14;
    };
    textRight(s.clock);
    symbolRight(QStringLiteral("battery.75percent"));
    symbolRight(QStringLiteral("wifi"));

    // The icon group, 30 wide: the pulse ring, a faint violet plate, the icon.
    const QPointF centre(right - 15, bar.center().y());
    const double scale = ringScale(pulse_);
    QColor ring = brand::violet();
    ring.setAlphaF(ringOpacity(pulse_));
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 17 * scale - 1, 17 * scale - 1);
    QColor plate = brand::violet();
    plate.setAlphaF(0.15);
    p.setPen(Qt::NoPen);
    p.fillPath(brand::roundedRect(QRectF(centre.x() - 15, centre.y() - 11, 30, 22), 6), plate);
    const qreal dpr = p.device()->devicePixelRatioF();
    const QImage icon = inkTemplate(menuBarIconAsset(16, dpr));
    // Faint while sounds are off, as the real tray icon is.
    if (!enabled_)
        p.setOpacity(0.45);
    p.drawImage(QRectF(centre.x() - 8, centre.y() - 8, 16, 16), icon);
    p.setOpacity(1);

    // The hint under the icon.
    const QFont hintFont = systemFont(10, QFont::DemiBold);
    const QString hint = s.findMe;
    const double hintWidth = QFontMetricsF(hintFont).horizontalAdvance(hint);
    const QSizeF arrow = symbolSize(QStringLiteral("arrow.up"), 10);
    // The arrow stands under the icon group.
    const double hintRight = centre.x() + arrow.width() / 2;
    const double hintY = bar.bottom() + 6;
    const double hintH = kHintHeight;
    drawSymbol(p, QStringLiteral("arrow.up"),
               QRectF(hintRight - arrow.width(), hintY + (hintH - arrow.height()) / 2, arrow.width(), arrow.height()),
               10, brand::violet());
    p.setFont(hintFont);
    p.setPen(brand::violet());
    p.drawText(QRectF(hintRight - arrow.width() - 4 - hintWidth, hintY, hintWidth + 1, hintH),
               Qt::AlignVCenter | Qt::AlignRight, hint);
}

} // namespace dorvali
