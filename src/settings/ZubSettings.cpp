/*
 * Builds the settings page for Zub in the constructor, as a run of form sections. Controls are
 * tied to the shared model through bind and bindChoice, so there is no separate save step. Texts
 * that depend on the model, such as the caption and the wardrobe counts and footers, are filled by
 * lambdas that run again on a model change or a grid's signal. Labels, choice values and model
 * fields are paired by position, so their orders must stay in step.
 */
#include "settings/ZubSettings.h"
#include "core/model/AppModel.h"
#include "formkit/FormKit.h"
#include "settings/SectionHeaderAccessory.h"
#include "settings/WardrobeGrid.h"
#include "settings/ZubPreviewCard.h"
#include "settings/ZubPreviewLook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dorvali {

// The page keeps a reference to the model, so the model must outlive it. text_ is complete before
// the body runs, so the build steps can read it at once.
ZubSettings::ZubSettings(AppModel &model, QWidget *parent) : SettingsPage(parent), model_(model)
{
    setObjectName(QStringLiteral("ZubSettings"));
    buildLook();
    buildWardrobe();
    buildBehaviour();
    buildReactions();
}

void ZubSettings::buildLook()
{
    FormSection *s = addSection(text_.lookHeader);
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(18);
    preview_ = new ZubPreviewCard(model_, row);
    h->addWidget(preview_, 0, Qt::AlignVCenter);

    // Colour, Glow and the caption: one compact stack beside the preview,
    // each picker next to its label rather than across the row.
    auto *controls = new QGridLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setHorizontalSpacing(10);
    controls->setVerticalSpacing(10);
    controls->addWidget(plainLabel(text_.colour, styleFont(TextStyle::Body), brand::primaryLabel(), row), 0, 0,
                        Qt::AlignLeft | Qt::AlignVCenter);
    colour_ = new SegmentedPicker({text_.cream, text_.matchKeyboard}, row);
    colour_->setAccessibleName(text_.colour);
    controls->addWidget(colour_, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // The values follow the order of the segments: segment 0 is Cream with ZubSkin::cream, segment
    // 1 is Match keyboard with ZubSkin::keyboard. Reorder both lists together.
    bindChoice(colour_, model_, AppModel::Field::zubSkin,
               QList<ZubSkin>{ZubSkin::cream, ZubSkin::keyboard}, &AppModel::zubSkin,
               &AppModel::setZubSkin);

    controls->addWidget(plainLabel(text_.glow, styleFont(TextStyle::Body), brand::primaryLabel(), row), 1, 0,
                        Qt::AlignLeft | Qt::AlignVCenter);
    glow_ = new PopupPicker(row);
    glow_->setAccessibleName(text_.glow);
    for (const QString &t : {text_.glowAuto, text_.glowOn, text_.glowOff})
        glow_->addOption(t);
    controls->addWidget(glow_, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // Paired by position too: option 0, With dark mode, is automatic, option 1 is on and option 2
    // is off.
    bindChoice(glow_, model_, AppModel::Field::zubGlow,
               QList<ZubGlow>{ZubGlow::automatic, ZubGlow::on, ZubGlow::off}, &AppModel::zubGlow,
               &AppModel::setZubGlow);

    caption_ = plainLabel(QString(), styleFont(TextStyle::Caption), brand::secondaryLabel(), row);
    caption_->setWordWrap(true);
    controls->addWidget(caption_, 2, 0, 1, 2);
    // The second column takes the spare width, so the labels stay narrow and the left-aligned
    // pickers sit close to them.
    controls->setColumnStretch(1, 1);
    // The caption can contain the keyboard's name, so it has to follow a change of keyboard as
    // well as a change of skin.
    followModel(this, model_,
                {AppModel::Field::zubSkin, AppModel::Field::keyboardID, AppModel::Field::customSound},
                [this] {
                    const QString text = zubLookCaption(
                        model_.zubSkin(), model_.keyboard(model_.keyboardID()).name, text_);
                    if (caption_->text() != text) // followed through slider drags too
                        caption_->setText(text);
                });
    // Equal stretches above and below keep the controls vertically centred beside the preview.
    auto *column = new QVBoxLayout;
    column->addStretch(1);
    column->addLayout(controls);
    column->addStretch(1);
    h->addLayout(column, 1);
    s->addWideRow(row);
    s->setFooter(text_.lookFooter);
}

void ZubSettings::buildWardrobe()
{
    for (HatGroup group : allHatGroups) {
        FormSection *s = addSection(hatGroupRawValue(group));
        auto *count = plainLabel(QString(), monospacedDigits(styleFont(TextStyle::Body)),
                                 brand::secondaryLabel());
        count->setObjectName(QStringLiteral("count"));
        addHeaderAccessory(s, count);
        auto *grid = new WardrobeGrid(model_, group, text_);
        s->addWideRow(grid);
        QLabel *footer = s->setFooter(QString());
        // Captures the pointers by value, because the lambda is called again after this pass of
        // the loop has ended.
        auto show = [grid, count, footer] {
            const WardrobeSection section = grid->section();
            count->setText(section.count);
            footer->setText(section.footer);
        };
        connect(grid, &WardrobeGrid::sectionChanged, this, show);
        // Both labels were made empty, so they are filled once here instead of waiting for the
        // first signal.
        show();
        // The three lists grow together, so one index means the same group in each.
        wardrobeSections_ << s;
        wardrobe_ << grid;
        counts_ << count;
    }
}

void ZubSettings::buildBehaviour()
{
    FormSection *s = addSection(text_.behaviourHeader);
    using Get = bool (AppModel::*)() const;
    using Set = void (AppModel::*)(bool);
    struct Flag {
        AppModel::Field field;
        Get get;
        Set set;
    };
    // Must keep the order and length of text_.behaviour, since the loop below uses one index for
    // both: index 3 joins "Hide from screen sharing" to hideInScreenShare.
    const Flag flags[] = {
        {AppModel::Field::seasonalOutfits, &AppModel::seasonalOutfits, &AppModel::setSeasonalOutfits},
        {AppModel::Field::speechBubbles, &AppModel::speechBubbles, &AppModel::setSpeechBubbles},
        {AppModel::Field::idleAnimations, &AppModel::idleAnimations, &AppModel::setIdleAnimations},
        {AppModel::Field::hideInScreenShare, &AppModel::hideInScreenShare, &AppModel::setHideInScreenShare},
        {AppModel::Field::hideOverFullScreen, &AppModel::hideOverFullScreen, &AppModel::setHideOverFullScreen},
    };
    for (size_t i = 0; i < text_.behaviour.size(); ++i) {
        const auto &t = text_.behaviour[i];
        auto *toggle = new FormSwitch(t.title);
        FormRow *row = s->addRow(t.title, t.symbol, brand::fromHex(t.colour), toggle);
        bind(toggle, model_, flags[i].field, flags[i].get, flags[i].set);
        // Tested by field rather than by index, so the tooltip stays with its switch when both
        // lists are reordered.
        if (flags[i].field == AppModel::Field::hideInScreenShare)
            row->setToolTip(text_.screenShareNote);
        behaviour_ << toggle;
    }
    s->setFooter(text_.behaviourFooter);
}

void ZubSettings::buildReactions()
{
    reactions_ = addSection(text_.reactionsHeader);
    const auto &e = text_.eventSounds;
    eventSounds_ = new FormSwitch(e.title);
    reactions_->addRow(e.title, e.symbol, brand::fromHex(e.colour), eventSounds_);
    bind(eventSounds_, model_, AppModel::Field::eventSounds, &AppModel::eventSounds,
         &AppModel::setEventSounds);
    // These rows hold plain labels and are bound to nothing; they only tell which mood goes with
    // which trigger.
    for (const auto &r : text_.reactions) {
        QLabel *mood = plainLabel(r.mood, styleFont(TextStyle::Body), brand::secondaryLabel());
        reactions_->addRow(r.trigger, r.symbol, brand::fromHex(r.colour), mood);
    }
}

} // namespace dorvali
