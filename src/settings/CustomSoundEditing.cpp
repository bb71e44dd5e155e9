/*
 * Carries out the custom-sound editor's actions on the model. Edits go out through
 * setCustomSound(), and the model's changed signal comes back into modelChanged(), which compares
 * the stored wave with lastWave_ to decide whether a preview plays.
 */
#include "settings/CustomSoundEditing.h"
#include "core/model/AppModel.h"
#include "settings/SoundChoices.h"
#include "shell/ShellActions.h"

namespace dorvali {

void useCustomKeyboard(AppModel &model)
{
    model.setKeyboardID(customKeyboardID());
    playPreview(model, model.keyboard(customKeyboardID()).recipe);
}

CustomSoundEditing::CustomSoundEditing(AppModel &model, QObject *parent)
    : QObject(parent), model_(model), lastWave_(model.customSound().wave)
{
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field f) {
        if (f == AppModel::Field::customSound)
            modelChanged();
    });
}

void CustomSoundEditing::setSlider(int row, double value)
{
    model_.setCustomSound(withSlider(model_.customSound(), row, value));
}

void CustomSoundEditing::endSliderGesture() { preview(); }

void CustomSoundEditing::pickTone(int wave)
{
    CustomSound s = model_.customSound();
    s.wave = wave;
    model_.setCustomSound(s); // the change, if any, plays through modelChanged()
}

void CustomSoundEditing::pickColor(uint32_t color)
{
    CustomSound s = model_.customSound();
    s.color = color;
    model_.setCustomSound(s);
}

void CustomSoundEditing::preview()
{
    playPreview(model_, model_.keyboard(customKeyboardID()).recipe);
}

void CustomSoundEditing::setOnScreen(bool onScreen)
{
    onScreen_ = onScreen;
    // Starts from the wave stored now, so that only a change made after this call counts as new.
    lastWave_ = model_.customSound().wave;
}

void CustomSoundEditing::modelChanged()
{
    const int wave = model_.customSound().wave;
    // Slider and colour writes arrive here too, and stop at this test.
    if (wave == lastWave_)
        return;
    // Kept up to date while hidden as well, before the on-screen test.
    lastWave_ = wave;
    if (onScreen_)
        preview();
}

} // namespace dorvali
