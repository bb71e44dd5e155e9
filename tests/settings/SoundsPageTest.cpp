/*
 * Opens the whole Sounds page on a model over fake services and works it with real mouse events
 * where it can. Each test calls make() and then open(), since the page is built on the model;
 * stored values have to be preset before both. The checks compare the model, the widgets and the
 * count of scheduled sounds, and several tests save screenshots on the way. Changes made directly
 * on the model must appear in the open page too.
 */
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "ShellFixture.h"
#include "core/model/CustomSoundJson.h"
#include "core/sound/SoundEngine.h"
#include "settings/CustomSoundEditor.h"
#include "formkit/FormKit.h"
#include "settings/KeyboardGrid.h"
#include "settings/KeycapDrawing.h"
#include "settings/NoiseRow.h"
#include "settings/SoundSettings.h"
#include "shell/KeyTile.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class SoundsPage : public SettingsTest {
protected:
    int sounds() const { return scheduledSounds(*model); }
    // Needs make() first, because it dereferences the model. Events are processed before returning
    // so that geometry is settled for tests that click by position.
    std::unique_ptr<SoundSettings> open()
    {
        auto page = std::make_unique<SoundSettings>(*model);
        page->resize(640, 560);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }
    // The whole page at its full length, at DPR 1 and 2.
    static void shoot(SoundSettings *page, const QString &name)
    {
        // The height comes from the content inside the scroll area, as the page's own size would
        // cut the picture off at the fold.
        QWidget *content = page->scrollArea()->widget();
        page->resize(640, content->sizeHint().height() + 2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveScreenshots(page, name));
        // Back to the size open() gave, so later clicks in the same test meet the usual layout.
        page->resize(640, 560);
    }
};

// Drags a slider's knob from where it is by dx pixels and lets go.
void dragKnob(QSlider *slider, int dx)
{
    // Filled by hand from public getters, as QSlider's own initStyleOption is protected. Range and
    // position must match the slider, or the style would place the handle elsewhere and the press
    // would land on the track.
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.orientation = Qt::Horizontal;
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider);
    const QPoint from = handle.center();
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    // Multiplies before dividing to keep whole pixels: a dx of 60 gives moves to 15, 30, 45 and
    // 60. With a dx of 0 the pointer stays put, which makes a press and release without a drag.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(slider, from + QPoint(dx * step / 4, 0));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

TEST_F(SoundsPage, OpeningWritesNothingAndKeepsWhatNoControlCanShow)
{
    // Values that no control offers, put in the store before make() so that the model starts with
    // them.
    CustomSound odd;
    odd.wave = 7;
    odd.color = 0x123456;
    fakes.store.preset("customSound", customSoundToJson(odd));
    fakes.store.preset("keyboard", "gone");
    fakes.store.preset("noise", "gone");
    AppModel &m = make();
    auto page = open();
    // make() has cleared the log, so anything in it was written by opening the page. A control
    // that corrected an odd value while loading would show up here.
    EXPECT_TRUE(fakes.store.writes.isEmpty()) << fakes.store.writes.join(",").toStdString();

    // Shown as stored: no tile, no noise ring, no tone segment, no swatch ring.
    for (KeyTile *t : page->keyboardGrid()->tiles())
        EXPECT_FALSE(t->isSelected());
    for (NoiseCell *c : page->noiseRow()->cells())
        EXPECT_FALSE(c->isSelected());
    // -1 stands for no segment, the control's form of a tone it cannot show.
    EXPECT_EQ(page->editor()->tone()->value(), -1);
    for (QAbstractButton *b : page->editor()->swatches()->swatches())
        EXPECT_FALSE(b->isChecked());
    // The keycap paints the stored colour even though no swatch matches it.
    EXPECT_EQ(page->editor()->keycap()->color(), 0x123456u);
    // The rows show the fallbacks; "Use it" is offered.
    EXPECT_EQ(page->keyboardName()->text(), "Clicky");
    EXPECT_EQ(page->keyboardBlurb()->text(), "A sharp, confident click.");
    EXPECT_EQ(page->noiseName()->text(), "Bubble");
    EXPECT_FALSE(page->useItButton()->isHidden());
    // The fallback names are display only; the model still holds the ids as stored.
    EXPECT_EQ(m.keyboardID(), "gone");
    EXPECT_EQ(m.noiseID(), "gone");
    EXPECT_EQ(m.customSound().wave, 7);
    shoot(page.get(), QStringLiteral("sounds-unknown-ids"));

    // Picking a segment stores 0, 1 or 2.
    page->editor()->tone()->pick(2);
    EXPECT_EQ(m.customSound().wave, 2);
}

TEST_F(SoundsPage, UseItShowsOnlyWhileAnotherKeyboardIsChosen)
{
    AppModel &m = make();
    auto page = open();
    EXPECT_EQ(page->keyboardName()->text(), "Clicky");
    EXPECT_FALSE(page->useItButton()->isHidden());
    shoot(page.get(), QStringLiteral("sounds-clicky"));

    const int before = sounds();
    // One click both switches the keyboard and plays once. The button then hides, as its own
    // keyboard is now the chosen one.
    QTest::mouseClick(page->useItButton(), Qt::LeftButton);
    EXPECT_EQ(sounds() - before, 1);
    EXPECT_EQ(m.keyboardID(), "custom");
    EXPECT_TRUE(page->useItButton()->isHidden());
    EXPECT_TRUE(page->keyboardGrid()->tile("custom")->isSelected());
    EXPECT_EQ(page->keyboardName()->text(), "Mine");
    EXPECT_EQ(page->keyboardBlurb()->text(), "Your own sound. Tune it in Settings \u203a Sounds.");
    shoot(page.get(), QStringLiteral("sounds-mine"));

    // A change made elsewhere (the popover) shows at once.
    m.setKeyboardID("dreamy");
    EXPECT_FALSE(page->useItButton()->isHidden());
    EXPECT_EQ(page->keyboardName()->text(), "Dreamy");
    m.setNoiseID("slime");
    m.setNoiseBinding(NoiseBinding::all);
    EXPECT_EQ(page->noiseName()->text(), "Slime");
    // The picker's value for every key is 4.
    EXPECT_EQ(page->playsOn()->value(), 4);
    shoot(page.get(), QStringLiteral("sounds-dreamy-slime-every-key"));
}

TEST_F(SoundsPage, PickersAndSwitchesWriteTheirValueAndPlayNothing)
{
    AppModel &m = make();
    auto page = open();
    const int before = sounds();
    // Qt's combo boxes send activated only when a user chooses, so after setting the index in code
    // the signal is sent by hand.
    page->playsOn()->setCurrentIndex(2);
    emit page->playsOn()->activated(2);
    EXPECT_EQ(m.noiseBinding(), NoiseBinding::enter);
    QTest::mouseClick(page->stereo(), Qt::LeftButton);
    EXPECT_FALSE(m.stereo());
    QTest::mouseClick(page->modifiers(), Qt::LeftButton);
    EXPECT_FALSE(m.modifierSounds());
    // One comparison at the end covers the picker and both switches, since before was taken ahead
    // of all three.
    EXPECT_EQ(sounds(), before);
    EXPECT_EQ(page->text().modifiers, "Shift, Super, Alt and Ctrl click too");
}

TEST_F(SoundsPage, EditorPreviewsOncePerReleaseToneAndPreview)
{
    AppModel &m = make();
    auto page = open();
    CustomSoundEditor *editor = page->editor();
    ASSERT_EQ(editor->sliders().size(), 5);
    QSlider *pitch = editor->sliders()[0]->slider();
    EXPECT_EQ(pitch->accessibleName(), "Pitch");
    const double pitchBefore = m.customSound().pitch;

    int before = sounds();
    // Leaves only the drag's own writes to be counted below.
    fakes.store.clearLog();
    dragKnob(pitch, 60);
    EXPECT_EQ(sounds() - before, 1);
    EXPECT_GT(m.customSound().pitch, pitchBefore);
    // The exact number depends on how many distinct values the moves reach, so only a lower bound
    // is checked.
    EXPECT_GE(fakes.store.writes.count("customSound"), 2); // every step is written
    // Pressing and letting go without a move still plays once.
    before = sounds();
    dragKnob(pitch, 0);
    EXPECT_EQ(sounds() - before, 1);

    before = sounds();
    QTest::mouseClick(editor->tone(), Qt::LeftButton, {}, editor->tone()->segmentRect(1).center());
    EXPECT_EQ(m.customSound().wave, 1);
    EXPECT_EQ(sounds() - before, 1);
    QTest::mouseClick(editor->tone(), Qt::LeftButton, {}, editor->tone()->segmentRect(1).center());
    // before is not taken again, so the total staying at 1 shows that the second click on the
    // current segment was silent.
    EXPECT_EQ(sounds() - before, 1);

    before = sounds();
    editor->swatches()->swatches()[3]->click();
    EXPECT_EQ(m.customSound().color, 0x7CC4FFu);
    EXPECT_EQ(editor->keycap()->color(), 0x7CC4FFu);
    EXPECT_TRUE(editor->swatches()->swatches()[3]->isChecked());
    // The tile sits outside the editor and gets the colour through the model.
    EXPECT_EQ(page->keyboardGrid()->tile("custom")->topColor(), brand::fromHex(0x7CC4FF));
    EXPECT_EQ(sounds(), before);

    QTest::mouseClick(editor->previewButton(), Qt::LeftButton);
    EXPECT_EQ(sounds() - before, 1);
    EXPECT_EQ(m.keyboardID(), "clicky"); // typing keeps the chosen keyboard
}

// A click on a slider's track moves the knob to the click point and plays
// one preview when it is let go; holding the button down plays nothing more.
TEST_F(SoundsPage, ATrackClickJumpsThereAndPreviewsOnceOnRelease)
{
    AppModel &m = make();
    auto page = open();
    QSlider *pitch = page->editor()->sliders()[0]->slider();
    // Moves the knob to the far left so that the click at four fifths of the width hits bare
    // track. It also comes before the sound count is taken.
    pitch->setValue(pitch->minimum());
    QCoreApplication::processEvents();
    const int before = sounds();
    const QPoint at(pitch->width() * 4 / 5, pitch->height() / 2);
    QTest::mousePress(pitch, Qt::LeftButton, {}, at);
    // In a slider 200 pixels wide the click is at 160, so about 0.8 is expected. The tolerance
    // leaves room for the knob's own width, which keeps its centre from reaching the ends.
    const double expected = double(at.x()) / pitch->width();
    EXPECT_NEAR(m.customSound().pitch, expected, 0.08);
    EXPECT_EQ(sounds(), before);
    // Held well past the toolkit's auto-repeat delay: no paging, no previews.
    const double held = m.customSound().pitch;
    QTest::qWait(900);
    EXPECT_DOUBLE_EQ(m.customSound().pitch, held);
    EXPECT_EQ(sounds(), before);
    QTest::mouseRelease(pitch, Qt::LeftButton, {}, at);
    EXPECT_EQ(sounds() - before, 1);
    // The release plays the preview but must not move the value that the press set.
    EXPECT_DOUBLE_EQ(m.customSound().pitch, held);
}

TEST_F(SoundsPage, EditorInEachTone)
{
    AppModel &m = make();
    auto page = open();
    // Climbs three parents to the section around the editor. The cast gives null if the nesting
    // changes, and the assertion then stops the test before a null widget is captured.
    FormSection *section = qobject_cast<FormSection *>(page->editor()->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(section, nullptr);
    const QStringList names = {"smooth", "hollow", "buzzy"};
    const uint32_t colours[] = {0xFFC46B, 0x6FD6A8, 0x4B4B54};
    // The wave also picks the file name and colour, and the pitch goes 0.2, 0.5, 0.8, so each
    // picture differs in more than its tone.
    for (int wave = 0; wave < 3; ++wave) {
        CustomSound s = m.customSound();
        s.wave = wave;
        s.color = colours[wave];
        s.pitch = 0.2 + 0.3 * wave;
        m.setCustomSound(s);
        EXPECT_EQ(page->editor()->tone()->value(), wave);
        EXPECT_TRUE(saveScreenshots(section, QStringLiteral("sounds-editor-") + names[wave]));
    }
}

} // namespace
