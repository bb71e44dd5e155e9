#pragma once

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace dorvali {

// A box layout installed on `w` with no margins: the widgets that use these
// draw their own padding, so only the spacing between items is theirs to set.
QVBoxLayout *vstack(QWidget *w, int spacing = 0);
QHBoxLayout *hstack(QWidget *w, int spacing = 0);

} // namespace dorvali
