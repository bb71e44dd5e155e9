/*
 * Lays out the sounds tab and ties each control to the model. The constructor runs four builders,
 * one per section. Controls write to the model, and followers registered with followModel or the
 * bind helpers bring model changes back into the labels, the button and the switches. The page
 * therefore keeps no copy of the current choice, and a change made elsewhere reaches it by the
 * same path as a click.
 */
#include "settings/SoundSettings.h"
#include "core/model/AppModel.h"
#include "core/sound/Noise.h"
#include "core/sound/NoiseBinding.h"
#include "settings/CustomSoundEditing.h"
#include "settings/CustomSoundEditor.h"
#include "formkit/FormKit.h"
#include "settings/SectionHeaderAccessory.h"
#include "settings/KeyboardGrid.h"
#include "settings/NoiseRow.h"
#include "settings/SoundChoices.h"
#include "shell/FocusRingOverlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace dorvali {

namespace {

// A label and a value in one row: the name on the left, the blurb on the
// right in the secondary colour (both plain text).
FormRow *nameAndBlurbRow(FormSection *section, QLabel **name, QLabel **blurb)
{
    *name = plainLabel(QString(), styleFont(TextStyle::Body), brand::primaryLabel());
    *blurb = plainLabel(QString(), styleFont(TextStyle::Body), brand::secondaryLabel());
    (*blurb)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both labels start empty; the caller keeps the pointers and fills them from the model.
    return section->addRow(*name, *blurb);
}


} // namespace

SoundSettings::SoundSettings(AppModel &model, QWidget *parent)
    : SettingsPage(parent), model_(model)
{
    setObjectName(QStringLiteral("SoundSettings"));
    // Sections are added as the builders run, so this order is the order of the sections on the
    // page.
    buildKeyboard();
    buildCustom();
    buildNoise();
    buildFeel();
}

void SoundSettings::buildKeyboard()
{
    FormSection *s = addSection(text_.keyboardHeader);
    keyboards_ = new KeyboardGrid(model_);
    s->addWideRow(keyboards_);
    // This sets both label pointers, so it has to come before the follower below, which
    // dereferences them.
    nameAndBlurbRow(s, &keyboardName_, &keyboardBlurb_);
    // The custom sound is followed as well as the id, because editing it can change the keyboard
    // on show while the id stays the same.
    followModel(this, model_, {AppModel::Field::keyboardID, AppModel::Field::customSound}, [this] {
        // Followed through slider drags too: set only what changed.
        const Keyboard k = model_.keyboard(model_.keyboardID());
        if (keyboardName_->text() != k.name)
            keyboardName_->setText(k.name);
        if (keyboardBlurb_->text() != k.blurb)
            keyboardBlurb_->setText(k.blurb);
    });
}

void SoundSettings::buildCustom()
{
    FormSection *s = addSection(text_.makeYourOwn);
    useIt_ = new QPushButton(text_.useIt);
    useIt_->setObjectName(QStringLiteral("useIt"));
    useIt_->setFlat(true);
    useIt_->setCursor(Qt::PointingHandCursor);
    useIt_->setFont(styleFont(TextStyle::Caption));
    addFocusRing(useIt_);
    // Room round the text for the focus ring; the style sheet's own focus
    // box is left out.
    useIt_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 7px; outline: none;"
                                         " color: %1; }"
                                         "QPushButton:pressed { color: %2; }")
                              .arg(brand::accent().name(), brand::violet().darker(130).name()));
    // The click only changes the model. The button isn't hidden here: the follower below does that
    // once the keyboard id is "custom", so choosing that keyboard in any other way hides it too.
    connect(useIt_, &QPushButton::clicked, this, [this] { useCustomKeyboard(model_); });
    addHeaderAccessory(s, useIt_);
    followModel(this, model_, {AppModel::Field::keyboardID},
                [this] { useIt_->setVisible(showsUseIt(model_.keyboardID())); });

    // The editor gets the same strings object as the page, so both draw their texts from one
    // place.
    editor_ = new CustomSoundEditor(model_, text_);
    s->addWideRow(editor_);
    s->setFooter(text_.customFooter);
}

void SoundSettings::buildNoise()
{
    FormSection *s = addSection(text_.noiseHeader);
    noises_ = new NoiseRow(model_);
    s->addWideRow(noises_);
    nameAndBlurbRow(s, &noiseName_, &noiseBlurb_);
    // Only the noise id matters here; where the noise plays is handled by the picker's own binding
    // below.
    followModel(this, model_, {AppModel::Field::noiseID}, [this] {
        const Noise n = Noise::named(model_.noiseID());
        noiseName_->setText(n.name);
        noiseBlurb_->setText(n.blurb);
    });

    playsOn_ = new PopupPicker;
    playsOn_->setAccessibleName(text_.playsOn);
    // Filled in the same loop as the options, so bindings[i] is the value behind option i. Adding
    // an option without its binding would shift every later choice.
    QList<NoiseBinding> bindings;
    for (NoiseBinding b : allNoiseBindings) {
        playsOn_->addOption(noiseBindingLabel(b));
        bindings << b;
    }
    s->addRow(text_.playsOn, QStringLiteral("keyboard.badge.ellipsis"), brand::systemOrange(),
              playsOn_);
    // Joins the picker to the model in both directions, so it comes after the options and the
    // bindings are complete.
    bindChoice(playsOn_, model_, AppModel::Field::noiseBinding, bindings, &AppModel::noiseBinding,
               &AppModel::setNoiseBinding);
    s->setFooter(text_.noiseFooter);
}

void SoundSettings::buildFeel()
{
    FormSection *s = addSection(text_.feelHeader);
    stereo_ = new FormSwitch(text_.stereo);
    s->addRow(text_.stereo, QStringLiteral("headphones"), brand::fromHex(0x30B0C7), stereo_);
    // The switch needs no handler of its own: the binding names the field to watch, the getter to
    // read and the setter to call.
    bind(stereo_, model_, AppModel::Field::stereo, &AppModel::stereo, &AppModel::setStereo);
    modifiers_ = new FormSwitch(text_.modifiers);
    s->addRow(text_.modifiers, QStringLiteral("shift.fill"), brand::fromHex(0x5856D6), modifiers_);
    bind(modifiers_, model_, AppModel::Field::modifierSounds, &AppModel::modifierSounds,
         &AppModel::setModifierSounds);
    s->setFooter(text_.feelFooter);
}

} // namespace dorvali
