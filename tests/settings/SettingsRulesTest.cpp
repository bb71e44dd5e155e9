/*
 * Checks the rules behind the settings pages without opening a page. The wardrobe tests pass tap
 * counts and owned hats straight to the section builders, while the model tests set state on an
 * AppModel and feed its getters to the same kind of helper. The preview tests drive
 * CustomSoundEditing and the select functions, then compare the number of scheduled sounds before
 * and after each action. The model has to be made before an editor is built on it, and steps
 * within a preview test depend on the state left by the steps before.
 */
#include "ShellFixture.h"
#include "core/Levels.h"
#include "core/sound/Noise.h"
#include "settings/CustomSoundEditing.h"
#include "settings/SoundChoices.h"
#include "settings/Wardrobe.h"
#include "settings/ZubPreviewLook.h"
#include "shell/ShellActions.h"

#include <gtest/gtest.h>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Shared by the helpers and tests below, so built captions and expected ones come from the same
// default strings.
const ZubSettingsStrings zubText;

// Keeps cell order, so comparing the result checks the order of the cells as well as their texts.
QStringList captions(const WardrobeSection &s)
{
    QStringList out;
    for (const WardrobeCell &c : s.cells)
        out << c.caption;
    return out;
}

// Returns every selected hat rather than the first, so a comparison with a one-item list fails
// both when nothing is selected and when two cells are.
QList<Hat> selectedHats(const QList<WardrobeSection> &sections)
{
    QList<Hat> out;
    for (const WardrobeSection &s : sections)
        for (const WardrobeCell &c : s.cells)
            if (c.selected)
                out << c.hat;
    return out;
}

// Sections follow the order of allHatGroups; the tests index them as 0 level, 1 award and 2
// season.
QList<WardrobeSection> wardrobe(int64_t taps, const QSet<Hat> &owned, Hat chosen)
{
    QList<WardrobeSection> out;
    for (HatGroup g : allHatGroups)
        out << wardrobeSection(g, taps, owned, chosen, zubText);
    return out;
}

} // namespace

class SettingsModel : public ShellModelTest {};

// ---- wardrobe ----

TEST(WardrobeRules, CountsAndSelectionForTapsAndOwnedHats)
{
    // The four strings are the three section counts and the footer of the level section; the other
    // two footers do not vary by row.
    struct Row {
        const char *what;
        int64_t taps;
        QSet<Hat> owned;
        Hat chosen;
        QString level, award, season, footer;
    };
    const std::array<Hat, hatCount> every = allHats();
    // The level count includes "No hat", which is why a new user has 1 of 15. At level 20 the hats
    // for levels 2, 3, 5, 7, 9, 11, 13, 15 and 18 are open, nine plus "No hat" giving 10. Owning a
    // hat opens it whatever the level, so Halo at level 1 gives 2.
    const Row rows[] = {
        {"new user", 0, {}, Hat::none, "1 of 15", "0 of 5", "0 of 3",
         "You\u2019re level 1. New hats arrive as you level up."},
        {"one tap short of level 2", tapsForLevel(2) - 1, {}, Hat::none, "1 of 15", "0 of 5",
         "0 of 3", "You\u2019re level 1. New hats arrive as you level up."},
        {"exactly level 2", tapsForLevel(2), {}, Hat::bow, "2 of 15", "0 of 5", "0 of 3",
         "You\u2019re level 2. New hats arrive as you level up."},
        {"level 20 with two badges", tapsForLevel(20), {Hat::laurel, Hat::nightcap}, Hat::laurel,
         "10 of 15", "2 of 5", "0 of 3", "You\u2019re level 20. New hats arrive as you level up."},
        {"owned level hat above the level", 0, {Hat::halo}, Hat::halo, "2 of 15", "0 of 5",
         "0 of 3", "You\u2019re level 1. New hats arrive as you level up."},
        {"everything", tapsForLevel(40), QSet<Hat>(every.begin(), every.end()), Hat::witch,
         "15 of 15", "5 of 5", "3 of 3", "You\u2019re level 40. New hats arrive as you level up."},
        {"a seasonal outfit collected", 0, {Hat::santa}, Hat::none, "1 of 15", "0 of 5",
         "1 of 3", "You\u2019re level 1. New hats arrive as you level up."},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const QList<WardrobeSection> s = wardrobe(r.taps, r.owned, r.chosen);
        // Stops here on a wrong size, because the lines below index the list unchecked.
        ASSERT_EQ(s.size(), 3);
        EXPECT_EQ(s[0].title, "Level hats");
        EXPECT_EQ(s[1].title, "Award hats");
        EXPECT_EQ(s[2].title, "Seasonal");
        EXPECT_EQ(s[0].count, r.level);
        EXPECT_EQ(s[1].count, r.award);
        EXPECT_EQ(s[2].count, r.season);
        EXPECT_EQ(s[0].footer, r.footer);
        EXPECT_EQ(s[1].footer, "Earn these with badges (see Awards).");
        EXPECT_EQ(s[2].footer,
                  "Zub collects each one by itself while its season lasts, and keeps it.");
        // Exactly one cell is selected over all three sections together; with no hat chosen it is
        // the "No hat" cell.
        EXPECT_EQ(selectedHats(s), QList<Hat>{r.chosen});
    }
}

TEST(WardrobeRules, LockedCellsTellHowToGetThem)
{
    // With no taps and nothing owned, each cell but "No hat" is locked, so its caption is the
    // condition that opens it instead of the hat's name.
    const QList<WardrobeSection> s = wardrobe(0, {}, Hat::none);
    EXPECT_EQ(s[0].cells.size(), 15);
    EXPECT_EQ(s[1].cells.size(), 5);
    EXPECT_EQ(s[2].cells.size(), 3);
    EXPECT_EQ(captions(s[0]),
              QStringList({"No hat", "Level 2", "Level 3", "Level 5", "Level 7", "Level 9",
                           "Level 11", "Level 13", "Level 15", "Level 18", "Level 21", "Level 24",
                           "Level 27", "Level 30", "Level 40"}));
    EXPECT_EQ(captions(s[1]), QStringList({"Speed demon", "Week strong", "Night owl", "Explorer",
                                           "Deep work"}));
    EXPECT_EQ(captions(s[2]), QStringList({"December", "Late October", "Feb 7\u201314"}));

    // The tooltip joins name and condition, since the caption of a locked cell gives only the
    // condition.
    const WardrobeCell halo = s[0].cells.last();
    EXPECT_FALSE(halo.available);
    EXPECT_EQ(halo.toolTip, "Halo: Level 40");
    EXPECT_EQ(halo.accessibleName, "Halo, locked");
    const WardrobeCell nerd = s[1].cells.first();
    EXPECT_EQ(nerd.toolTip, "Nerd glasses: Speed demon");

    const WardrobeCell none = s[0].cells.first();
    EXPECT_TRUE(none.available);
    EXPECT_EQ(none.toolTip, "No hat");
    EXPECT_EQ(none.accessibleName, "No hat");

    // The threshold is inclusive: exactly tapsForLevel(2) opens the bow, and its caption turns
    // from "Level 2" into its name. The party hat stays locked at the same count.
    const WardrobeCell bow = wardrobeCell(Hat::bow, tapsForLevel(2), {}, Hat::none, zubText);
    EXPECT_TRUE(bow.available);
    EXPECT_EQ(bow.caption, "Bow");
    EXPECT_EQ(bow.toolTip, "Bow");
    EXPECT_FALSE(wardrobeCell(Hat::partyHat, tapsForLevel(2), {}, Hat::none, zubText).available);
}

TEST_F(SettingsModel, WardrobeSelectsTheChosenHatNotTheWornOutfit)
{
    // The date is set before make(), so the model is built in December and already has its season
    // when the test reads it.
    fakes.clock.setNow(QDateTime(QDate(2026, 12, 10), QTime(12, 0), QTimeZone("UTC")));
    AppModel &m = make();
    ASSERT_EQ(m.season(), Season::winter);
    // The season's outfit is collected by itself and worn while no hat is chosen.
    EXPECT_TRUE(m.ownedHats().contains(Hat::santa));
    EXPECT_EQ(m.wornHat(), Hat::santa);
    // Passes hat(), the user's choice, and not wornHat(). With wornHat() the outfit put on by the
    // season would look like a choice the user had made.
    const WardrobeSection seasonal =
        wardrobeSection(HatGroup::season, m.totalTaps(), m.ownedHats(), m.hat(), zubText);
    EXPECT_EQ(seasonal.count, "1 of 3");
    EXPECT_FALSE(seasonal.cells[0].selected);
    // No choice still shows as a selection: the first level cell, "No hat", carries it while Zub
    // wears the seasonal outfit.
    EXPECT_TRUE(wardrobe(m.totalTaps(), m.ownedHats(), m.hat())[0].cells[0].selected);
}

// ---- Zub tab look ----

TEST_F(SettingsModel, ZubLookCaptionAndBackingForEachSkinAndGlow)
{
    struct Row {
        ZubSkin skin;
        ZubGlow glow;
        bool dark;
        bool glowOn;
        QString caption;
    };
    const QString wears = QStringLiteral("Zub wears the Mine keycap colours.");
    const QString cream = QStringLiteral("Zub\u2019s classic cream keycap.");
    // Automatic glow follows the dark setting, while on and off override it. The caption depends
    // on the skin alone, so it repeats through each group of four.
    const Row rows[] = {
        {ZubSkin::cream, ZubGlow::automatic, false, false, cream},
        {ZubSkin::cream, ZubGlow::automatic, true, true, cream},
        {ZubSkin::cream, ZubGlow::on, false, true, cream},
        {ZubSkin::cream, ZubGlow::off, true, false, cream},
        {ZubSkin::keyboard, ZubGlow::automatic, false, false, wears},
        {ZubSkin::keyboard, ZubGlow::automatic, true, true, wears},
        {ZubSkin::keyboard, ZubGlow::on, false, true, wears},
        {ZubSkin::keyboard, ZubGlow::off, true, false, wears},
    };
    AppModel &m = make();
    // The keyboard skin's caption names the current keyboard, so the custom one is chosen to get
    // "Mine" in the text.
    m.setKeyboardID(customKeyboardID());
    for (const Row &r : rows) {
        // Packs the row into one number for the failure message: skin value 1, glow value 2 and
        // dark would read 121.
        SCOPED_TRACE(int(r.skin) * 100 + int(r.glow) * 10 + int(r.dark));
        m.setZubSkin(r.skin);
        m.setZubGlow(r.glow);
        m.setSystemDark(r.dark);
        EXPECT_EQ(m.glowOn(), r.glowOn);
        EXPECT_EQ(zubLookCaption(m.zubSkin(), m.keyboard(m.keyboardID()).name, zubText),
                  r.caption);
        // The backing follows the resolved glow, not the dark setting, so a forced glow gets the
        // dark backing in light mode too.
        const QColor backing = zubPreviewBacking(m.glowOn());
        if (r.glowOn)
            EXPECT_EQ(backing, QColor(0x23, 0x20, 0x2B));
        else
            EXPECT_EQ(backing, QColor::fromRgbF(1, 1, 1, 0.6f));
        // Checks both directions: the cream skin gives the cream palette, and the keyboard skin
        // must give a different one.
        EXPECT_EQ(m.palette() == ZubPalette::cream(), r.skin == ZubSkin::cream);
    }
    m.setZubSkin(ZubSkin::keyboard);
    m.setKeyboardID("retro");
    EXPECT_EQ(zubLookCaption(m.zubSkin(), m.keyboard(m.keyboardID()).name, zubText),
              "Zub wears the Retro keycap colours.");
}

// ---- Sounds tab and editor choices ----

TEST(SoundChoices, UseItToneSegmentsAndSwatches)
{
    // Only the custom id hides the button. An unknown or empty id counts as another keyboard, so
    // the way to "Mine" stays open.
    EXPECT_FALSE(showsUseIt("custom"));
    EXPECT_TRUE(showsUseIt("clicky"));
    EXPECT_TRUE(showsUseIt("no-such-keyboard"));
    EXPECT_TRUE(showsUseIt(""));

    // A tone outside the segments gives no value instead of the nearest segment, so a stored 7 is
    // not shown as a choice.
    EXPECT_EQ(toneSegment(0), 0);
    EXPECT_EQ(toneSegment(2), 2);
    EXPECT_EQ(toneSegment(7), std::nullopt);
    EXPECT_EQ(toneSegment(-1), std::nullopt);

    EXPECT_EQ(swatchIndex(0xFFC46B), 0);
    EXPECT_EQ(swatchIndex(0xFF7A59), 7);
    EXPECT_EQ(swatchIndex(0x123456), std::nullopt);

    // The side is a darker shade of the top: each 0xFF channel (255) becomes 0xC7 (199), about
    // 0.78 of it.
    const KeycapColors k = customKeycapColors(0xFFFFFF);
    EXPECT_EQ(k.top, 0xFFFFFFu);
    EXPECT_EQ(k.side, 0xC7C7C7u);

    // s keeps its defaults throughout, so each pass changes one field of a fresh copy. The
    // inequality shows that the argument is left alone and that 0.99 is not already the default.
    CustomSound s;
    for (int row = 0; row < 5; ++row) {
        const CustomSound t = withSlider(s, row, 0.99);
        EXPECT_EQ(t.*customSliderFields[size_t(row)], 0.99);
        EXPECT_NE(t, s);
    }
    // Row 5 is one past the last slider and returns the sound unchanged rather than touching
    // another field.
    EXPECT_EQ(withSlider(s, 5, 0.99), s);
}

// ---- previews: one sound per action, as the page promises ----

class Previews : public ShellModelTest {
protected:
    // The editor works on the model, so make() comes first. It is put on screen because a hidden
    // editor does not play changes to the wave.
    void SetUp() override
    {
        make();
        editing = std::make_unique<CustomSoundEditing>(*model);
        editing->setOnScreen(true);
    }
    // Sounds scheduled while running `action`.
    template <typename F>
    int soundsFrom(F action)
    {
        // The counter runs on through a test, so only the difference belongs to this action.
        const int before = scheduledSounds(*model);
        action();
        return scheduledSounds(*model) - before;
    }
    // Being a member of the derived fixture, it is destroyed before the base part it works on.
    std::unique_ptr<CustomSoundEditing> editing;
};

TEST_F(Previews, TilesNoisesAndUseItPlayOnceEach)
{
    AppModel &m = *model;
    m.setEnabled(false); // previews play whether or not sounds are on
    EXPECT_EQ(soundsFrom([&] { selectKeyboard(m, m.keyboard("retro")); }), 1);
    EXPECT_EQ(soundsFrom([&] { selectKeyboard(m, m.keyboard("retro")); }), 1); // already current
    EXPECT_EQ(soundsFrom([&] { selectNoise(m, Noise::named("slime")); }), 1);
    EXPECT_EQ(soundsFrom([&] { selectNoise(m, Noise::named("slime")); }), 1);
    EXPECT_EQ(soundsFrom([&] { m.setNoiseBinding(NoiseBinding::all); }), 0);
    EXPECT_EQ(soundsFrom([&] { m.setStereo(false); }), 0);
    EXPECT_EQ(soundsFrom([&] { m.setModifierSounds(false); }), 0);

    // Retro is still current from the calls above, so the switch to the custom keyboard is a real
    // change.
    ASSERT_TRUE(showsUseIt(m.keyboardID()));
    EXPECT_EQ(soundsFrom([&] { useCustomKeyboard(m); }), 1);
    EXPECT_EQ(m.keyboardID(), "custom");
    EXPECT_FALSE(showsUseIt(m.keyboardID()));
    // The preview is the custom sound, centred.
    const SoundEngine &e = *m.sound();
    // nextVoice() is the slot to be used next, so the last one used is one step back round the
    // ring. Adding voiceCount() first keeps the index from going below zero: with 8 voices and
    // next at 0, (0 + 8 - 1) % 8 is 7.
    const auto &v = e.voice((e.nextVoice() + e.voiceCount() - 1) % e.voiceCount());
    EXPECT_EQ(v.pan, 0.0f);
    const SoundEngine::Bank *bank = e.bank(m.customSound().recipe());
    ASSERT_NE(bank, nullptr);
    // A key kind has several variations, so the test asks whether the played buffer is among them
    // and does not expect a particular one.
    const auto &keys = bank->variations.at(KeyKind::key);
    EXPECT_NE(std::find(keys.begin(), keys.end(), v.buffer), keys.end());
}

TEST_F(Previews, EditorPlaysOnReleaseToneAndPreviewOnly)
{
    AppModel &m = *model;
    // A drag: many steps, one sound at the end.
    EXPECT_EQ(soundsFrom([&] {
                  // Steps run from 0.05 to 1.0, which is the pitch checked after the release.
                  for (int i = 1; i <= 20; ++i)
                      editing->setSlider(0, i / 20.0);
              }),
              0);
    EXPECT_EQ(soundsFrom([&] { editing->endSliderGesture(); }), 1);
    // A release without a change still plays.
    EXPECT_EQ(soundsFrom([&] { editing->endSliderGesture(); }), 1);
    EXPECT_DOUBLE_EQ(m.customSound().pitch, 1.0);

    // Tone: a new segment plays once, the current one nothing.
    EXPECT_EQ(soundsFrom([&] { editing->pickTone(2); }), 1);
    EXPECT_EQ(soundsFrom([&] { editing->pickTone(2); }), 0);
    // A wave changed elsewhere while the editor is shown plays too.
    CustomSound s = m.customSound();
    // Differs from the 2 picked above; an equal wave would be no change and would play nothing.
    s.wave = 1;
    EXPECT_EQ(soundsFrom([&] { m.setCustomSound(s); }), 1);

    // Colours never play.
    EXPECT_EQ(soundsFrom([&] { editing->pickColor(0x6FD6A8); }), 0);
    EXPECT_EQ(soundsFrom([&] { editing->pickColor(0x6FD6A8); }), 0);
    EXPECT_EQ(m.customSound().color, 0x6FD6A8u);

    EXPECT_EQ(soundsFrom([&] { editing->preview(); }), 1);
    // Another keyboard stays current: typing keeps it, the editor still plays "Mine".
    EXPECT_EQ(m.keyboardID(), "clicky");
    EXPECT_NE(m.sound()->bank(m.customSound().recipe()), nullptr);
}

TEST_F(Previews, ShowingTheEditorPlaysNothingAndHiddenEditorsStaySilent)
{
    AppModel &m = *model;
    CustomSound s = m.customSound();
    s.wave = 7; // stored out of range, shown as no segment
    // Hidden first, so storing the odd wave is silent. Showing the editor again must not make up
    // for the missed sound.
    editing->setOnScreen(false);
    EXPECT_EQ(soundsFrom([&] { m.setCustomSound(s); }), 0);
    EXPECT_EQ(soundsFrom([&] { editing->setOnScreen(true); }), 0);
    EXPECT_EQ(toneSegment(m.customSound().wave), std::nullopt);
    // Segment 0 counts as a new pick because the stored wave is 7, so it plays and replaces the
    // odd value.
    EXPECT_EQ(soundsFrom([&] { editing->pickTone(0); }), 1);
    EXPECT_EQ(m.customSound().wave, 0);
}

TEST_F(Previews, AnEqualColourSavesNothing)
{
    AppModel &m = *model;
    // Drops writes made during set-up, so the log holds only what pickColor causes.
    fakes.store.clearLog();
    editing->pickColor(m.customSound().color);
    EXPECT_TRUE(fakes.store.writes.isEmpty());
    // A different colour must be written, which shows that the empty log above was not due to a
    // log that records nothing.
    editing->pickColor(0x4B4B54);
    EXPECT_FALSE(fakes.store.writes.isEmpty());
}
