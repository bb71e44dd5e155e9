#pragma once
#include "core/KeyKind.h"
#include "core/sound/Mixer.h"
#include "core/sound/Recipe.h"
#include "core/sound/SoundBuffer.h"
#include <QTimer>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

namespace dorvali {

class AudioDevice;
class Clock;
class LogSink;
class Random;

// Plays recipes for kinds of keys with no synthesis on the key path: banks of
// pre-rendered buffers per recipe, a fixed pool of voices in round-robin
// order with a pan each, a 26-step melody for tonal recipes, a lazy start of
// the output on the first sound and a pause after 20 s of silence.
// Lives on the main thread. prepareBank() renders on a thread of its own;
// the finished bank is taken over on the main thread as soon as the event
// loop learns that it is done, and a request for it before then waits for
// what remains.
class SoundEngine {
public:
    // Rendered sounds of one recipe. Ordinary recipes fill `variations`
    // (8 buffers per kind, seeds 1, 8, …, 50); tonal recipes fill `notes`
    // (rendered as `key`) and `lowNotes` (as delete, an octave lower).
    struct Bank {
        std::map<KeyKind, std::vector<SoundBuffer>> variations;
        std::map<int, SoundBuffer> notes;
        std::map<int, SoundBuffer> lowNotes;
    };

    // What one voice was last told (for inspection).
    struct VoiceState {
        SoundBuffer buffer;  // the buffer last scheduled, none at first
        float pan = 0;       // −1…+1
        bool playing = false;
        int scheduled = 0;   // how many buffers were scheduled on it
    };

    static constexpr std::array<int, 26> melody = {4, 2, 0, 2, 4, 4, 4, 2, 2, 2, 4, 7, 7,
                                                   4, 2, 0, 2, 4, 4, 4, 4, 2, 2, 4, 2, 0};
    static constexpr double idleSeconds = 20.0;

    // `voices` must be at least 1 (the program passes 16). The output is not
    // opened until the first sound.
    SoundEngine(int voices, AudioDevice &device, Clock &clock, LogSink &log, Random &random);
    ~SoundEngine();
    SoundEngine(const SoundEngine &) = delete;
    SoundEngine &operator=(const SoundEngine &) = delete;

    // Renders and keeps the recipe's bank unless it is already there (or
    // waits for the rest of its preparation).
    void ensureBank(const Recipe &recipe);
    // Starts rendering the recipe's bank off the main thread unless it is
    // there or under way: for the keyboard and noise that just became current.
    void prepareBank(const Recipe &recipe);
    // Drops a recipe's bank, or its preparation (voices still playing its
    // buffers finish them).
    void removeBank(const Recipe &recipe);
    // The bank of a recipe (waiting for it while it is being prepared), or null.
    const Bank *bank(const Recipe &recipe) const;
    // Whether a bank is being prepared and not yet taken over.
    bool isPreparing(const Recipe &recipe) const { return preparing_.count(recipe) != 0; }
    int bankCount() const { return int(banks_.size()); }

    // Plays one sound. `code` picks the variation unless `random`; tonal
    // recipes step through the melody on `key`. `pan` is clamped to −1…+1.
    void play(const Recipe &recipe, KeyKind kind, int code, bool random, float pan);
    // Starts the output unless it is running; logs
    // "Dorvali audio failed to start: <error>" when it cannot.
    void start();

    // Output volume as assigned (0.8 at creation); the mixer gets it clamped
    // to 0…1 (non-finite: 0).
    void setVolume(double volume);
    float volume() const { return volume_; }

    // Inspection.
    bool isRunning() const;
    int voiceCount() const { return int(voices_.size()); }
    int nextVoice() const { return nextVoice_; }
    int64_t melodyIndex() const { return melodyIndex_; }
    const VoiceState &voice(int index) const { return voices_.at(size_t(index)); }
    // Monotonic time of the last play, −infinity before the first.
    double lastSound() const { return lastSound_; }
    // Seconds until the pending idle check, or a negative value when none is armed.
    double idleCheckDelay() const { return idleDelay_; }
    // Runs the idle check now (the idle timer calls this).
    void runIdleCheck();
    Mixer &mixer() { return *mixer_; }

private:
    // A bank rendered on its own thread; `bank` is complete once the thread ends.
    struct Preparation {
        Bank bank;
        uint64_t number = 0; // tells a later preparation of the recipe apart
        std::thread thread;
    };

    void scheduleIdleCheck(double seconds);
    static Bank buildBank(const Recipe &recipe);
    // Takes over a prepared bank, waiting for the rest of its rendering.
    void finishPreparation(const Recipe &recipe) const;

    AudioDevice &device_;
    Clock &clock_;
    LogSink &log_;
    Random &random_;
    std::unique_ptr<Mixer> mixer_;
    std::vector<VoiceState> voices_;
    int nextVoice_ = 0;
    // Filled from preparations on demand, also by const inspection.
    mutable std::unordered_map<Recipe, Bank> banks_;
    mutable std::unordered_map<Recipe, std::unique_ptr<Preparation>> preparing_;
    uint64_t preparations_ = 0;
    int64_t melodyIndex_ = 0; // wide enough never to wrap
    double lastSound_ = -std::numeric_limits<double>::infinity();
    QTimer idleTimer_;
    double idleDelay_ = -1;
    float volume_ = 0.8f;
    bool running_ = false;
    bool outageLogged_ = false; // the output failed to start and has not worked since
};

} // namespace dorvali
