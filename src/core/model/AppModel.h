#pragma once
#include "platform/AppServices.h"
#include "core/Achievement.h"
#include "core/Hat.h"
#include "core/KeyMonitor.h"
#include "core/KeyStroke.h"
#include "core/ShakeDetector.h"
#include "core/SystemEvents.h"
#include "core/Mood.h"
#include "core/MoodEngine.h"
#include "core/Season.h"
#include "core/ZubPalette.h"
#include "core/model/AppRule.h"
#include "core/model/FocusSession.h"
#include "core/model/PreferenceList.h"
#include "core/model/QuietHours.h"
#include "core/model/Records.h"
#include "core/model/ZubLook.h"
#include "core/sound/CustomSound.h"
#include "core/sound/Keyboard.h"
#include "core/sound/NoiseBinding.h"
#include "platform/FrontAppSource.h"
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QTimer;

namespace dorvali {

class SoundEngine;
class FieldSet;

// The one application model: preferences, statistics and live state, shared
// by every window and view. Main thread only.
//
// Observation: every tracked field has a getter and a setter; a setter that
// stores a different value emits changed(field) once; an equal value is
// stored silently. The window hooks and frontApp are not compared and notify
// on every assignment. An observer that cares about some fields only says
// which through observe() and is called for those alone. A preference setter then runs its side effect (save
// the preferences, prepare a sound bank, reapply the quiet rules, tell the
// buddy window...), also for an equal value; the custom sound is the one
// exception: an equal value does nothing at all.
class AppModel final : public QObject {
    Q_OBJECT

public:
    // One entry per tracked field, in declaration order.
    // The preferences come first (see PreferenceList.h).
    enum class Field {
#define DORVALI_PREFERENCE_FIELD(T, name, ...) name,
        DORVALI_PREFERENCES(DORVALI_PREFERENCE_FIELD, DORVALI_PREFERENCE_FIELD)
#undef DORVALI_PREFERENCE_FIELD
        history, countingDay, hasPermission, tapsToday, mood, wpm, tick, lastPan, totalTaps, records,
        ownedHats, season, focus, focusLabel, bubble, look, micInUse, frontApp, quietReason,
        systemDark, loginTick, onShowZubChanged, onZubScaleChanged, onZubWindowOptionsChanged
    };
    Q_ENUM(Field)
    using FieldSet = dorvali::FieldSet;

    // A speech bubble shown now.
    struct Bubble {
        int id = 0;
        QString text;
        friend bool operator==(const Bubble &, const Bubble &) = default;
    };
    // The frontmost application: its identity (desktop-entry id or window
    // class) and its display name (plain text).
    struct FrontApp {
        QString bundleID;
        QString name;
        friend bool operator==(const FrontApp &, const FrontApp &) = default;
    };
    // One day of recentDays(): the date keeps the time of day of now.
    struct DayTaps {
        QDateTime date;
        qint64 taps = 0;
    };

    using ShowZubHook = std::function<void(bool)>;
    using ZubScaleHook = std::function<void(double)>;
    using WindowOptionsHook = std::function<void()>;

    // The focus lengths the user can choose, in minutes.
    static constexpr int focusLengths[4] = {15, 25, 45, 60};

    // Fills the initial state, makes the sound engine (16 voices, when an
    // audio device is given) and the mood engine, then runs startUp().
    explicit AppModel(const AppServices &services, QObject *parent = nullptr);
    ~AppModel() override;
    AppModel(const AppModel &) = delete;
    AppModel &operator=(const AppModel &) = delete;

    // ---- preferences (tracked; setters save and run their side effect) ----
#define DORVALI_PREFERENCE_ACCESSORS(T, name, setter, ...)                                         \
    T name() const { return name##_; }                                                             \
    void setter(PreferenceParam<T> v);
    DORVALI_PREFERENCES(DORVALI_PREFERENCE_ACCESSORS, DORVALI_PREFERENCE_ACCESSORS)
#undef DORVALI_PREFERENCE_ACCESSORS
    // A start or end time picked in the settings: stored, saved and applied
    // to the quiet rules before observers hear of the change.
    void setQuietHoursTime(const QuietHours &v);

    // ---- statistics and live state (tracked; no side effects unless noted) ----
    // Taps per past day, keyed by day key.
    QMap<QString, qint64> history() const { return history_; }
    void setHistory(const QMap<QString, qint64> &v);
    // Day key of the day tapsToday counts.
    QString countingDay() const { return countingDay_; }
    void setCountingDay(const QString &v);
    bool hasPermission() const { return hasPermission_; }
    void setHasPermission(bool v);
    qint64 tapsToday() const { return tapsToday_; }
    void setTapsToday(qint64 v);
    Mood mood() const { return mood_; }
    void setMood(Mood v);
    int wpm() const { return wpm_; }
    void setWpm(int v);
    qint64 tick() const { return tick_; }
    void setTick(qint64 v);
    float lastPan() const { return lastPan_; }
    void setLastPan(float v);
    qint64 totalTaps() const { return totalTaps_; }
    void setTotalTaps(qint64 v);
    Records records() const { return records_; }
    const Records &recordsRef() const { return records_; }
    void setRecords(const Records &v);
    QSet<Hat> ownedHats() const { return ownedHats_; }
    void setOwnedHats(const QSet<Hat> &v);
    std::optional<Season> season() const { return season_; }
    void setSeason(std::optional<Season> v);
    // Running focus timer or break; assigning it refreshes focusLabel.
    std::optional<FocusSession> focus() const { return focus_; }
    void setFocus(const std::optional<FocusSession> &v);
    std::optional<QString> focusLabel() const { return focusLabel_; }
    void setFocusLabel(const std::optional<QString> &v);
    std::optional<Bubble> bubble() const { return bubble_; }
    void setBubble(const std::optional<Bubble> &v);
    // Gaze direction the buddy shows.
    std::optional<QSizeF> look() const { return look_; }
    void setLook(const std::optional<QSizeF> &v);
    bool micInUse() const { return micInUse_; }
    void setMicInUse(bool v);
    // Always notifies.
    std::optional<FrontApp> frontApp() const { return frontApp_; }
    void setFrontApp(const std::optional<FrontApp> &v);
    std::optional<QString> quietReason() const { return quietReason_; }
    void setQuietReason(const std::optional<QString> &v);
    bool systemDark() const { return systemDark_; }
    void setSystemDark(bool v);
    qint64 loginTick() const { return loginTick_; }
    void setLoginTick(qint64 v);

    // Window hooks, set by the application at launch; every assignment notifies.
    const ShowZubHook &onShowZubChanged() const { return onShowZubChanged_; }
    void setOnShowZubChanged(ShowZubHook hook);
    const ZubScaleHook &onZubScaleChanged() const { return onZubScaleChanged_; }
    void setOnZubScaleChanged(ZubScaleHook hook);
    const WindowOptionsHook &onZubWindowOptionsChanged() const { return onZubWindowOptionsChanged_; }
    void setOnZubWindowOptionsChanged(WindowOptionsHook hook);

    // ---- untracked ----
    // The buddy's body rectangle on screen, published by the buddy window.
    std::optional<QRectF> zubFrame() const { return zubFrame_; }
    void setZubFrame(const std::optional<QRectF> &frame) { zubFrame_ = frame; }
    // Null when no audio device was given.
    SoundEngine *sound() const { return sound_.get(); }
    // No sound from now on: the process is ending, and the last keys are
    // counted without starting the output.
    void silence() { silent_ = true; }
    MoodEngine &moods() { return moods_; }
    const MoodEngine &moods() const { return moods_; }
    PreferencesStore &defaults() const { return *services_.preferences; }
    const AppServices &services() const { return services_; }

    // ---- persistence ----
    // The format version of what this program stores.
    static constexpr int formatVersion = 1;
    // The stored preference keys, in the order saveSettings() writes them.
    static QStringList preferenceKeys();
    // Registers the preference table's registered defaults with the store.
    void registerDefaults();
    // Reads preferences and statistics with their load rules, then
    // migrate()s what an older version stored. Writes nothing back to the
    // stored keys (a statistic that cannot be read, "records", "history",
    // "totalTaps" and the like, is copied once under "<key>.unreadable").
    void load();
    // Brings values read from a file of an older format version forward,
    // in memory (load() runs it).
    void migrate(int fromVersion);
    // Writes every preference key of the table.
    void saveSettings();
    // Reads the appearance and assigns systemDark only when it differs.
    void refreshSystemDark();
    // micInUse = quietOnCalls && enabled && a microphone is in use (probed
    // only when both hold); assigned only when it differs.
    void updateMicInUse();

    // ---- queries ----
    // Days in a row with at least 100 taps, back from today (or from
    // yesterday while today has fewer than 100).
    qint64 currentStreak() const;
    // The last n days, oldest first; the last is today.
    QList<DayTaps> recentDays(int n) const;
    // Fraction of the way from this level's threshold to the next (not clamped).
    double levelProgress() const;
    // The hat drawn on the buddy: the chosen one, else the season's outfit
    // when seasonal outfits are on.
    Hat wornHat() const;
    ZubPalette palette() const;
    bool glowOn() const;
    std::optional<QDateTime> earnedDate(Achievement achievement) const;
    // Whether the program starts at login; assigning logs a failure as
    // "Dorvali: launch at login failed: <error>" and bumps loginTick.
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool on);
    // The user keyboard "Mine" for "custom", else the built-in keyboard
    // (clicky for an unknown id).
    Keyboard keyboard(const QString &id) const;
    // The ten built-in keyboards, then "Mine".
    QList<Keyboard> allKeyboards() const;
    // The keyboard a per-application rule names for the frontmost
    // application, else the chosen one.
    Keyboard currentKeyboard() const;
    // Whether a hat may be worn with the current taps and owned hats.
    bool hatAvailable(Hat hat) const;

    // ---- start-up, key monitor, quiet rules, badges, focus, statistics ----
    // Start-up after the initial state: defaults, load, banks, quiet rules,
    // key monitor, observers, timers.
    void startUp();
    // Starts the key monitor when enabled and permitted, else stops it.
    void updateMonitor();
    // Re-evaluates the quiet rules and the engine's volume (at `now`, when
    // the caller has already read the wall clock).
    void applyQuiet();
    void applyQuiet(const QDateTime &now);
    // Checks the badges; earned ones are recorded and announced unless silent.
    void checkAchievements(bool typedNow, bool silent);
    // Refreshes focusLabel from focus.
    void updateFocusLabel();
    // Writes the statistics keys.
    void saveStats();

    // ---- live core ----
    // Asks for the keyboard permission and, when it is still missing, opens the
    // page that shows the user how to grant it. Called by the popover, the
    // settings and the first-run window.
    void requestPermission();
    // Key handling (installed on the key monitor at start-up).
    void handleKey(const KeyStroke &stroke);
    void handleModifier(const KeyStroke &stroke);
    void handleCapsLock(bool on);
    // Starts a new counting day when the date has changed.
    void rollOverDayIfNeeded();
    void rollOverDayIfNeeded(const QDateTime &now);
    // Celebrates the level of totalTaps.
    void levelUp();

    // Reactions.
    void refreshMood();
    void refreshMood(const QDateTime &now);
    // A remark shown for 2.8 s unless the same key spoke within `cooldown` s.
    void say(const QString &key, const QString &text, double cooldown);
    // The only way a bubble is shown; it goes after `duration` seconds
    // (counted through suspend) unless a newer one replaced it.
    void presentBubble(const QString &text, double duration);
    // Removes the shown bubble when its time is up; runs from its timer and on wake.
    void expireBubbles();
    void handleSystemEvent(SystemEvents::Event event);
    void handleMouseMove();
    void updateCursorLook(const QPointF &p);
    // The workspace's new frontmost application (none: unknown or none).
    void frontAppChanged(const std::optional<dorvali::FrontApp> &app);
    void collectSeasonalOutfit();

    // Heartbeat, focus timer and quiet rules.
    void heartbeatTick();
    // Starts a focus phase of `minutes` (focusMinutes when none).
    void startFocus(std::optional<int> minutes = std::nullopt);
    // Ends a focus phase or break early (not counted as finished).
    void stopFocus();
    QString focusLabelText(const FocusSession &session) const;
    // Stores a rule for an application (none removes it), saves, reapplies.
    void setAppRule(const std::optional<AppRule> &rule, const QString &bundleID);
    static int minuteOfDay(const QDateTime &t);

    // Live state not observed by views.
    bool muted() const { return muted_; }
    double volumeFactor() const { return volumeFactor_; }
    std::optional<int> pendingRecord() const { return pendingRecord_; }
    bool cursorNear() const { return cursorNear_; }
    std::optional<QSizeF> cursorLook() const { return cursorLook_; }
    const ShakeDetector &shake() const { return shake_; }
    // Null when no key source was given.
    KeyMonitor *monitor() const { return monitor_.get(); }
    SystemEvents *systemEvents() const { return system_.get(); }
    bool pointerWatched() const { return pointerWatched_; }
    QTimer *heartbeatTimer() const { return heartbeat_; }

private:
    // One pending bubble expiry: which bubble, and its end on boot time.
    struct BubbleExpiry {
        Bubble bubble;
        double deadline;
    };
    void scheduleBubbleExpiry();
    void playCelebration();
    void play(const Recipe &recipe, KeyKind kind, int code, bool random, float pan);
    // Asks the sound engine for every bank a key may play next: the chosen
    // keyboard and noise, the front application's and the other rules'
    // keyboards, and the fallback keyboard.
    void prepareSoundBanks();

public:

    // Calls onChange(field) for each change of a field in `fields`, for as
    // long as `context` lives (or until the connection is dropped).
    QMetaObject::Connection observe(QObject *context, FieldSet fields,
                                    std::function<void(Field)> onChange);

signals:
    void changed(dorvali::AppModel::Field field);

public:
    // One row of the preference table (AppModelPersistence.cpp).
    struct Preference;

private:
    static const QList<Preference> &preferenceTable();

    template <typename T>
    bool assign(T &member, const T &value, Field field)
    {
        if (member == value)
            return false;
        member = value;
        emit changed(field);
        return true;
    }
    // A preference's assignment: the assignment rule, then the save every
    // preference's side effect begins with.
    template <typename T>
    void assignPreference(T &member, const T &value, Field field)
    {
        assign(member, value, field);
        saveSettings();
    }
    // The wearing rule: a hat that is not available becomes none.
    void enforceWearingRule();
    // The preference setters' side effects (named in PreferenceList.h).
    void noSideEffect() {}
    void applyEnabled();
    void tryKeyboard();
    void tryNoise();
    // New rules: the banks their keyboards need, then the quiet rules.
    void applyRules();
    void tellShowZub();
    void tellZubScale();
    void dropBubbleWhenSilenced();
    void tellZubWindowOptions();
    void applyCallRule();

    AppServices services_;

    // tracked; the preferences' values at launch come from the preference table
#define DORVALI_PREFERENCE_MEMBER(T, name, setter, key, fallback, ...) T name##_ = fallback;
    DORVALI_PREFERENCES(DORVALI_PREFERENCE_MEMBER, DORVALI_PREFERENCE_MEMBER)
#undef DORVALI_PREFERENCE_MEMBER
    QMap<QString, qint64> history_;
    QString countingDay_;
    bool hasPermission_ = false;
    qint64 tapsToday_ = 0;
    Mood mood_ = Mood::happy;
    int wpm_ = 0;
    qint64 tick_ = 0;
    float lastPan_ = 0.0f;
    qint64 totalTaps_ = 0;
    Records records_;
    QSet<Hat> ownedHats_;
    std::optional<Season> season_;
    std::optional<FocusSession> focus_;
    std::optional<QString> focusLabel_;
    std::optional<Bubble> bubble_;
    std::optional<QSizeF> look_;
    bool micInUse_ = false;
    std::optional<FrontApp> frontApp_;
    std::optional<QString> quietReason_;
    bool systemDark_ = false;
    qint64 loginTick_ = 0;
    ShowZubHook onShowZubChanged_;
    ZubScaleHook onZubScaleChanged_;
    WindowOptionsHook onZubWindowOptionsChanged_;

    // untracked
    std::optional<QRectF> zubFrame_;
    std::unique_ptr<SoundEngine> sound_;
    bool silent_ = false;
    MoodEngine moods_;
    QTimer *heartbeat_ = nullptr;
    int bubbleCounter_ = 0;
    std::optional<int> pendingRecord_;
    QHash<QString, double> lastSaid_; // monotonic seconds
    bool cursorNear_ = false;
    std::optional<QSizeF> cursorLook_;
    double volumeFactor_ = 1.0;
    bool muted_ = false;
    int lastMinute_ = -1;

    // live core
    std::unique_ptr<KeyMonitor> monitor_;
    std::unique_ptr<SystemEvents> system_;
    ShakeDetector shake_;
    bool pointerWatched_ = false;
    QList<BubbleExpiry> bubbleExpiries_;
    QTimer *bubbleTimer_ = nullptr;
};

// A set of model fields: what an observer wants to hear about.
class FieldSet {
public:
    using Field = AppModel::Field;

    constexpr FieldSet() = default;
    constexpr FieldSet(std::initializer_list<Field> fields)
    {
        for (Field f : fields)
            bits_ |= bit(f);
    }
    static constexpr FieldSet all()
    {
        FieldSet s;
        s.bits_ = ~quint64(0);
        return s;
    }
    // The stored preferences.
    static constexpr FieldSet preferences()
    {
#define DORVALI_PREFERENCE_IN_SET(T, name, ...) Field::name,
        return {DORVALI_PREFERENCES(DORVALI_PREFERENCE_IN_SET, DORVALI_PREFERENCE_IN_SET)};
#undef DORVALI_PREFERENCE_IN_SET
    }
    // What every key press moves.
    static constexpr FieldSet typing()
    {
        return {Field::tick, Field::lastPan, Field::tapsToday, Field::totalTaps, Field::records,
                Field::wpm};
    }

    constexpr bool contains(Field f) const { return (bits_ & bit(f)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr FieldSet operator|(FieldSet o) const { return fromBits(bits_ | o.bits_); }
    constexpr FieldSet operator-(FieldSet o) const { return fromBits(bits_ & ~o.bits_); }
    constexpr FieldSet &operator|=(FieldSet o) { bits_ |= o.bits_; return *this; }
    friend constexpr bool operator==(FieldSet, FieldSet) = default;

private:
    static constexpr quint64 bit(Field f) { return quint64(1) << int(f); }
    static constexpr FieldSet fromBits(quint64 bits)
    {
        FieldSet s;
        s.bits_ = bits;
        return s;
    }
    quint64 bits_ = 0;
};
static_assert(int(AppModel::Field::onZubWindowOptionsChanged) < 64,
              "FieldSet holds at most 64 fields");

} // namespace dorvali
