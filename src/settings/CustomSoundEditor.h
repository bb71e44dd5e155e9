#pragma once
#include "settings/SoundSettingsStrings.h"
#include <QList>
#include <QWidget>

class QPushButton;

namespace dorvali {

class AppModel;
class CustomSoundEditing;
class FormSlider;
class KeycapDrawing;
class SegmentedPicker;
class SwatchGrid;

// The editor of the user's own keyboard "Mine": five sliders and a tone on
// the left; the keycap, its eight colours and "Preview" on the right. Every
// change is written into the model at once; the preview plays when a slider
// is let go, when the tone changes and on "Preview".
class CustomSoundEditor : public QWidget {
    Q_OBJECT
public:
    CustomSoundEditor(AppModel &model, const SoundSettingsStrings &text, QWidget *parent = nullptr);
    // Slider rows in table order (Pitch, Body, Brightness, Clack, Length).
    const QList<FormSlider *> &sliders() const { return sliders_; }
    SegmentedPicker *tone() const { return tone_; }
    KeycapDrawing *keycap() const { return keycap_; }
    SwatchGrid *swatches() const { return swatches_; }
    QPushButton *previewButton() const { return preview_; }
    CustomSoundEditing *editing() const { return editing_; }

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void refresh();

    AppModel &model_;
    CustomSoundEditing *editing_;
    QList<FormSlider *> sliders_;
    SegmentedPicker *tone_;
    KeycapDrawing *keycap_;
    SwatchGrid *swatches_;
    QPushButton *preview_;
};

} // namespace dorvali
