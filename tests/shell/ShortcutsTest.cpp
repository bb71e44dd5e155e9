#include "ShellFixture.h"

#include "core/sound/Keyboard.h"
#include "platform/fake/FakeHotkeyRegistry.h"
#include "shell/GlobalShortcuts.h"

using namespace dorvali;
using namespace dorvali::test;

TEST(HotkeyCombo, StoredJsonRoundTripAndBadInput)
{
    const HotkeyCombo combo{40, HotkeyCombo::controlBit | HotkeyCombo::optionBit};
    EXPECT_EQ(combo.toJson(), QByteArray(R"({"carbonKeyCode":40,"carbonModifiers":6144})"));
    EXPECT_EQ(HotkeyCombo::fromJson(combo.toJson()), combo);
    for (const char *bad : {"", "[]", "{}", R"({"carbonKeyCode":40})",
                            R"({"carbonKeyCode":"40","carbonModifiers":0})",
                            R"({"carbonKeyCode":1.5,"carbonModifiers":0})", "not json"})
        EXPECT_FALSE(HotkeyCombo::fromJson(bad).has_value()) << bad;
}

class ShortcutsTest : public ShellModelTest {
protected:
    HotkeyCombo sound{1, HotkeyCombo::controlBit | HotkeyCombo::optionBit};
    HotkeyCombo zub{6, HotkeyCombo::controlBit | HotkeyCombo::optionBit};
    HotkeyCombo focus{3, HotkeyCombo::controlBit | HotkeyCombo::optionBit};
    HotkeyCombo random{15, HotkeyCombo::controlBit | HotkeyCombo::optionBit};
};

TEST_F(ShortcutsTest, OnlyRecordedShortcutsAreGrabbedAndFireOnRelease)
{
    AppModel &m = make();
    FakeHotkeyRegistry registry(fakes.store, &fakes.log);
    registry.setCombination(shortcut::toggleSound, sound);
    EXPECT_EQ(fakes.store.stringValue(QStringLiteral("globalShortcut_toggleSound")),
              QString::fromUtf8(sound.toJson()));
    EXPECT_TRUE(registry.held.isEmpty()); // nobody listens yet
    registerGlobalShortcuts(registry, m);
    EXPECT_EQ(registry.held, QList<HotkeyCombo>{sound});
    EXPECT_FALSE(registry.isActive(shortcut::toggleZub));

    const bool before = m.enabled();
    registry.release(sound);
    EXPECT_EQ(m.enabled(), !before);
    registry.release(sound);
    EXPECT_EQ(m.enabled(), before);
    registry.release(zub); // never recorded: nothing happens
    EXPECT_EQ(m.enabled(), before);

    registry.clear(shortcut::toggleSound);
    EXPECT_TRUE(registry.held.isEmpty());
    EXPECT_FALSE(fakes.store.storedValue(QStringLiteral("globalShortcut_toggleSound")).has_value());
}

TEST_F(ShortcutsTest, RefusedCombinationIsLoggedAndLeftAlone)
{
    AppModel &m = make();
    FakeHotkeyRegistry registry(fakes.store, &fakes.log);
    registry.refused.append(zub);
    registry.setCombination(shortcut::toggleZub, zub);
    registerGlobalShortcuts(registry, m);
    EXPECT_FALSE(registry.isActive(shortcut::toggleZub));
    ASSERT_FALSE(fakes.log.lines.isEmpty());
    EXPECT_TRUE(fakes.log.lines.last().startsWith(QStringLiteral("Dorvali: shortcut toggleZub")));
}

TEST_F(ShortcutsTest, ToggleZubGoesThroughTheHook)
{
    AppModel &m = make();
    m.setShowZub(false);
    QList<bool> calls;
    m.setOnShowZubChanged([&](bool on) { calls.append(on); });
    toggleZubAction(m);
    EXPECT_TRUE(m.showZub());
    toggleZubAction(m);
    EXPECT_FALSE(m.showZub());
    EXPECT_EQ(calls, QList<bool>({true, false}));
}

TEST_F(ShortcutsTest, ToggleFocusStartsWithThePreferredLengthAndEndsABreak)
{
    AppModel &m = make();
    m.setFocusMinutes(45);
    toggleFocusAction(m);
    ASSERT_TRUE(m.focus().has_value());
    EXPECT_EQ(m.focus()->minutes, 45);
    m.setFocus(FocusSession{FocusSession::Phase::rest, fakes.clock.now().addSecs(300), 45});
    toggleFocusAction(m);
    EXPECT_FALSE(m.focus().has_value());
    EXPECT_FALSE(m.moods().inFocus);
}

TEST_F(ShortcutsTest, RandomSoundNeverPicksTheCurrentOneAndCelebrates)
{
    AppModel &m = make();
    m.setEnabled(false);
    m.setKeyboardID(QStringLiteral("custom"));
    const QList<Keyboard> builtIn = Keyboard::all();
    struct Case {
        double fraction;
        int index;
    } cases[] = {{0.0, 0}, {1.0, 9}};
    for (const Case &c : cases) {
        m.setKeyboardID(QStringLiteral("custom"));
        fakes.random.fractions = {c.fraction};
        const int before = scheduledSounds(m);
        randomSoundAction(m);
        EXPECT_EQ(m.keyboardID(), builtIn.at(c.index).id);
        EXPECT_EQ(scheduledSounds(m), before + 1); // plays although sounds are off
        ASSERT_TRUE(m.moods().event.has_value());
        EXPECT_EQ(m.moods().event->mood, Mood::party);
    }
    // From a built-in keyboard the first other one is at index 0.
    m.setKeyboardID(builtIn.at(0).id);
    fakes.random.fractions = {0.0};
    randomSoundAction(m);
    EXPECT_EQ(m.keyboardID(), builtIn.at(1).id);
}

TEST_F(ShortcutsTest, HandlersDoNothingOnceTheModelIsGone)
{
    make();
    FakeHotkeyRegistry registry(fakes.store, &fakes.log);
    registry.setCombination(shortcut::toggleSound, sound);
    registerGlobalShortcuts(registry, *model);
    model.reset();
    fakes.store.clearLog();
    const int logged = int(fakes.log.lines.size());
    registry.release(sound); // must not touch freed memory (make test-asan checks)
    EXPECT_TRUE(fakes.store.writes.isEmpty()) << "a live model would have saved the toggle";
    EXPECT_EQ(fakes.log.lines.size(), logged);
}

TEST_F(ShortcutsTest, PausingGivesEveryGrabBackAndResumingTakesThemAgain)
{
    AppModel &m = make();
    FakeHotkeyRegistry registry(fakes.store, &fakes.log);
    registry.setCombination(shortcut::toggleSound, sound);
    registry.setCombination(shortcut::toggleFocus, focus);
    registerGlobalShortcuts(registry, m);
    EXPECT_EQ(registry.held.size(), 2);
    registry.setPaused(true); // while a recorder listens
    EXPECT_TRUE(registry.held.isEmpty());
    const bool before = m.enabled();
    registry.release(sound);
    EXPECT_EQ(m.enabled(), before);
    registry.setPaused(false);
    EXPECT_EQ(registry.held.size(), 2);

    // A new combination replaces the old grab.
    registry.setCombination(shortcut::toggleSound, random);
    EXPECT_FALSE(registry.held.contains(sound));
    EXPECT_TRUE(registry.held.contains(random));
}

TEST_F(ShortcutsTest, UnreadableStoredCombinationNeverFires)
{
    AppModel &m = make();
    fakes.store.preset(QStringLiteral("globalShortcut_toggleSound"), QStringLiteral("{broken"));
    FakeHotkeyRegistry registry(fakes.store, &fakes.log);
    registerGlobalShortcuts(registry, m);
    EXPECT_FALSE(registry.combination(shortcut::toggleSound).has_value());
    EXPECT_TRUE(registry.held.isEmpty());
}
