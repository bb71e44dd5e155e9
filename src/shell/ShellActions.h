#pragma once

namespace dorvali {

class AppModel;
struct Keyboard;
struct Noise;

// What a click on a keyboard tile does wherever tiles are shown: choose the
// keyboard, then play it once as a preview (straight to the sound engine,
// even while sounds are off).
void selectKeyboard(AppModel &model, const Keyboard &keyboard);
// The same for a special-noise tile.
void selectNoise(AppModel &model, const Noise &noise);
// Ends a focus phase or a break early (not counted as finished).
void stopFocus(AppModel &model);
// Plays one preview tap of a recipe: kind key, code 0, random variation, centre.
void playPreview(AppModel &model, const struct Recipe &recipe);

} // namespace dorvali
