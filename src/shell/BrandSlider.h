#pragma once
#include <QSlider>

namespace dorvali {

// The brand's slider: a thin track filled in the brand violet up to a round
// white knob. The popover and the settings pages use this one slider, so
// that a key moves every slider the same share of its range.
class BrandSlider : public QSlider {
public:
    // Positions along the track; an arrow key moves one hundredth of it,
    // Page Up and Page Down a tenth.
    static constexpr int ticks = 1000;
    static constexpr int arrowStep = ticks / 100;
    static constexpr int pageStep = ticks / 10;

    explicit BrandSlider(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *) override;
};

} // namespace dorvali
