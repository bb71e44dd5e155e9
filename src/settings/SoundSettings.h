#pragma once
#include "formkit/SettingsPage.h"
#include "settings/SoundSettingsStrings.h"

class QLabel;
class QPushButton;

namespace dorvali {

class AppModel;
class CustomSoundEditor;
class FormSection;
class FormSwitch;
class KeyboardGrid;
class NoiseRow;
class PopupPicker;

// The Sounds tab: the keyboard tiles with the current keyboard's name and
// blurb, "Make your own" with the custom-sound editor, the special noise and
// where it plays, and the stereo and modifier switches. Every choice goes
// straight into the model; picking a keyboard, a noise or "Use it" plays one
// preview of it.
class SoundSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit SoundSettings(AppModel &model, QWidget *parent = nullptr);

    const SoundSettingsStrings &text() const { return text_; }
    KeyboardGrid *keyboardGrid() const { return keyboards_; }
    QLabel *keyboardName() const { return keyboardName_; }
    QLabel *keyboardBlurb() const { return keyboardBlurb_; }
    QPushButton *useItButton() const { return useIt_; }
    CustomSoundEditor *editor() const { return editor_; }
    NoiseRow *noiseRow() const { return noises_; }
    QLabel *noiseName() const { return noiseName_; }
    QLabel *noiseBlurb() const { return noiseBlurb_; }
    PopupPicker *playsOn() const { return playsOn_; }
    FormSwitch *stereo() const { return stereo_; }
    FormSwitch *modifiers() const { return modifiers_; }

private:
    void buildKeyboard();
    void buildCustom();
    void buildNoise();
    void buildFeel();

    AppModel &model_;
    const SoundSettingsStrings text_;
    KeyboardGrid *keyboards_ = nullptr;
    QLabel *keyboardName_ = nullptr;
    QLabel *keyboardBlurb_ = nullptr;
    QPushButton *useIt_ = nullptr;
    CustomSoundEditor *editor_ = nullptr;
    NoiseRow *noises_ = nullptr;
    QLabel *noiseName_ = nullptr;
    QLabel *noiseBlurb_ = nullptr;
    PopupPicker *playsOn_ = nullptr;
    FormSwitch *stereo_ = nullptr;
    FormSwitch *modifiers_ = nullptr;
};

} // namespace dorvali
