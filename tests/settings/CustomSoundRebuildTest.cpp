#include "ShellFixture.h"
#include "ThreadedAudioDevice.h"
#include "core/sound/Keyboard.h"
#include "settings/CustomSoundEditing.h"
#include "settings/SoundChoices.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// A model whose custom sound rings long (length 1), with "Mine" current.
std::unique_ptr<AppModel> longCustomModel(const AppServices &services)
{
    auto m = std::make_unique<AppModel>(services);
    CustomSound s = m->customSound();
    s.length = 1.0;
    m->setCustomSound(s);
    m->setKeyboardID(customKeyboardID());
    m->sound()->finishPreparations(); // the bank worker is done within milliseconds
    return m;
}

// Output of: one preview of "Mine", a little rendering, then (optionally) a
// new custom sound, then a long stretch of rendering.
std::vector<float> previewOutput(bool changeMidway)
{
    FakeShellServices fakes;
    auto m = longCustomModel(fakes.services());
    CustomSoundEditing editing(*m);
    editing.preview();
    QCoreApplication::processEvents(); // the engine opens the output after the sound
    m->sound()->settleOutput();
    std::vector<float> out = fakes.audio.pull(2000);
    if (changeMidway)
        editing.setSlider(0, 0.95);
    const std::vector<float> rest = fakes.audio.pull(40000);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

} // namespace

TEST(CustomSoundRebuild, DroppingTheOldBankLeavesAPlayingVoiceUntouched)
{
    const std::vector<float> kept = previewOutput(false);
    const std::vector<float> dropped = previewOutput(true);
    ASSERT_EQ(kept.size(), dropped.size());
    EXPECT_EQ(kept, dropped); // the old sound plays to its end, sample for sample
    EXPECT_NE(std::count(kept.begin() + 4000, kept.end(), 0.0f), std::ptrdiff_t(kept.size() - 4000));
}

TEST(CustomSoundRebuild, OldSamplesAreFreedOnceNoVoiceNeedsThem)
{
    FakeShellServices fakes;
    auto m = longCustomModel(fakes.services());
    CustomSoundEditing editing(*m);
    editing.preview();
    QCoreApplication::processEvents(); // the engine opens the output after the sound
    m->sound()->settleOutput();
    ASSERT_NE(m->sound()->bank(m->customSound().recipe()), nullptr);
    std::weak_ptr<const std::vector<float>> old = m->sound()->voice(0).buffer;
    ASSERT_FALSE(old.expired());
    fakes.audio.pull(256);

    editing.setSlider(1, 0.9); // drops the bank; the voice still holds its buffer
    EXPECT_EQ(m->sound()->bank(m->customSound().recipe()), nullptr);
    EXPECT_FALSE(old.expired());

    // Every voice moves on to new sounds: the old samples go.
    for (int i = 0; i < m->sound()->voiceCount(); ++i) {
        m->sound()->play(Keyboard::named("clicky").recipe, KeyKind::key, i, false, 0.0f);
        fakes.audio.pull(256);
    }
    m->sound()->mixer().collect();
    EXPECT_TRUE(old.expired());
}

// 500 slider steps with a preview after every tenth while keys keep sounding,
// against an audio thread that reads the voices as fast as it can. Meant to
// run under AddressSanitizer (and clean under ThreadSanitizer): any read of
// dropped samples is a report.
TEST(CustomSoundRebuild, FiveHundredSliderStepsWhileSoundsPlay)
{
    FakeShellServices fakes;
    ThreadedAudioDevice device;
    AppServices services = fakes.services();
    services.audio = &device;
    auto m = longCustomModel(services);
    CustomSoundEditing editing(*m);
    editing.setOnScreen(true);
    editing.preview();
    QCoreApplication::processEvents(); // the engine opens the output after the sound
    m->sound()->settleOutput();
    const Recipe clicky = Keyboard::named("clicky").recipe;

    int previews = 0;
    for (int step = 1; step <= 500; ++step) {
        // Pitch, body, brightness and clack move; the length stays long.
        editing.setSlider(step % 4, double(step % 97) / 96.0);
        m->sound()->play(clicky, KeyKind::key, step, false, float(step % 7 - 3) / 5.0f);
        if (step % 10 == 0) {
            editing.endSliderGesture();
            ++previews;
        }
    }
    EXPECT_EQ(previews, 50);
    // Banks of the dropped sounds do not pile up: the keyboards, the noise,
    // the celebrations' sparkle and the last "Mine".
    EXPECT_LE(m->sound()->bankCount(), 4);
    EXPECT_GT(device.soundingBlocks(), 0);
    // Buffers replaced on the voices are let go as the audio thread moves on.
    m->sound()->mixer().collect();
    EXPECT_LE(m->sound()->mixer().heldBufferCount(), size_t(2 * m->sound()->voiceCount()));
}

TEST(CustomSoundRebuild, ANewColourKeepsTheRenderedSound)
{
    FakeShellServices fakes;
    auto m = longCustomModel(fakes.services());
    const Recipe recipe = m->customSound().recipe();
    ASSERT_NE(m->sound()->bank(recipe), nullptr);
    const SoundEngine::Bank *bank = m->sound()->bank(recipe);
    CustomSoundEditing editing(*m);
    editing.pickColor(0x4B4B54);
    EXPECT_EQ(m->customSound().recipe(), recipe);
    EXPECT_EQ(m->sound()->bank(recipe), bank); // nothing to render on the next key
}
