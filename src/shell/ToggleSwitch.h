#pragma once
#include <QAbstractButton>

namespace dorvali {

// A small switch-style toggle (a checkable button drawn as a sliding knob).
// Its text is not drawn: it is the accessibility label.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(const QString &accessibleLabel, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {30, 18}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace dorvali
