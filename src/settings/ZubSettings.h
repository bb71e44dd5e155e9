#pragma once
#include "formkit/SettingsPage.h"
#include "settings/ZubSettingsStrings.h"
#include <QList>

class QLabel;

namespace dorvali {

class AppModel;
class FormSection;
class FormSwitch;
class PopupPicker;
class SegmentedPicker;
class WardrobeGrid;
class ZubPreviewCard;

// The Zub tab: the look (a live preview, colour, glow and a caption), the
// wardrobe in three sections, the behaviour switches and what Zub reacts
// to. Every control writes straight into the model.
class ZubSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit ZubSettings(AppModel &model, QWidget *parent = nullptr);

    const ZubSettingsStrings &text() const { return text_; }
    ZubPreviewCard *preview() const { return preview_; }
    SegmentedPicker *colour() const { return colour_; }
    PopupPicker *glow() const { return glow_; }
    QLabel *caption() const { return caption_; }
    // The wardrobe sections (level, award, season) and their grids and counts.
    const QList<FormSection *> &wardrobeSections() const { return wardrobeSections_; }
    const QList<WardrobeGrid *> &wardrobe() const { return wardrobe_; }
    const QList<QLabel *> &wardrobeCounts() const { return counts_; }
    // Seasonal outfits, speech bubbles, fidget, screen sharing, full screen.
    const QList<FormSwitch *> &behaviour() const { return behaviour_; }
    FormSwitch *eventSounds() const { return eventSounds_; }
    FormSection *reactions() const { return reactions_; }

private:
    void buildLook();
    void buildWardrobe();
    void buildBehaviour();
    void buildReactions();

    AppModel &model_;
    const ZubSettingsStrings text_;
    ZubPreviewCard *preview_ = nullptr;
    SegmentedPicker *colour_ = nullptr;
    PopupPicker *glow_ = nullptr;
    QLabel *caption_ = nullptr;
    QList<FormSection *> wardrobeSections_;
    QList<WardrobeGrid *> wardrobe_;
    QList<QLabel *> counts_;
    QList<FormSwitch *> behaviour_;
    FormSwitch *eventSounds_ = nullptr;
    FormSection *reactions_ = nullptr;
};

} // namespace dorvali
