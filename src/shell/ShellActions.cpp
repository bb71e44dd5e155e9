#include "shell/ShellActions.h"

#include "core/model/AppModel.h"
#include "core/sound/Keyboard.h"
#include "core/sound/Noise.h"
#include "core/sound/SoundEngine.h"

namespace dorvali {

void playPreview(AppModel &model, const Recipe &recipe)
{
    if (SoundEngine *engine = model.sound())
        engine->play(recipe, KeyKind::key, 0, true, 0.0f, SoundEngine::NotReady::playWhenReady);
}

void selectKeyboard(AppModel &model, const Keyboard &keyboard)
{
    model.setKeyboardID(keyboard.id);
    // Resolved again: "custom" gives the user keyboard as it is now.
    playPreview(model, model.keyboard(keyboard.id).recipe);
}

void selectNoise(AppModel &model, const Noise &noise)
{
    model.setNoiseID(noise.id);
    playPreview(model, Noise::named(noise.id).recipe);
}

void stopFocus(AppModel &model)
{
    model.setFocus(std::nullopt);
    model.moods().inFocus = false;
    model.applyQuiet();
    model.refreshMood();
}

} // namespace dorvali
