#pragma once
#include <QToolButton>

namespace dorvali {

// A borderless tool button that draws the brand's keyboard-focus ring (the
// style draws none without a border): the popover's footer buttons, the
// Quiet tab's "Add an app…".
class RingedToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *e) override;
};

} // namespace dorvali
