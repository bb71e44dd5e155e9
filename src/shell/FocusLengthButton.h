#pragma once
#include <QPushButton>

namespace dorvali {

// One of the popover's focus-length buttons ("25m"): a small bordered button,
// tinted in the brand violet for the preferred length. Its border and fill
// are one rounded shape, so its corners stay clean at any pixel ratio.
class FocusLengthButton : public QPushButton {
    Q_OBJECT
public:
    explicit FocusLengthButton(int minutes, QWidget *parent = nullptr);
    int minutes() const { return minutes_; }
    bool isTinted() const { return tinted_; }
    void setTinted(bool tinted);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int minutes_;
    bool tinted_ = false;
};

} // namespace dorvali
