#include "formkit/FormSlider.h"

#include "shell/BrandSlider.h"
#include "shell/BrandTheme.h"
#include "shell/SymbolPainter.h"

#include <QHBoxLayout>
#include <algorithm>
#include <cmath>

namespace dorvali {

FormSlider::FormSlider(double minimum, double maximum, QWidget *parent)
    : QWidget(parent), min_(minimum), max_(maximum), value_(minimum)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    slider_ = new BrandSlider(this);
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
    return int(std::lround(f * BrandSlider::ticks));
}

double FormSlider::fromTicks(int t) const { return min_ + (max_ - min_) * double(t) / BrandSlider::ticks; }

void FormSlider::setValue(double v)
{
    value_ = v;
    showing_ = true;
    slider_->setValue(toTicks(v));
    showing_ = false;
}

} // namespace dorvali
