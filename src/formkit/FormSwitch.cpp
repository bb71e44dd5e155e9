#include "formkit/FormSwitch.h"

namespace dorvali {

FormSwitch::FormSwitch(const QString &accessibleLabel, QWidget *parent)
    : ToggleSwitch(accessibleLabel, parent)
{
    connect(this, &QAbstractButton::clicked, this, &FormSwitch::edited);
}

void FormSwitch::setValue(bool on)
{
    // setChecked emits toggled but never clicked: nothing is written back.
    setChecked(on);
}

} // namespace dorvali
