#pragma once

class QWidget;

namespace dorvali {

// A wheel over `control` (a slider, a picker, a time field) moves its value
// only while it has the keyboard focus. Otherwise the wheel goes on to what
// holds the control, as if the control were not there: a settings page
// scrolls under the pointer instead of re-tuning whatever passes beneath it.
void wheelNeedsFocus(QWidget *control);

} // namespace dorvali
