#pragma once
#include "formkit/SettingsPage.h"

class QLabel;
class QPushButton;

namespace dorvali {

class AppModel;
class ElidedLabel;
class FormRow;
class FormSlider;
class FormStepper;
class FormSwitch;

// The General tab: sounds and volume, why it is quiet right now, Zub on
// screen and in the tray, launch at login, the daily goal and the keyboard
// permission.
class GeneralPage : public SettingsPage {
    Q_OBJECT
public:
    explicit GeneralPage(AppModel &model, QWidget *parent = nullptr);

    FormSwitch *playSounds() const { return playSounds_; }
    FormRow *volumeRow() const { return volumeRow_; }
    FormSlider *volume() const { return volume_; }
    FormRow *reasonRow() const { return reasonRow_; }
    ElidedLabel *reasonText() const { return reasonText_; }
    FormSwitch *showZub() const { return showZub_; }
    FormRow *sizeRow() const { return sizeRow_; }
    FormSlider *zubSize() const { return zubSize_; }
    FormSwitch *menuBarZub() const { return menuBarZub_; }
    FormSwitch *launchAtLogin() const { return launchAtLogin_; }
    FormStepper *dailyGoal() const { return dailyGoal_; }
    QWidget *permissionAllowed() const { return allowed_; }
    QPushButton *allowButton() const { return allow_; }

private:
    FormSwitch *playSounds_, *showZub_, *menuBarZub_, *launchAtLogin_;
    FormRow *volumeRow_, *reasonRow_, *sizeRow_;
    FormSlider *volume_, *zubSize_;
    ElidedLabel *reasonText_;
    FormStepper *dailyGoal_;
    QWidget *allowed_;
    QPushButton *allow_;
};

} // namespace dorvali
