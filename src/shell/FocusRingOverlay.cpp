#include "shell/FocusRingOverlay.h"

#include "shell/BrandTheme.h"

#include <QEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QWidget>

namespace dorvali {

namespace {

// A see-through child over the whole control, kept on top of its other
// children (a scroll area's page, a time field's text), that paints the
// ring while the control has the focus. A focus frame to Qt, so screen
// readers do not list it inside the control; it is placed here, not by
// QFocusFrame::setWidget, which would put it outside the control.
class FocusRingOverlay : public QFocusFrame {
public:
    FocusRingOverlay(QWidget *control, qreal radius) : QFocusFrame(control), radius_(radius)
    {
        setGeometry(control->rect());
        control->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();
            break;
        case QEvent::ChildAdded:
            if (parentWidget()->children().constLast() != this)
                raise();
            break;
        default:
            break;
        }
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!parentWidget()->hasFocus())
            return;
        QPainter p(this);
        brand::paintFocusRingInside(p, rect(), radius_);
    }

private:
    qreal radius_;
};

} // namespace

void addFocusRing(QWidget *control, qreal radius) { new FocusRingOverlay(control, radius); }

} // namespace dorvali
