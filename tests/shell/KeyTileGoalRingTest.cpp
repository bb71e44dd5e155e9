/*
 * Checks small drawn controls and the choice of a keyboard by what comes out: painted pixels,
 * accessibility state, fitted names, clicks and the number of scheduled sounds. The goal ring is
 * painted straight into an image; the tiles are built and sized by hand, because name fitting,
 * drawing and click positions depend on the width. Rendered tiles go onto a transparent image, so
 * untouched pixels can be told from painted ones. The last cases act on a model from the fixture
 * and read its sound engine after selectKeyboard.
 */
#include "WaitFor.h"
#include "ShellFixture.h"

#include "core/sound/Keyboard.h"
#include "shell/GoalRing.h"
#include "shell/KeyTile.h"
#include "shell/ShellActions.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

using namespace dorvali;
using dorvali::test::waitFor;
using namespace dorvali::test;

namespace {

// The ring's square is 80 wide and centred on (50, 50), so a point 40 away from the centre lies on
// the circle that fits it.
QImage ringImage(double progress)
{
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    GoalRing::paint(p, QRectF(10, 10, 80, 80), progress);
    return img;
}

// Neither the white ground nor a grey track can pass: equal channels cannot have green above 130
// and red below 110 at once.
bool isTeal(QRgb c) { return qGreen(c) > 130 && qRed(c) < 110 && qBlue(c) > 110; }

} // namespace

TEST(GoalRing, ArcStartsAtTwelveAndGrowsClockwise)
{
    // Points on the ring at 1:30, 4:30, 7:30 and 10:30.
    const double r = 40, c = 50, d = r / std::sqrt(2.0);
    // With d about 28.3 the coordinates come to 78 and 21, so ne is (78, 21). Each point sits in
    // the middle of a quarter, far from where the arc ends at 0.25 or 0.5.
    const QPoint ne(int(c + d), int(c - d)), se(int(c + d), int(c + d)),
        sw(int(c - d), int(c + d)), nw(int(c - d), int(c - d));
    struct Case {
        double progress;
        bool ne, se, sw, nw;
    } cases[] = {
        {0, false, false, false, false},
        {0.25, true, false, false, false},
        {0.5, true, true, false, false},
        {1, true, true, true, true},
        {3, true, true, true, true},     // clamped
        {-1, false, false, false, false}, // clamped
    };
    for (const Case &k : cases) {
        const QImage img = ringImage(k.progress);
        EXPECT_EQ(isTeal(img.pixel(ne)), k.ne) << k.progress;
        EXPECT_EQ(isTeal(img.pixel(se)), k.se) << k.progress;
        EXPECT_EQ(isTeal(img.pixel(sw)), k.sw) << k.progress;
        EXPECT_EQ(isTeal(img.pixel(nw)), k.nw) << k.progress;
    }
    // The track is always there: faint grey where no arc is.
    const QImage empty = ringImage(0);
    // The image was filled with white, so red below 255 means something was painted here even at
    // progress 0.
    EXPECT_LT(qRed(empty.pixel(ne)), 255);
    EXPECT_DOUBLE_EQ(GoalRing::sweepDegrees(0.25), 90);
}

TEST(KeyTile, SelectionHoverAndLift)
{
    KeyTile tile(QStringLiteral("Clicky"), Qt::white, Qt::gray, false);
    tile.resize(56, tile.sizeHint().height());
    tile.show();
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Clicky keyboard"));
    EXPECT_DOUBLE_EQ(tile.lift(), 0);

    tile.setHovering(true);
    // The lift reaches 1.5 over time, so it is polled with a small tolerance instead of being read
    // once.
    ASSERT_TRUE(waitFor([&] { return std::abs(tile.lift() - 1.5) < 1e-3; }));

    // A selected tile under the pointer is not lifted and reads as selected.
    tile.setSelected(true);
    // The hover is still on and nothing is waited for: selecting has to drop the lift at once.
    EXPECT_DOUBLE_EQ(tile.lift(), 0);
    EXPECT_TRUE(tile.isChecked());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&tile);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(iface->state().checked);

    // The hover ends before the selection does; a deselected tile still under the pointer would
    // have reason to rise again.
    tile.setHovering(false);
    tile.setSelected(false);
    ASSERT_TRUE(waitFor([&] { return tile.lift() < 1e-3; }));
}

TEST(KeyTile, SelectedTileIsFilledAndBordered)
{
    auto draw = [](bool selected) {
        KeyTile tile(QStringLiteral("Clicky"), Qt::white, Qt::gray, selected);
        tile.resize(56, tile.sizeHint().height());
        QImage img(tile.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // transparent pixels checked below.
        tile.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    };
    const QImage on = draw(true), off = draw(false);
    EXPECT_GT(qAlpha(on.pixel(3, 20)), 0);  // fill at the side of the keycap
    EXPECT_EQ(qAlpha(off.pixel(3, 20)), 0); // nothing when not selected
}

TEST(KeyTile, BadgeIsDrawnOnlyWhenGiven)
{
    auto draw = [](const QString &badge) {
        KeyTile tile(QStringLiteral("Mine"), QColor(40, 40, 40), QColor(20, 20, 20), false, badge);
        tile.resize(56, tile.sizeHint().height());
        QImage img(tile.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        tile.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        // Counts opaque light pixels inside the keycap area. Both keycap colours are dark (40 and
        // 20), so whatever is counted comes from the badge.
        int light = 0;
        for (int y = 6; y < 34; ++y)
            for (int x = 9; x < 47; ++x)
                if (qGray(img.pixel(x, y)) > 200 && qAlpha(img.pixel(x, y)) > 200)
                    ++light;
        return light;
    };
    EXPECT_EQ(draw(QString()), 0);
    EXPECT_GT(draw(QStringLiteral("slider.horizontal.3")), 5);
}

TEST(KeyTile, LongNameShrinksThenIsCut)
{
    KeyTile tile(QStringLiteral("A very long keyboard name indeed"), Qt::white, Qt::gray, false);
    tile.resize(50, tile.sizeHint().height());
    // Shrinking stops at 0.85; a name still too wide at that scale is cut and ends with the
    // ellipsis U+2026.
    EXPECT_DOUBLE_EQ(tile.nameScale(), 0.85);
    EXPECT_TRUE(tile.shownName().endsWith(QChar(0x2026)));
    KeyTile shortName(QStringLiteral("Pop"), Qt::white, Qt::gray, false);
    shortName.resize(50, shortName.sizeHint().height());
    EXPECT_DOUBLE_EQ(shortName.nameScale(), 1.0);
    EXPECT_EQ(shortName.shownName(), QStringLiteral("Pop"));
}

TEST(KeyTile, ClickAnywhereRunsTheAction)
{
    KeyTile tile(QStringLiteral("Clicky"), Qt::white, Qt::gray, true);
    tile.resize(56, tile.sizeHint().height());
    int runs = 0;
    tile.setAction([&] { ++runs; });
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(2, 2)); // a transparent corner
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(tile.isChecked()); // clicking does not toggle the selection itself
}

class SelectKeyboardTest : public ShellModelTest {};

TEST_F(SelectKeyboardTest, ChoosesAndPlaysAPreviewEvenWhenAlreadyChosenOrMuted)
{
    AppModel &m = make();
    m.setEnabled(false);
    const Keyboard &target = Keyboard::all().at(3);
    // Later counts are compared with this one, so sounds scheduled while the model was set up do
    // not matter.
    const int before = scheduledSounds(m);
    selectKeyboard(m, target);
    EXPECT_EQ(m.keyboardID(), target.id);
    EXPECT_EQ(scheduledSounds(m), before + 1);
    selectKeyboard(m, target);
    EXPECT_EQ(scheduledSounds(m), before + 2);
}

TEST_F(SelectKeyboardTest, CustomKeyboardPreviewsTheCurrentCustomSound)
{
    AppModel &m = make();
    // A changed copy is set back on the model, so the preview has to use the new pitch and not the
    // sound the model started with.
    CustomSound sound = m.customSound();
    sound.pitch = 0.9;
    m.setCustomSound(sound);
    selectKeyboard(m, m.keyboard(QStringLiteral("custom")));
    EXPECT_EQ(m.keyboardID(), QStringLiteral("custom"));
    const SoundEngine *engine = m.sound();
    ASSERT_NE(engine, nullptr);
    // The engine looks a bank up by recipe; finding one for the changed sound shows that the
    // preview prepared exactly that recipe.
    EXPECT_NE(engine->bank(Keyboard::custom(sound).recipe), nullptr);
}
