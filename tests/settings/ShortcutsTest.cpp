/*
 * Follows a shortcut from key press to stored value and active grab. judgeRecordedKey decides
 * whether a chord is accepted, refused, cancelled or still incomplete; the recorder widget acts on
 * that verdict and writes through the registry, which keeps the combination in the preferences
 * store. The fake registry exposes its held grabs and can release a chord, so the tests can see
 * when a shortcut would fire. Grabs are dropped while a recorder listens and come back when it
 * ends.
 */
#include "Screenshots.h"
#include "platform/fake/FakeHotkeyRegistry.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "settings/ShortcutKeys.h"
#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutsPage.h"
#include "shell/GlobalShortcuts.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Short names for the registry's modifier bits: its option bit is Alt here and its command bit is
// Super.
constexpr int ctrl = HotkeyCombo::controlBit, alt = HotkeyCombo::optionBit,
              shift = HotkeyCombo::shiftBit, super = HotkeyCombo::commandBit;

TEST(RecorderRules, OneChordWithAModifier)
{
    using K = RecorderVerdict::Kind;
    // Key codes are the registry's own, not Qt's. The same key can get different verdicts by
    // modifiers: 53 alone cancels, but with Ctrl it is a chord like any other.
    struct Case {
        int code, mods;
        K kind;
    } cases[] = {
        {40, ctrl | alt, K::Accept},   // Ctrl+Alt+K
        {40, super, K::Accept},        {122, ctrl | shift, K::Accept}, // Ctrl+Shift+F1
        {40, 0, K::Reject},            {40, shift, K::Reject},         // typing, capitals
        {53, 0, K::Cancel},            {53, ctrl, K::Accept},          // Escape / Ctrl+Escape
        {59, ctrl, K::Wait},           {56, shift, K::Wait},           // modifiers alone
    };
    for (const Case &c : cases) {
        const RecorderVerdict v = judgeRecordedKey(c.code, c.mods);
        EXPECT_EQ(v.kind, c.kind) << c.code << " " << c.mods;
        // The combination is compared for accepted chords only; the other verdicts are judged by
        // kind alone.
        if (c.kind == K::Accept) {
            EXPECT_EQ(v.combo, (HotkeyCombo{c.code, c.mods}));
        }
    }
    // The text has a fixed modifier order, whatever the order in which the bits were combined.
    EXPECT_EQ(shortcutText({40, ctrl | alt | shift | super}), QStringLiteral("Ctrl+Alt+Shift+Super+K"));
    // Qt keys and X11 keycodes must lead to the same code, or a recorded chord and the grabbed one
    // would be different keys.
    EXPECT_EQ(keyCodeForQtKey(Qt::Key_K), 40);
    EXPECT_EQ(keyCodeForX11Keycode(45), 40); // evdev KEY_K 37 + 8
}

class RecorderTest : public ::testing::Test {
protected:
    MemoryPreferencesStore store;
    // Declared after the store because it is built on it, and members are initialised in order of
    // declaration.
    FakeHotkeyRegistry registry{store};
    int fired = 0;
    // The action runs on key up, so fired counts releases of the chord and not presses.
    void SetUp() override { registry.onKeyUp(shortcut::toggleSound, [this] { ++fired; }); }
};

TEST_F(RecorderTest, RecordedChordIsStoredAsTheRegistryReadsItAndGrabbedAtOnce)
{
    ShortcutRecorder recorder(&registry, shortcut::toggleSound);
    recorder.resize(recorder.sizeHint());
    recorder.show();
    EXPECT_EQ(recorder.text(), QStringLiteral("Record Shortcut"));
    QTest::mouseClick(&recorder, Qt::LeftButton);
    ASSERT_TRUE(recorder.isRecording());
    QTest::keyClick(&recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(recorder.isRecording());
    // Reads the store directly, past the registry, to pin the exact stored form.
    const auto stored = store.storedValue(HotkeyRegistry::storageKey(shortcut::toggleSound));
    ASSERT_TRUE(stored.has_value());
    // The modifiers are the two bits added together: 4096 for Ctrl and 2048 for Alt make 6144.
    EXPECT_EQ(stored->toString(), QStringLiteral(R"({"carbonKeyCode":40,"carbonModifiers":6144})"));
    // Round trip: the registry reads it back and holds the grab now.
    EXPECT_EQ(registry.combination(shortcut::toggleSound), (HotkeyCombo{40, ctrl | alt}));
    EXPECT_TRUE(registry.held.contains((HotkeyCombo{40, ctrl | alt})));
    registry.release({40, ctrl | alt});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(recorder.text(), QStringLiteral("Ctrl+Alt+K"));
    // A second recorder over the same registry shows the stored chord.
    ShortcutRecorder again(&registry, shortcut::toggleSound);
    // Never shown or clicked, so the text comes from what the constructor read.
    EXPECT_EQ(again.text(), QStringLiteral("Ctrl+Alt+K"));
}

TEST_F(RecorderTest, EscapeCancelsAndGrabsPauseWhileListening)
{
    // Set before the recorder exists, so there is an old chord to pause and later to restore.
    registry.setCombination(shortcut::toggleSound, HotkeyCombo{40, ctrl | alt});
    ShortcutRecorder recorder(&registry, shortcut::toggleSound);
    recorder.show();
    recorder.startRecording();
    EXPECT_TRUE(registry.held.isEmpty()); // the old chord does not fire while typed again
    QTest::keyClick(&recorder, Qt::Key_K); // no modifier: refused, still listening
    EXPECT_TRUE(recorder.isRecording());
    // The refusal is explained in the recorder itself, which goes on listening for the next key.
    EXPECT_EQ(recorder.text(), QStringLiteral("Add Ctrl, Alt or Super"));
    QTest::keyClick(&recorder, Qt::Key_Escape);
    EXPECT_FALSE(recorder.isRecording());
    // Cancelling keeps the stored chord and takes the grab again; without the second part the
    // shortcut would stay dead after Escape.
    EXPECT_EQ(registry.combination(shortcut::toggleSound), (HotkeyCombo{40, ctrl | alt}));
    EXPECT_TRUE(registry.held.contains((HotkeyCombo{40, ctrl | alt})));
}

TEST_F(RecorderTest, ClearRemovesTheChordAndItsGrab)
{
    registry.setCombination(shortcut::toggleSound, HotkeyCombo{40, ctrl | alt});
    ShortcutRecorder recorder(&registry, shortcut::toggleSound);
    recorder.show();
    // isHidden() reports whether the button itself was hidden, independent of whether its parents
    // are on screen.
    ASSERT_FALSE(recorder.clearButton()->isHidden());
    recorder.clearButton()->click();
    // Clearing removes the entry altogether and does not leave an empty combination behind.
    EXPECT_FALSE(store.storedValue(HotkeyRegistry::storageKey(shortcut::toggleSound)).has_value());
    EXPECT_TRUE(registry.held.isEmpty());
    EXPECT_TRUE(recorder.clearButton()->isHidden());
}

TEST_F(RecorderTest, PageHasFourRowsInOrderAndScreenshots)
{
    ShortcutsPage page(&registry);
    page.resize(640, 600);
    page.show();
    QStringList names;
    // The order of the recorders is the order of the rows, and the indexes used below depend on
    // it.
    for (ShortcutRecorder *r : page.recorders())
        names << r->name();
    EXPECT_EQ(names, QStringList({"toggleSound", "randomSound", "toggleZub", "toggleFocus"}));
    // Screen readers name each recorder by its row's title.
    QStringList spoken;
    for (ShortcutRecorder *r : page.recorders())
        spoken << r->accessibleName();
    EXPECT_EQ(spoken, QStringList({"Sounds on / off", "Random keyboard", "Show / hide Zub", "Start / stop focus"}));
    for (ShortcutRecorder *r : page.recorders())
        EXPECT_EQ(r->text(), QStringLiteral("Record Shortcut"));
    registry.setCombination(shortcut::toggleSound, HotkeyCombo{40, ctrl | alt});
    page.recorders()[0]->show(); // reads the registry again
    // Showing a widget that is already visible does nothing in Qt, so it is hidden first to get a
    // real show event and a fresh read.
    page.recorders()[0]->hide();
    page.recorders()[0]->show();
    EXPECT_TRUE(saveScreenshots(&page, QStringLiteral("shortcuts")));
    page.recorders()[2]->startRecording();
    EXPECT_TRUE(saveScreenshots(&page, QStringLiteral("shortcuts-recording")));
    // Ends the recording before another page is made, so no recorder is left listening with the
    // grabs paused.
    page.recorders()[2]->stopRecording();
    // Without a registry the page still builds with its rows, but the recorder is disabled because
    // there is nothing to record into.
    ShortcutsPage none(nullptr);
    none.resize(640, 600);
    EXPECT_FALSE(none.recorders()[0]->isEnabled());
    EXPECT_TRUE(saveScreenshots(&none, QStringLiteral("shortcuts-no-x11")));
}

} // namespace
