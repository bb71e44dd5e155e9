#include "formkit/FormSlider.h"

#include "formkit/FocusRing.h"
#include "shell/BrandTheme.h"
#include "shell/SymbolPainter.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace dorvali {

namespace {
constexpr int ticks = 1000;

// The track and a round white knob, in the brand violet up to the value.
// (Painted here rather than by a style sheet: style sheets are slow to apply.)
class BrandSlider : public QSlider {
public:
    explicit BrandSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
    {
        setFixedHeight(22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A left click on the track puts the knob under the pointer and holds it
    // there as if it had been grabbed: one edit, finished on release, and no
    // paging that repeats while the button is held.
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && isEnabled()) {
            QStyleOptionSlider opt;
            initStyleOption(&opt);
            const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
            if (!handle.contains(e->position().toPoint())) {
                const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
                const int span = groove.width() - handle.width();
                const int at = int(std::lround(e->position().x())) - groove.x() - handle.width() / 2;
                setSliderDown(true);
                setSliderPosition(
                    QStyle::sliderValueFromPosition(minimum(), maximum(), std::clamp(at, 0, std::max(span, 0)), span));
            }
        }
        QSlider::mousePressEvent(e);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
        const qreal knob = 18;
        const qreal cy = height() / 2.0;
        const qreal left = knob / 2, right = width() - knob / 2;
        const qreal x = std::clamp<qreal>(handle.center().x() + 0.5, left, right);
        const QRectF track(left - 2, cy - 2, right - left + 4, 4);
        p.fillPath(brand::capsule(track), QColor(0, 0, 0, 26));
        const QRectF filled(track.left(), track.top(), x - track.left(), track.height());
        p.fillPath(brand::capsule(filled), isEnabled() ? brand::violet() : QColor(0, 0, 0, 46));
        QPainterPath circle;
        circle.addEllipse(QRectF(x - knob / 2, cy - knob / 2, knob, knob));
        brand::paintShadow(p, circle, QColor(0, 0, 0, isEnabled() ? 60 : 30), 2, QPointF(0, 0.5));
        p.fillPath(circle, isEnabled() ? QColor(Qt::white) : QColor(246, 246, 246));
        p.setPen(QPen(QColor(0, 0, 0, 30), 0.8));
        p.drawPath(circle);
        if (hasFocus()) {
            QPainterPath ring;
            ring.addEllipse(QRectF(x - knob / 2 - 1.5, cy - knob / 2 - 1.5, knob + 3, knob + 3));
            paintFocusRing(p, ring);
        }
    }
};

} // namespace

FormSlider::FormSlider(double minimum, double maximum, QWidget *parent)
    : QWidget(parent), min_(minimum), max_(maximum), value_(minimum)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    slider_ = new BrandSlider(this);
    slider_->setRange(0, ticks);
    slider_->setPageStep(ticks / 10);
    slider_->setSingleStep(ticks / 100);
    slider_->setMinimumWidth(80);
    row->addWidget(slider_, 1);
    connect(slider_, &QSlider::valueChanged, this, [this](int t) {
        if (showing_)
            return;
        value_ = fromTicks(t);
        emit edited(value_);
        // A key press or a click on the track is a whole edit of its own.
        if (!slider_->isSliderDown())
            emit editingFinished(value_);
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] { emit editingFinished(value_); });
}

void FormSlider::setSymbols(const QString &minName, qreal minPointSize, const QString &maxName,
                            qreal maxPointSize)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    const QColor secondary = brand::secondaryLabel();
    if (!minName.isEmpty() && !minIcon_) {
        minIcon_ = new SymbolIcon(minName, minPointSize, secondary, this);
        row->insertWidget(0, minIcon_, 0, Qt::AlignVCenter);
    }
    if (!maxName.isEmpty() && !maxIcon_) {
        maxIcon_ = new SymbolIcon(maxName, maxPointSize, secondary, this);
        row->addWidget(maxIcon_, 0, Qt::AlignVCenter);
    }
}

void FormSlider::setTrackWidth(int maximumWidth)
{
    slider_->setMaximumWidth(maximumWidth);
    slider_->setMinimumWidth(std::min(maximumWidth, 160));
}

int FormSlider::toTicks(double v) const
{
    if (!(max_ > min_) || !std::isfinite(v))
        return 0;
    const double f = std::clamp((v - min_) / (max_ - min_), 0.0, 1.0);
    return int(std::lround(f * ticks));
}

double FormSlider::fromTicks(int t) const { return min_ + (max_ - min_) * double(t) / ticks; }

void FormSlider::setValue(double v)
{
    value_ = v;
    showing_ = true;
    slider_->setValue(toTicks(v));
    showing_ = false;
}

} // namespace dorvali
