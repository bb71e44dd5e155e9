#pragma once
#include "core/KeyKind.h"
#include "core/ThreadRole.h"
#include "core/sound/BankWorker.h"
#include "core/sound/Mixer.h"
#include "core/sound/OutputWorker.h"
#include "core/sound/Recipe.h"
#include "core/sound/SoundBuffer.h"
#include "platform/MainThreadNotice.h"
#include <QTimer>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
//
// Threads: every member runs on the main thread, and none of them waits for
// another thread on the way of a key. A key only looks a ready bank up and
// hands a buffer to the mixer (whose own contract covers the audio thread).
// Banks are rendered by one bank worker (prepareBank()) and handed back
// under a mutex; a MainThreadNotice tells the event loop, which takes them
// over. A key whose bank is not ready yet plays the fallback keyboard's.
// The output is opened, started, reopened when lost, paused and closed by an
// OutputWorker on its own thread, asked from the event loop (start(), the
// idle check), never inside play(); what came of a request returns the same
// way as a bank and is taken over on the main thread. A key only try-locks
// the device to tell a running output of its sound.
//
// A key that comes while the output is being opened puts its sound in the
// mixer like any other: it plays as soon as the output is up, which is a few
// milliseconds unless the sound server keeps us waiting (the output gives it
// 2 s to answer each step). If the output cannot be opened, the sounds that waited
// for it are dropped (counted, never played late), the failure is logged once
// per outage, and the next attempt waits 1 s, then 2, 4, … up to 30 s after
// each failure in a row: the keys of that wait are silent and try nothing.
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
    // `mixerClock` dates sounds for the mixer's bound on how long one may
    // wait to start (tests pass one they move by hand).
    SoundEngine(int voices, AudioDevice &device, Clock &clock, LogSink &log, Random &random,
                Mixer::Now mixerClock = &Mixer::steadyNow);
    ~SoundEngine();
    SoundEngine(const SoundEngine &) = delete;
    SoundEngine &operator=(const SoundEngine &) = delete;

    // What play() does with a recipe whose bank is not ready.
    enum class NotReady {
        playFallback, // keys: the fallback keyboard's sound, now
        playWhenReady // previews and event sounds: this sound, waiting for its bank
    };

    // Renders and keeps the recipe's bank here unless it is already there.
    void ensureBank(const Recipe &recipe);
    // Asks the bank worker for the recipe's bank unless it is there or asked
    // for: for every bank that can become current.
    void prepareBank(const Recipe &recipe);
    // Drops a recipe's bank, or withdraws its preparation (voices still
    // playing its buffers finish them).
    void removeBank(const Recipe &recipe);
    // The bank of a recipe if it is ready, or null.
    const Bank *bank(const Recipe &recipe) const;
    // Whether a bank has been asked for and not yet taken over.
    bool isPreparing(const Recipe &recipe) const { return preparing_.count(recipe) != 0; }
    int bankCount() const { return int(banks_.size()); }
    // Waits for the bank worker and takes over what it finished (tests,
    // benchmarks; never on the key path).
    void finishPreparations();
    // The keyboard whose bank plays for a key whose own bank is not ready.
    void setFallback(const Recipe &recipe);

    // Plays one sound. `code` picks the variation unless `random`; tonal
    // recipes step through the melody on `key`. `pan` is clamped to −1…+1.
    // Asks for the output to start when it is not running.
    void play(const Recipe &recipe, KeyKind kind, int code, bool random, float pan,
              NotReady notReady = NotReady::playFallback);
    // Asks the output thread to start the output unless it runs or a start
    // is under way; "Dorvali audio failed to start: <error>" is logged when
    // it cannot. play() leaves this to the event loop.
    void start();
    // Opens the output ahead of the first sound, paused, where a paused
    // output costs nothing (a corked stream of the sound server), so that
    // the first key only lets it play: a new connection and stream can take
    // longer than a sound may wait. Not started: nothing plays, nothing is
    // reported, and the idle check is not armed.
    void prepareOutput();
    // Whether play() asked for start() and the event loop has not run it yet.
    bool isStartPending() const { return startPending_; }
    // Waits for the output thread to finish what it was asked and takes over
    // what came of it (tests, benchmarks; never on the key path).
    void settleOutput();
    // Whether the output thread is working on a request.
    bool isOutputBusy() const;

    // Pause before the next try after `failures` failed opens in a row.
    static double retryDelay(int failures);
    // Monotonic time before which no open is tried (after a failure), or
    // −infinity.
    double retryAt() const { return retryAt_; }

    // Audio health since the engine was made: blocks the mixer rendered,
    // late blocks and underruns of the output, sounds dropped (the mixer's
    // ring full, or the output did not open).
    struct Health {
        uint64_t blocks = 0;
        uint64_t lateBlocks = 0;
        uint64_t underruns = 0;
        uint64_t droppedSounds = 0;
    };
    Health health() const;

    // Output volume as assigned (0.8 at creation); the mixer gets it clamped
    // to 0…1 (non-finite: 0).
    void setVolume(double volume);
    float volume() const { return volume_; }

    // Inspection. Running: started, and the output says so (false while the
    // output thread is working on it).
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
    // The output as the main thread knows it.
    enum class Output {
        stopped,  // not opened yet, or paused or closed by the idle check
        starting, // a start is asked of the output thread
        running,  // it reported the output started
        failed    // it reported a failed open: see retryAt_
    };
    void scheduleIdleCheck(double seconds);
    // Main thread: takes over what the output thread reported.
    void takeOutputReports();
    // Main thread, after a sound went into the mixer.
    void tellOutput();
    bool waitingToRetry() const;
    static Bank buildBank(const Recipe &recipe);
    // A bank the worker rendered for `ticket`, waiting for the main thread.
    struct Finished {
        Recipe recipe;
        uint64_t ticket;
        Bank bank;
    };
    // Main thread: takes over what the worker finished.
    void takeFinished();
    void requestStart();
    void logEpisode();

    AudioDevice &device_;
    Clock &clock_;
    LogSink &log_;
    Random &random_;
    // Shared with the output thread, which may outlive the engine inside a
    // device call that never returns.
    std::shared_ptr<Mixer> mixer_;
    std::vector<VoiceState> voices_;
    int nextVoice_ = 0;
    std::unordered_map<Recipe, Bank> banks_;
    // Recipes asked of the worker → the ticket of the newest request.
    std::unordered_map<Recipe, uint64_t> preparing_;
    uint64_t tickets_ = 0;
    Recipe fallback_;
    bool startPending_ = false;
    Output output_ = Output::stopped;
    int failures_ = 0; // failed opens in a row
    double retryAt_ = -std::numeric_limits<double>::infinity();
    uint64_t droppedSounds_ = 0;
    Health episodeStart_;
    bool episodeOpen_ = false;
    ThreadRole owner_;
    std::mutex finishedMutex_;
    std::vector<Finished> finished_; // guarded by finishedMutex_
    int64_t melodyIndex_ = 0; // wide enough never to wrap
    double lastSound_ = -std::numeric_limits<double>::infinity();
    QTimer idleTimer_;
    double idleDelay_ = -1;
    float volume_ = 0.8f;
    bool outageLogged_ = false; // the output failed to start and has not worked since
    // The threads go first, before what their work reaches; the notices
    // before them are told of nothing once the threads are gone.
    MainThreadNotice banksNotice_;
    MainThreadNotice outputNotice_;
    std::unique_ptr<OutputWorker> outputWorker_;
    std::unique_ptr<BankWorker> worker_;
};

} // namespace dorvali
