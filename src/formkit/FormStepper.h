#pragma once
#include "formkit/StepperRule.h"

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace dorvali {

// A value text followed by a small up/down stepper. setValue() only shows a
// value (any value, also one off the grid or outside the range, is shown as
// it is); edited() is emitted when the user steps, with the next value of
// the range (see stepFrom).
class FormStepper : public QWidget {
    Q_OBJECT
public:
    using value_type = qint64;
    FormStepper(StepperRange range, std::function<QString(qint64)> format,
                QWidget *parent = nullptr);
    qint64 value() const { return value_; }
    void setValue(qint64 v);
    QString text() const;
    StepperRange range() const { return range_; }
    // What the user's up (direction > 0) or down step does.
    void step(int direction);
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }

signals:
    void edited(qint64 value);

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    StepperRange range_;
    std::function<QString(qint64)> format_;
    qint64 value_ = 0;
    QLabel *text_;
    QToolButton *up_;
    QToolButton *down_;
};

} // namespace dorvali
