#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace dorvali {

// Brings a view up to date with what it shows, only while it is on screen.
// A change reported while the view is hidden (a closed window, a tab not
// shown) marks it stale and costs nothing more; the view catches up in its
// show event, before it is painted. Changes reported while it is shown are
// gathered and applied once, however many arrive (a key press changes
// several fields at once): on the next turn of the event loop, and never
// more often than once a frame, so a burst of keys costs the view one
// refresh a frame.
class ViewRefresh : public QObject {
    Q_OBJECT
public:
    ViewRefresh(QWidget *view, std::function<void()> refresh);

    // Something the view shows has changed.
    void request();
    // Applies a gathered change now, if there is one and the view is shown.
    void flush();

    // The shortest time between two refreshes while shown, in ms.
    static constexpr int kFrameMs = 16;

    bool stale() const { return stale_; }
    // How often `refresh` ran since construction (tests count the work).
    int refreshes() const { return refreshes_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    QWidget *view_;
    std::function<void()> refresh_;
    bool stale_ = false;
    QTimer timer_;
    QElapsedTimer lastRun_;
    int refreshes_ = 0;
};

} // namespace dorvali
