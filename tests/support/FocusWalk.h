#pragma once
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>

class QWidget;

namespace dorvali::test {

// One stop of a walk with Tab through a window.
struct FocusStop {
    QWidget *widget = nullptr; // what took the keyboard focus
    QString name;              // its class and name, for messages
    QRect area;                // the focused thing, in the window's coordinates
    int changed = 0;           // pixels around it that the focus changed strongly
    QImage focused;            // the window with this stop focused
    // A ring all the way round at least one pixel wide: as many strongly
    // changed pixels as the area has pixels on its edge. A faint ring, a
    // dotted one or one drawn on a part of the control only has fewer.
    int needed() const { return 2 * (area.width() + area.height()); }
    bool shows() const { return changed >= needed(); }
};

// Presses Tab from the window's focus until the focus comes round to where
// it began (or leaves the window, or `limit` presses). At each stop the
// window is drawn twice, once with the stop focused and once with no focus
// at all, and the pixels around the focused thing are compared. A tab bar's
// focused thing is its current tab.
QList<FocusStop> walkTab(QWidget *window, int limit = 160);

// A control for messages: its class, and its accessible name, text or
// object name.
QString describe(QWidget *w);

// The failing stops as one message line each (empty when every stop shows).
std::string faintStops(const QList<FocusStop> &stops);

// A wheel turned `notches` clicks (positive: towards the user, scrolling
// down) at `pos` in the window, delivered as the window system delivers it:
// to the widget under the pointer, and on to its parents while none takes it.
void turnWheel(QWidget *window, QPoint pos, int notches);

} // namespace dorvali::test
