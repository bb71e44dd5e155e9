#include "shell/WheelNeedsFocus.h"

#include <QEvent>
#include <QWidget>

namespace dorvali {

namespace {

class WheelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        // Filtered and not accepted: the application hands the wheel on to
        // the parent, and from there up to the scrolling page (or to
        // nothing, in a window that does not scroll).
        e->ignore();
        return true;
    }
};

} // namespace

void wheelNeedsFocus(QWidget *control)
{
    // A wheel must not hand out the focus either (spin boxes and time
    // fields take it from the wheel by default).
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelFilter(control));
}

} // namespace dorvali
