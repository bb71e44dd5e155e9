#pragma once
#include "platform/AudioDevice.h"
#include "platform/linux/ServerReadSchedule.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace dorvali {

// The output straight to a sound server that speaks the PulseAudio protocol
// (PulseAudio, PipeWire's pulse server), run by libpulse's threaded main loop.
// It keeps a queue of about 20 ms ahead of the server filled from the render
// callback. When a new sound comes (soundQueued()), it asks the server where
// it reads, and writes the queue again from the first frame the server will
// not have read by the time the write reaches it (ServerReadSchedule, from
// the server's own reads as measured), the new sound starting there, so a
// key is heard whole within about one server period instead of behind the
// queue. Where the reads are not known yet (a stream that has just started
// playing), the sound goes into the next write, behind the queue. A server
// that does not honour the rewrite gets plain filling with a smaller queue.
//
// Over the idle pause it keeps its stream, corked (unless told to give up
// the stream or to let go of everything): a corked stream wakes nobody and
// leaves the server's sink free to go idle, and the next key costs one trip
// to the server (the stale queue dropped, the waiting sounds written and the
// stream let go, all sent at once) instead of a new stream's set-up, whose
// answer the server sometimes keeps for several milliseconds.
//
class PulseAudioDevice final : public AudioDevice {
public:
    struct Options {
        int queueMs = 20;
        int plainQueueMs = 10; // when the server ignores the rewrite
        bool rewrite = true;
        bool corkWhenIdle = true;           // the stream stays, corked
        bool keepConnectionWhenIdle = true; // uncorked: gives up only the stream, else everything
        int connectTimeoutMs = 2000;
    };

    PulseAudioDevice();
    explicit PulseAudioDevice(Options options);
    ~PulseAudioDevice() override;
    PulseAudioDevice(const PulseAudioDevice &) = delete;
    PulseAudioDevice &operator=(const PulseAudioDevice &) = delete;

    // A plain render callback cannot render a span again: plain filling.
    bool open(RenderCallback callback, QString *error) override;
    bool open(AudioSource &source, QString *error) override;
    bool isOpen() const override { return loop_ != nullptr; }
    void start() override;
    QString startError() const override { return startError_; }
    void pause() override;
    bool isRunning() const override;
    bool isLost() const override { return isOpen() && lost_.load(std::memory_order_acquire); }
    void close() override;
    void soundQueued() override;
    bool staysOpenWhilePaused() const override
    {
        return options_.corkWhenIdle || options_.keepConnectionWhenIdle;
    }
    Health health() const override;

    // Whether the server took the last rewrite where it was asked to (false
    // once it was found not to: plain filling since).
    bool rewriting() const { return rewriteWorks_.load(std::memory_order_relaxed); }
    // Whether a sound server answers at all (a quick connect and disconnect).
    static bool serverAnswers(int timeoutMs);
    // Whether the last open that failed found no sound server at all (no
    // socket, or nothing listening on it), rather than one that took the
    // connection and then failed or kept us waiting.
    bool foundNoServer() const { return foundNoServer_; }

private:
    static void contextState(pa_context *c, void *self);
    static void streamState(pa_stream *s, void *self);
    static void writeRequested(pa_stream *s, size_t bytes, void *self);
    static void underflow(pa_stream *s, void *self);
    static void timingUpdated(pa_stream *s, int success, void *self);
    static void timingAfterFlush(pa_stream *s, int success, void *self);
    // Main-loop thread.
    void fill(size_t bytes, bool takeSounds);
    void rewriteFromReadPosition();
    // The server does not place our writes where asked: from now on plain
    // filling, with the smaller queue, the next fill taking the new sounds.
    void fillPlainly();
    bool writeFrames(int64_t frames, int seekMode, int64_t offset, bool takeSounds);

    bool connect(QString *error);
    // With the loop locked: a new stream to the default sink, corked or
    // playing from its first write (which then takes the waiting sounds).
    bool openStream(bool corked, QString *error);
    // With the loop locked.
    void dropStream();
    // With the loop locked: a corked stream plays again, its queue written
    // anew from the waiting sounds on.
    void uncorkWithWaitingSounds();
    // With the loop locked: waits for `done` or the connect timeout.
    bool waitUntil(const std::function<bool()> &done);
    void release();

    Options options_;
    AudioSource *source_ = nullptr;
    struct CallbackSource;
    std::unique_ptr<CallbackSource> callbackSource_;
    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    bool corked_ = true;
    // Main-loop thread: the mixer frame at stream byte index 0, and the
    // stream index our writes reached.
    int64_t baseFrame_ = 0;
    int64_t writeIndex_ = 0;
    int64_t checkIndex_ = -1; // where the server's write index must stand after a rewrite
    // After a flush, until the answer that places our writes on the
    // server's indices again.
    bool resyncing_ = false;
    bool takeNext_ = false;
    // Main-loop thread: the server's reads of the stream, as its requests show them.
    ServerReadSchedule reads_;
    // Main-loop thread: whether the server's timing answers say when the
    // frame it reads next plays (PulseAudio does, PipeWire says 0).
    bool lagTold_ = false;
    bool timedOut_ = false;
    QString startError_; // why the last start() left the output closed
    bool foundNoServer_ = false;
    std::atomic<bool> lost_{false};
    std::atomic<bool> rewriteWorks_{true};
    std::atomic<uint64_t> underruns_{0};
    std::atomic<uint64_t> lateBlocks_{0};
};

} // namespace dorvali
