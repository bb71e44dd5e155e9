#include "ModelFixture.h"
#include "core/model/CustomSoundJson.h"
#include "core/sound/Noise.h"

using namespace dorvali;
using dorvali::test::ModelFixture;
using F = AppModel::Field;

namespace {
// The preference keys in the order they are written (the stored names are
// pinned by the every-key file test in AppModelLoadTest).
const QStringList preferenceKeys = AppModel::preferenceKeys();
} // namespace

class ModelSetters : public ModelFixture {};

TEST_F(ModelSetters, EveryPreferenceSetterSavesAllKeysAndNotifiesOnlyOnChange)
{
    struct Row {
        const char *name;
        F field;
        std::function<void(AppModel &)> assignNew;
        std::function<void(AppModel &)> assignSame;
    };
    const Row rows[] = {
        {"enabled", F::enabled, [](AppModel &m) { m.setEnabled(false); }, [](AppModel &m) { m.setEnabled(m.enabled()); }},
        {"volume", F::volume, [](AppModel &m) { m.setVolume(0.3); }, [](AppModel &m) { m.setVolume(m.volume()); }},
        {"noiseBinding", F::noiseBinding, [](AppModel &m) { m.setNoiseBinding(NoiseBinding::all); }, [](AppModel &m) { m.setNoiseBinding(m.noiseBinding()); }},
        {"showZub", F::showZub, [](AppModel &m) { m.setShowZub(false); }, [](AppModel &m) { m.setShowZub(m.showZub()); }},
        {"zubScale", F::zubScale, [](AppModel &m) { m.setZubScale(1.3); }, [](AppModel &m) { m.setZubScale(m.zubScale()); }},
        {"stereo", F::stereo, [](AppModel &m) { m.setStereo(false); }, [](AppModel &m) { m.setStereo(true); }},
        {"eventSounds", F::eventSounds, [](AppModel &m) { m.setEventSounds(false); }, [](AppModel &m) { m.setEventSounds(true); }},
        {"modifierSounds", F::modifierSounds, [](AppModel &m) { m.setModifierSounds(false); }, [](AppModel &m) { m.setModifierSounds(true); }},
        {"zubSkin", F::zubSkin, [](AppModel &m) { m.setZubSkin(ZubSkin::keyboard); }, [](AppModel &m) { m.setZubSkin(ZubSkin::cream); }},
        {"zubGlow", F::zubGlow, [](AppModel &m) { m.setZubGlow(ZubGlow::on); }, [](AppModel &m) { m.setZubGlow(ZubGlow::automatic); }},
        {"menuBarZub", F::menuBarZub, [](AppModel &m) { m.setMenuBarZub(true); }, [](AppModel &m) { m.setMenuBarZub(false); }},
        {"speechBubbles", F::speechBubbles, [](AppModel &m) { m.setSpeechBubbles(false); }, [](AppModel &m) { m.setSpeechBubbles(true); }},
        {"idleAnimations", F::idleAnimations, [](AppModel &m) { m.setIdleAnimations(false); }, [](AppModel &m) { m.setIdleAnimations(true); }},
        {"seasonalOutfits", F::seasonalOutfits, [](AppModel &m) { m.setSeasonalOutfits(false); }, [](AppModel &m) { m.setSeasonalOutfits(true); }},
        {"hideInScreenShare", F::hideInScreenShare, [](AppModel &m) { m.setHideInScreenShare(true); }, [](AppModel &m) { m.setHideInScreenShare(false); }},
        {"hideOverFullScreen", F::hideOverFullScreen, [](AppModel &m) { m.setHideOverFullScreen(true); }, [](AppModel &m) { m.setHideOverFullScreen(false); }},
        {"quietOnCalls", F::quietOnCalls, [](AppModel &m) { m.setQuietOnCalls(false); }, [](AppModel &m) { m.setQuietOnCalls(true); }},
        {"quietHours", F::quietHours, [](AppModel &m) { m.setQuietHours({true, 0, 60, QuietHours::Mode::mute}); }, [](AppModel &m) { m.setQuietHours(QuietHours()); }},
        {"appRules", F::appRules, [](AppModel &m) { m.setAppRules({{"org.a", AppRule::mute()}}); }, [](AppModel &m) { m.setAppRules({}); }},
        {"focusMinutes", F::focusMinutes, [](AppModel &m) { m.setFocusMinutes(45); }, [](AppModel &m) { m.setFocusMinutes(25); }},
        {"focusSofter", F::focusSofter, [](AppModel &m) { m.setFocusSofter(false); }, [](AppModel &m) { m.setFocusSofter(true); }},
        {"dailyGoal", F::dailyGoal, [](AppModel &m) { m.setDailyGoal(50); }, [](AppModel &m) { m.setDailyGoal(2000); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        store = MemoryPreferencesStore();
        AppModel &m = make();
        r.assignSame(m);
        EXPECT_EQ(count(r.field), 0);
        EXPECT_EQ(store.writes, preferenceKeys);
        store.clearLog();
        r.assignNew(m);
        EXPECT_EQ(count(r.field), 1);
        EXPECT_EQ(store.writes, preferenceKeys);
    }
}

TEST_F(ModelSetters, SavedPreferencesLoadBackAsAssigned)
{
    AppModel &m = make();
    m.setVolume(0.35);
    m.setNoiseBinding(NoiseBinding::deleteKey);
    m.setZubSkin(ZubSkin::keyboard);
    m.setZubGlow(ZubGlow::off);
    m.setQuietHours({true, 1380, 360, QuietHours::Mode::mute});
    m.setAppRules({{"org.a", AppRule::mute()}, {"org.b", AppRule::keyboard("retro")}});
    m.setFocusMinutes(60);
    m.setDailyGoal(50);  // kept until the next launch
    EXPECT_EQ(m.dailyGoal(), 50);
    CustomSound s;
    s.color = 0x123456;
    m.setCustomSound(s);

    EXPECT_EQ(store.stringValue("noiseBinding"), QStringLiteral("delete"));
    EXPECT_EQ(store.stringValue("zubGlow"), QStringLiteral("off"));
    EXPECT_EQ(store.objectValue("appRules"),
              (QVariantMap{{"org.a", "mute"}, {"org.b", "kb:retro"}}));

    AppModel &again = make();
    EXPECT_EQ(again.volume(), 0.35);
    EXPECT_EQ(again.noiseBinding(), NoiseBinding::deleteKey);
    EXPECT_EQ(again.zubSkin(), ZubSkin::keyboard);
    EXPECT_EQ(again.zubGlow(), ZubGlow::off);
    EXPECT_EQ(again.quietHours(), (QuietHours{true, 1380, 360, QuietHours::Mode::mute}));
    EXPECT_EQ(again.appRules().size(), 2);
    EXPECT_EQ(again.focusMinutes(), 60);
    EXPECT_EQ(again.dailyGoal(), 100);
    EXPECT_EQ(again.customSound(), s);
}

TEST_F(ModelSetters, KeyboardAndNoiseChoicesPrepareBanksAndCountAsTried)
{
    AppModel &m = make();
    ASSERT_NE(m.sound(), nullptr);
    m.setKeyboardID("retro");
    EXPECT_EQ(count(F::keyboardID), 1);
    EXPECT_EQ(count(F::records), 1);
    // Rendered off the main thread: the setter does not wait for it.
    EXPECT_TRUE(m.sound()->isPreparing(Keyboard::named("retro").recipe));
    m.sound()->finishPreparations();
    EXPECT_NE(m.sound()->bank(Keyboard::named("retro").recipe), nullptr);
    EXPECT_TRUE(m.records().keyboardsTried.contains("retro"));
    EXPECT_EQ(store.writes, preferenceKeys);

    m.setNoiseID("slime");
    m.sound()->finishPreparations();
    EXPECT_NE(m.sound()->bank(Noise::named("slime").recipe), nullptr);
    // The fallback a key plays while its own bank is not ready is there too.
    EXPECT_NE(m.sound()->bank(Keyboard::named("clicky").recipe), nullptr);
    EXPECT_TRUE(m.records().noisesTried.contains("slime"));

    // Choosing the same keyboard again changes nothing observable but saves.
    changes.clear();
    store.clearLog();
    m.setKeyboardID("retro");
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(store.writes, preferenceKeys);
}

TEST_F(ModelSetters, CustomSoundDropsTheOldBankAndIgnoresEqualValues)
{
    AppModel &m = make();
    m.setKeyboardID("custom");
    m.sound()->finishPreparations();
    const Recipe first = m.customSound().recipe();
    ASSERT_NE(m.sound()->bank(first), nullptr);
    store.clearLog();
    changes.clear();

    m.setCustomSound(m.customSound());
    EXPECT_TRUE(store.writes.isEmpty());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_NE(m.sound()->bank(first), nullptr);

    CustomSound next = m.customSound();
    next.pitch = 0.9;
    m.setCustomSound(next);
    EXPECT_EQ(m.sound()->bank(first), nullptr);
    EXPECT_EQ(count(F::customSound), 1);
    EXPECT_EQ(store.writes, preferenceKeys);
    // While "Mine" is what keys play, every change asks the worker for the
    // new bank at once (not the next key); the values a slider drag passed
    // over are withdrawn, and only the newest bank is kept.
    std::vector<Recipe> passed;
    for (double pitch : {0.5, 0.6, 0.7}) {
        next.pitch = pitch;
        m.setCustomSound(next);
        EXPECT_TRUE(m.sound()->isPreparing(next.recipe()));
        passed.push_back(next.recipe());
    }
    m.sound()->finishPreparations();
    EXPECT_NE(m.sound()->bank(next.recipe()), nullptr);
    for (size_t i = 0; i + 1 < passed.size(); ++i)
        EXPECT_EQ(m.sound()->bank(passed[i]), nullptr);

    // With another keyboard chosen, the new bank waits for the preview that
    // ends the edit.
    m.setKeyboardID("clicky");
    CustomSound third = next;
    third.body = 0.01;
    m.setCustomSound(third);
    EXPECT_FALSE(m.sound()->isPreparing(third.recipe()));
    EXPECT_EQ(m.sound()->bank(next.recipe()), nullptr);
    EXPECT_EQ(m.sound()->bank(third.recipe()), nullptr);
    m.sound()->play(m.keyboard("custom").recipe, KeyKind::key, 0, true, 0.0f,
                    SoundEngine::NotReady::playWhenReady);
    m.sound()->finishPreparations();
    EXPECT_NE(m.sound()->bank(third.recipe()), nullptr);
}

TEST_F(ModelSetters, KeyboardsOfAppRulesAreReadyBeforeTheirFirstKey)
{
    AppModel &m = make();
    m.sound()->finishPreparations();
    const Recipe retro = Keyboard::named("retro").recipe;
    const Recipe creamy = Keyboard::named("creamy").recipe;
    EXPECT_EQ(m.sound()->bank(retro), nullptr);

    // A rule's keyboard is rendered when the rule is made, before its
    // application comes to the front.
    m.setAppRule(AppRule::keyboard("retro"), "org.a");
    EXPECT_TRUE(m.sound()->isPreparing(retro));
    QHash<QString, AppRule> rules = m.appRules();
    rules.insert("org.b", AppRule::keyboard("creamy"));
    m.setAppRules(rules);
    EXPECT_TRUE(m.sound()->isPreparing(creamy));
    m.sound()->finishPreparations();

    // The first key after the switch plays the rule's keyboard, nothing is
    // rendered for it.
    m.setFrontApp(AppModel::FrontApp{"org.a", "A"});
    EXPECT_FALSE(m.sound()->isPreparing(retro));
    m.handleKey(KeyStroke{KeyKind::key, 0.0f, false, 36});
    const auto &list = m.sound()->bank(retro)->variations.at(KeyKind::key);
    EXPECT_NE(std::find(list.begin(), list.end(), m.sound()->voice(0).buffer), list.end());
}

TEST_F(ModelSetters, WindowHooksAreCalledOnEveryAssignment)
{
    AppModel &m = make();
    QList<bool> shown;
    QList<double> scales;
    int options = 0;
    m.setOnShowZubChanged([&](bool v) { shown.append(v); });
    m.setOnZubScaleChanged([&](double v) { scales.append(v); });
    m.setOnZubWindowOptionsChanged([&] { ++options; });
    EXPECT_EQ(count(F::onShowZubChanged) + count(F::onZubScaleChanged)
                  + count(F::onZubWindowOptionsChanged), 3);

    m.setShowZub(true);  // equal value: still called
    m.setShowZub(false);
    m.setZubScale(3.0);  // not clamped here
    m.setHideInScreenShare(false);
    m.setHideOverFullScreen(true);
    EXPECT_EQ(shown, (QList<bool>{true, false}));
    EXPECT_EQ(scales, QList<double>{3.0});
    EXPECT_EQ(options, 2);
}

TEST_F(ModelSetters, TurningSpeechBubblesOffRemovesTheBubble)
{
    AppModel &m = make();
    m.setBubble(AppModel::Bubble{1, "Hello"});
    changes.clear();
    m.setSpeechBubbles(false);
    EXPECT_FALSE(m.bubble().has_value());
    EXPECT_EQ(changes, (QList<F>{F::speechBubbles, F::bubble}));
}

TEST_F(ModelSetters, AnUnavailableHatFallsBackToNone)
{
    AppModel &m = make();
    m.setHat(Hat::laurel);  // an award hat not owned
    EXPECT_EQ(m.hat(), Hat::none);
    EXPECT_EQ(store.stringValue("hat"), QStringLiteral("none"));
    EXPECT_EQ(store.writes, preferenceKeys + preferenceKeys);  // inner and outer save

    m.setTotalTaps(250);
    store.clearLog();
    m.setHat(Hat::bow);
    EXPECT_EQ(m.hat(), Hat::bow);
    EXPECT_EQ(store.writes, preferenceKeys);
}

TEST_F(ModelSetters, ProbesAssignOnlyOnChange)
{
    AppModel &m = make();
    dark = true;
    m.setZubGlow(ZubGlow::automatic);
    EXPECT_TRUE(m.systemDark());
    EXPECT_EQ(count(F::systemDark), 1);

    mic = true;
    m.setQuietOnCalls(true);
    EXPECT_TRUE(m.micInUse());
    m.setEnabled(false);
    const int probes = micProbes;
    m.setQuietOnCalls(true);  // sounds off: the microphone is not asked
    EXPECT_EQ(micProbes, probes);
    EXPECT_FALSE(m.micInUse());
}

TEST_F(ModelSetters, LiveStateFollowsTheAssignmentRule)
{
    AppModel &m = make();
    m.setTapsToday(5);
    m.setTapsToday(5);
    m.setFrontApp(AppModel::FrontApp{"org.a", "A"});
    m.setFrontApp(AppModel::FrontApp{"org.a", "A"});  // always notifies
    m.setLastPan(0.25f);
    m.setLastPan(0.25f);
    EXPECT_EQ(count(F::tapsToday), 1);
    EXPECT_EQ(count(F::frontApp), 2);
    EXPECT_EQ(count(F::lastPan), 1);
    EXPECT_TRUE(store.writes.isEmpty());  // statistics are not saved by assignment
}

TEST_F(ModelSetters, ObserversHearOnlyTheFieldsTheyChose)
{
    AppModel &m = make();
    QList<F> typing, prefs, volumeOnly;
    m.observe(&m, AppModel::FieldSet::typing(), [&](F f) { typing.append(f); });
    m.observe(&m, AppModel::FieldSet::preferences(), [&](F f) { prefs.append(f); });
    QObject context;
    m.observe(&context, {F::volume}, [&](F f) { volumeOnly.append(f); });

    m.setTick(m.tick() + 1);
    m.setVolume(0.2);
    m.setVolume(0.2);  // equal: nobody hears it
    m.setMood(Mood::sleepy);
    EXPECT_EQ(typing, QList<F>{F::tick});
    EXPECT_EQ(prefs, QList<F>{F::volume});
    EXPECT_EQ(volumeOnly, QList<F>{F::volume});

    // The observer goes with its context.
    volumeOnly.clear();
    {
        QObject shortLived;
        m.observe(&shortLived, {F::volume}, [&](F f) { volumeOnly.append(f); });
    }
    m.setVolume(0.4);
    EXPECT_EQ(volumeOnly.size(), 1);

    AppModel::FieldSet set{F::tick, F::hat};
    EXPECT_TRUE(set.contains(F::hat));
    EXPECT_FALSE((set - AppModel::FieldSet{F::hat}).contains(F::hat));
    EXPECT_TRUE(AppModel::FieldSet::preferences().contains(F::customSound));
    EXPECT_FALSE(AppModel::FieldSet::preferences().contains(F::history));
}
