/*
 * Lays out the controls for the user's own sound and joins them in a loop through the model. Their
 * signals go to editing_, which writes the model; followModel() then has refresh() put the stored
 * sound back into the controls, so a change made elsewhere shows here as well. Showing and hiding
 * the widget tells editing_ whether a changed tone may be heard.
 */
#include "settings/CustomSoundEditor.h"
#include "core/model/AppModel.h"
#include "settings/CustomSoundEditing.h"
#include "formkit/FormSlider.h"
#include "settings/KeycapDrawing.h"
#include "formkit/ModelBinding.h"
#include "formkit/SegmentedPicker.h"
#include "settings/SoundChoices.h"
#include "shell/BrandButton.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace dorvali {

namespace {

// Fixed widths keep the slider rows in columns whatever the length of the texts: with the row
// spacing of 8, a slider starts at 76 + 8 + 46 + 8 = 138 from the left edge of its row.
constexpr int kTitleWidth = 76;
constexpr int kWordWidth = 46;

QLabel *fixedLabel(const QString &text, const QFont &font, const QColor &color, int width,
                   Qt::Alignment align, QWidget *parent)
{
    QLabel *l = plainLabel(text, font, color, parent);
    l->setFixedWidth(width);
    // Callers pass only the horizontal side; vertical centring is added here for all of them.
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

} // namespace

CustomSoundEditor::CustomSoundEditor(AppModel &model, const SoundSettingsStrings &text,
                                     QWidget *parent)
    : QWidget(parent), model_(model), editing_(new CustomSoundEditing(model, this))
{
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 4, 0, 4);
    columns->setSpacing(18);

    // Left: five slider rows, then the tone.
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    const QFont body = styleFont(TextStyle::Body);
    const QFont small = styleFont(TextStyle::Caption2);
    // The row number is also what setSlider() receives and the index into customSliderFields in
    // refresh(), so the text table and that array must keep the same order.
    for (int row = 0; row < int(text.sliders.size()); ++row) {
        const auto &t = text.sliders[size_t(row)];
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(fixedLabel(t.title, body, brand::primaryLabel(), kTitleWidth, Qt::AlignLeft, this));
        line->addWidget(fixedLabel(t.low, small, brand::secondaryLabel(), kWordWidth, Qt::AlignRight, this));
        auto *slider = new FormSlider(0, 1, this);
        slider->setObjectName(t.title);
        slider->slider()->setAccessibleName(t.title);
        line->addWidget(slider, 1);
        line->addWidget(fixedLabel(t.high, small, brand::secondaryLabel(), kWordWidth, Qt::AlignLeft, this));
        left->addLayout(line);
        sliders_.append(slider);
        connect(slider, &FormSlider::edited, this, [this, row](double v) { editing_->setSlider(row, v); });
        connect(slider, &FormSlider::editingFinished, editing_, &CustomSoundEditing::endSliderGesture);
    }
    auto *toneLine = new QHBoxLayout;
    toneLine->addWidget(fixedLabel(text.tone, body, brand::primaryLabel(), kTitleWidth, Qt::AlignLeft, this));
    tone_ = new SegmentedPicker(QStringList(text.tones.begin(), text.tones.end()), this);
    tone_->setAccessibleName(text.tone);
    toneLine->addWidget(tone_, 0, Qt::AlignLeft);
    toneLine->addStretch(1);
    left->addLayout(toneLine);
    // The picker's number is passed straight on as the wave, while refresh() goes the other way
    // through toneSegment().
    connect(tone_, &SegmentedPicker::edited, editing_, &CustomSoundEditing::pickTone);
    columns->addLayout(left, 1);

    // Right: the keycap, its colours and "Preview", 110 pt wide.
    auto *rightHost = new QWidget(this);
    // Only the left column has a stretch factor, so extra window width goes to the sliders and
    // this side stays as it is.
    rightHost->setFixedWidth(110);
    auto *right = new QVBoxLayout(rightHost);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(10);
    keycap_ = new KeycapDrawing(model.customSound().color, rightHost);
    right->addWidget(keycap_, 0, Qt::AlignHCenter);
    swatches_ = new SwatchGrid(text.keycapColour, rightHost);
    right->addWidget(swatches_, 0, Qt::AlignHCenter);
    connect(swatches_, &SwatchGrid::picked, editing_, &CustomSoundEditing::pickColor);
    preview_ = new BrandButton(text.preview, true, rightHost);
    right->addWidget(preview_, 0, Qt::AlignHCenter);
    connect(preview_, &QPushButton::clicked, editing_, &CustomSoundEditing::preview);
    right->addStretch(1);
    columns->addWidget(rightHost, 0, Qt::AlignTop);

    // Comes last because refresh() uses tone_, keycap_ and swatches_, which hold no valid pointer
    // until the lines above have run.
    followModel(this, model_, {AppModel::Field::customSound}, [this] { refresh(); });
}

void CustomSoundEditor::refresh()
{
    const CustomSound s = model_.customSound();
    for (int row = 0; row < sliders_.size(); ++row)
        sliders_[row]->setValue(s.*customSliderFields[size_t(row)]);
    // A stored wave for which toneSegment() finds no segment is passed on as -1, which is no
    // segment's number.
    tone_->setValue(toneSegment(s.wave).value_or(-1));
    keycap_->setColor(s.color);
    swatches_->setCurrent(s.color);
}

void CustomSoundEditor::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    editing_->setOnScreen(true);
}

void CustomSoundEditor::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // From here on a tone changed elsewhere is noted but not heard.
    editing_->setOnScreen(false);
}

} // namespace dorvali
