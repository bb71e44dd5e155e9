/*
 * Builds the settings grids and rows on a real model and checks both directions: a click changes
 * the model and plays a preview, and a change in the model moves the selection in the widget.
 * SwatchGrid is the exception, as it has no model and only reports picks through a signal. Each
 * test makes its widgets after SetUp has made the model, and the later steps rely on the state
 * that earlier clicks left.
 */
#include "ShellFixture.h"
#include "core/Levels.h"
#include "settings/KeyboardGrid.h"
#include "settings/KeycapDrawing.h"
#include "settings/NoiseRow.h"
#include "settings/SoundChoices.h"
#include "settings/WardrobeGrid.h"
#include "shell/BrandTheme.h"
#include "shell/KeyTile.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace dorvali;
using namespace dorvali::test;

class SettingsWidgets : public ShellModelTest {
protected:
    void SetUp() override { make(); }
    // A running total, so tests compare it with a value taken before the action.
    int sounds() const { return scheduledSounds(*model); }
};

TEST_F(SettingsWidgets, KeyboardGridChoosesPlaysAndFollowsTheModel)
{
    AppModel &m = *model;
    KeyboardGrid grid(m);
    grid.resize(560, grid.sizeHint().height());
    ASSERT_EQ(grid.tiles().size(), 11);
    // The cast is unchecked and holds only while the grid uses a QGridLayout; another layout type
    // would make the calls below undefined.
    auto *layout = static_cast<QGridLayout *>(grid.layout());
    int row, col, rs, cs;
    layout->getItemPosition(layout->indexOf(grid.tile("custom")), &row, &col, &rs, &cs);
    // Eleven tiles at six to a row leave five in the second row, whose last column is 4.
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 4);
    EXPECT_EQ(grid.tile("custom")->badge(), "slider.horizontal.3");
    EXPECT_TRUE(grid.tile("clicky")->badge().isEmpty());
    EXPECT_EQ(grid.tile("custom")->accessibleName(), "Mine keyboard");
    EXPECT_TRUE(grid.tile("clicky")->isSelected());

    const int before = sounds();
    grid.tile("retro")->click();
    EXPECT_EQ(m.keyboardID(), "retro");
    EXPECT_EQ(sounds() - before, 1);
    grid.tile("retro")->click(); // already current: still one preview
    EXPECT_EQ(sounds() - before, 2);
    EXPECT_TRUE(grid.tile("retro")->isSelected());
    EXPECT_FALSE(grid.tile("clicky")->isSelected());

    // An id no tile shows selects none (and is kept as stored).
    m.setKeyboardID("gone");
    // Clearing matters as much as setting here: retro was selected a moment ago and must lose its
    // mark though no other tile gains one.
    for (KeyTile *t : grid.tiles())
        EXPECT_FALSE(t->isSelected()) << t->objectName().toStdString();
    EXPECT_EQ(m.keyboardID(), "gone");

    // "Mine" takes the custom keycap colour.
    CustomSound s = m.customSound();
    // Only the colour changes, in a copy of the current sound, and the tile must follow without
    // being built again.
    s.color = 0x7CC4FF;
    m.setCustomSound(s);
    EXPECT_EQ(grid.tile("custom")->topColor(), brand::fromHex(0x7CC4FF));
    EXPECT_EQ(grid.tile("custom")->sideColor(), brand::fromHex(customKeycapColors(0x7CC4FF).side));
}

TEST_F(SettingsWidgets, NoiseRowChoosesPlaysAndRingsTheCurrentNoise)
{
    AppModel &m = *model;
    NoiseRow row(m);
    ASSERT_EQ(row.cells().size(), 6);
    EXPECT_EQ(row.cell("bubble")->accessibleName(), "Bubble");
    EXPECT_TRUE(row.cell("bubble")->isSelected());
    const int before = sounds();
    // Sends a press and a release through the cell's own event handling, where click() further
    // down calls the button directly.
    QTest::mouseClick(row.cell("slime"), Qt::LeftButton);
    EXPECT_EQ(m.noiseID(), "slime");
    EXPECT_EQ(sounds() - before, 1);
    // Selection and checked state are separate getters on the cell and have to agree.
    EXPECT_TRUE(row.cell("slime")->isSelected());
    EXPECT_TRUE(row.cell("slime")->isChecked());
    EXPECT_FALSE(row.cell("bubble")->isSelected());
    row.cell("slime")->click();
    EXPECT_EQ(sounds() - before, 2);

    m.setNoiseID("gone");
    // As with keyboards, an unknown id rings nothing and does not fall back to the default cell.
    for (NoiseCell *c : row.cells())
        EXPECT_FALSE(c->isSelected());
}

TEST_F(SettingsWidgets, SwatchesRingTheCurrentColourOnly)
{
    SwatchGrid grid(QStringLiteral("Keycap colour"));
    QSignalSpy picked(&grid, &SwatchGrid::picked);
    ASSERT_EQ(grid.swatches().size(), 8);
    grid.setCurrent(0xB79CFF);
    int ringed = 0;
    // Counting first rules out a second ring; the index check after it then proves that the one
    // ring is in the right place.
    for (QAbstractButton *b : grid.swatches()) {
        EXPECT_EQ(b->accessibleName(), "Keycap colour");
        ringed += b->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(ringed, 1);
    EXPECT_TRUE(grid.swatches()[2]->isChecked());
    grid.setCurrent(0x123456); // not one of the eight
    for (QAbstractButton *b : grid.swatches())
        EXPECT_FALSE(b->isChecked());
    // The last swatch sends its colour as a 32-bit number, so the spy's argument is read back as
    // uint32_t.
    grid.swatches()[7]->click();
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<uint32_t>(), 0xFF7A59u);
    EXPECT_FALSE(grid.swatches()[7]->isChecked()); // the ring follows the model, not the click
}

TEST_F(SettingsWidgets, WardrobeCellsUnlockSelectAndStayInertWhileLocked)
{
    AppModel &m = *model;
    // Declared before the grids that take it, so it outlives them.
    const ZubSettingsStrings text;
    WardrobeGrid level(m, HatGroup::level, text);
    WardrobeGrid award(m, HatGroup::award, text);
    ASSERT_EQ(level.cells().size(), 15);
    ASSERT_EQ(award.cells().size(), 5);
    QSignalSpy changed(&level, &WardrobeGrid::sectionChanged);

    // The same pointer is used before and after the unlock, so the grid has to update its cells in
    // place. Rebuilding them would leave it dangling.
    WardrobeCellButton *bow = level.cell(Hat::bow);
    EXPECT_FALSE(bow->isEnabled());
    EXPECT_EQ(bow->toolTip(), "Bow: Level 2");
    EXPECT_EQ(bow->accessibleName(), "Bow, locked");
    // A disabled button takes no clicks, so the choice stays at no hat.
    QTest::mouseClick(bow, Qt::LeftButton);
    EXPECT_EQ(m.hat(), Hat::none);
    EXPECT_TRUE(level.cell(Hat::none)->isChecked());

    // Taps below a new level change nothing; reaching level 2 unlocks the bow.
    m.setTotalTaps(tapsForLevel(2) - 1);
    // The signal marks a change in the section, not each tap: one tap short of level 2 sends none,
    // and the next tap sends one.
    EXPECT_EQ(changed.count(), 0);
    m.setTotalTaps(tapsForLevel(2));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(level.section().count, "2 of 15");
    EXPECT_TRUE(bow->isEnabled());
    EXPECT_EQ(bow->toolTip(), "Bow");
    bow->click();
    EXPECT_EQ(m.hat(), Hat::bow);
    EXPECT_TRUE(bow->isChecked());
    EXPECT_FALSE(level.cell(Hat::none)->isChecked());

    // An award hat unlocks when owned.
    EXPECT_FALSE(award.cell(Hat::laurel)->isEnabled());
    // Award hats depend on ownership and not on taps, so the level reached above did not open this
    // one.
    m.setOwnedHats({Hat::laurel});
    EXPECT_TRUE(award.cell(Hat::laurel)->isEnabled());
    EXPECT_EQ(award.section().count, "1 of 5");

    // Locked figures are grey: no colour left in them.
    const QImage grey = level.cell(Hat::halo)->figure();
    const QImage colour = level.cell(Hat::bow)->figure();
    // Counts visible pixels with a saturation above 40 on Qt's scale of 0 to 255. The margin lets
    // near-grey pixels pass, and fully transparent ones are skipped because their colour is never
    // seen.
    auto saturated = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += (c.alpha() > 0 && c.hsvSaturation() > 40) ? 1 : 0;
            }
        return n;
    };
    EXPECT_EQ(saturated(grey), 0);
    EXPECT_GT(saturated(colour), 0);
}
