#pragma once
#include <QObject>
#include <cstdint>

namespace dorvali {

class AppModel;

// "Use it": makes "Mine" the current keyboard and plays it once.
void useCustomKeyboard(AppModel &model);

// What the custom-sound editor does on each user action, apart from any
// widget. Every change is one write of the whole sound through the model's
// setter; the preview (one random variation of "Mine", centred) plays at
// the end of a slider gesture, when the tone changes and on "Preview", never
// on a slider step or a colour pick.
//
// The tone preview follows the model rather than the picker: whenever the
// stored wave changes while the editor is on screen (here or anywhere else)
// it plays once; showing the editor plays nothing.
class CustomSoundEditing : public QObject {
    Q_OBJECT
public:
    explicit CustomSoundEditing(AppModel &model, QObject *parent = nullptr);

    // A slider of the given row (0 Pitch … 4 Length) moved to `value`.
    void setSlider(int row, double value);
    // The slider gesture ended (drag or click released): plays the preview,
    // also when the value did not move.
    void endSliderGesture();
    // A tone segment was picked (0, 1 or 2).
    void pickTone(int wave);
    // A keycap swatch was picked.
    void pickColor(uint32_t color);
    // Plays the preview.
    void preview();

    // The editor was shown or hidden; the wave is watched only while shown.
    void setOnScreen(bool onScreen);
    bool onScreen() const { return onScreen_; }

private:
    void modelChanged();

    AppModel &model_;
    bool onScreen_ = false;
    int lastWave_ = 0;
};

} // namespace dorvali
