#pragma once
#include <QToolButton>

namespace dorvali {

// A borderless tool button that shows the brand's keyboard-focus ring (the
// style draws none without a border): the popover's footer buttons, the
// Quiet tab's "Add an app…", the first-run window's Back and its links.
class RingedToolButton : public QToolButton {
public:
    explicit RingedToolButton(QWidget *parent = nullptr);
};

} // namespace dorvali
