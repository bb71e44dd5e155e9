#pragma once
#include "mascot/buddy/ZubMenu.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

namespace dorvali {

class AppModel;

// The transparent surface over Zub that takes the user's hands: a drag
// moves the window, a pinch (or Ctrl + wheel) resizes it, a right-click
// opens the menu. Only the hit area around Zub's body takes the pointer;
// the rest of the window lets it through.
class ZubHost : public QWidget {
    Q_OBJECT
public:
    explicit ZubHost(AppModel &model, QWidget *parent = nullptr);

    std::function<void()> onDrag;
    std::function<void()> onDragEnd;
    std::function<void()> onPinchEnd;

    static QString toolTipText() { return QStringLiteral("Drag to move · Right-click for focus, hats and size"); }
    // The hit area in this widget's coordinates.
    QRect hitRect() const;

    // A pinch step: the model's scale becomes the scale at the pinch's start
    // times the magnification so far (0.5 … 1.5).
    void pinchChanged(double magnification);
    void pinchEnded();
    std::optional<double> pinchStart() const { return pinchStart_; }
    // One notch of Ctrl + wheel is 1.1× up (or down); the pinch ends 0.4 s after the last one.
    void wheelNotches(double notches);
    bool pinchEndPending() const { return pinchEnd_.isActive(); }

    // The context menu as it would open now (the caller owns it).
    QMenu *buildMenu(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    AppModel &model_;
    std::optional<double> pinchStart_;
    std::optional<QPointF> pressAt_;
    bool dragging_ = false;
    double wheelMagnification_ = 1;
    double gestureMagnification_ = 1;
    double reportedMagnification_ = 1;
    QTimer pinchEnd_;
};

} // namespace dorvali
