#pragma once
#include "shell/ToggleSwitch.h"

namespace dorvali {

// The switch of a form row. setValue() only shows a value; edited() is
// emitted when the user flips it (click, Space), never for setValue().
class FormSwitch : public ToggleSwitch {
    Q_OBJECT
public:
    using value_type = bool;
    explicit FormSwitch(const QString &accessibleLabel, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {36, 21}; }
    bool value() const { return isChecked(); }
    void setValue(bool on);

signals:
    void edited(bool on);
};

} // namespace dorvali
