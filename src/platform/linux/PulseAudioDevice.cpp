#include "platform/linux/PulseAudioDevice.h"
#include <algorithm>
#include <cstring>
#include <optional>
#include <pulse/pulseaudio.h>

namespace dorvali {

namespace {

constexpr int64_t frameBytes = int64_t(sizeof(float)) * AudioDevice::channels;

uint32_t msToBytes(int ms)
{
    return uint32_t(int64_t(AudioDevice::sampleRate) * ms / 1000 * frameBytes);
}

// The clock the server stamps its timing answers with.
int64_t wallMicroseconds()
{
    timeval now;
    return int64_t(pa_timeval_load(pa_gettimeofday(&now)));
}

void unrefOperation(pa_operation *op)
{
    if (op)
        pa_operation_unref(op);
}

} // namespace

// A plain render callback as a source that cannot go back.
struct PulseAudioDevice::CallbackSource final : AudioSource {
    RenderCallback callback;
    int64_t at = 0;
    void render(float *out, int frames, bool) override
    {
        callback(out, frames);
        at += frames;
    }
    int64_t frame() const override { return at; }
    int64_t rewind(int64_t) override { return at; }
    bool hasNewSounds() const override { return false; }
};

PulseAudioDevice::PulseAudioDevice() : PulseAudioDevice(Options{}) {}

PulseAudioDevice::PulseAudioDevice(Options options) : options_(options) {}

PulseAudioDevice::~PulseAudioDevice() { close(); }

bool PulseAudioDevice::serverAnswers(int timeoutMs)
{
    PulseAudioDevice probe;
    probe.options_.connectTimeoutMs = timeoutMs;
    QString error;
    const bool ok = probe.connect(&error);
    probe.release();
    return ok;
}

bool PulseAudioDevice::open(RenderCallback callback, QString *error)
{
    if (isOpen())
        return true;
    callbackSource_ = std::make_unique<CallbackSource>();
    callbackSource_->callback = std::move(callback);
    return open(*callbackSource_, error);
}

bool PulseAudioDevice::connect(QString *error)
{
    foundNoServer_ = false;
    const auto fail = [&](const char *what) {
        const int code = context_ ? pa_context_errno(context_) : PA_ERR_INTERNAL;
        // libpulse says "connection refused" for every server it could not
        // reach: no socket, nothing listening, none configured.
        foundNoServer_ = !timedOut_ && (code == PA_ERR_CONNECTIONREFUSED || code == PA_ERR_INVALIDSERVER);
        if (error) {
            *error = QString::fromUtf8(what) + QStringLiteral(": ")
                     + (timedOut_ ? QStringLiteral("the sound server did not answer")
                                  : QString::fromUtf8(pa_strerror(code)));
        }
        return false;
    };
    timedOut_ = false;
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return fail("no main loop");
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Dorvali");
    if (!context_)
        return fail("no context");
    pa_context_set_state_callback(context_, &PulseAudioDevice::contextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return fail("cannot connect to the sound server");
    if (pa_threaded_mainloop_start(loop_) < 0)
        return fail("no main loop thread");
    pa_threaded_mainloop_lock(loop_);
    waitUntil([this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))
                              || pa_context_get_state(context_) == PA_CONTEXT_READY; });
    const pa_context_state_t state = pa_context_get_state(context_);
    pa_threaded_mainloop_unlock(loop_);
    if (state != PA_CONTEXT_READY)
        return fail("cannot connect to the sound server");
    return true;
}

bool PulseAudioDevice::waitUntil(const std::function<bool()> &done)
{
    // The state callbacks signal each change; a server that never answers is
    // given up after the timeout, which signals too.
    timedOut_ = false;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop_);
    timeval at;
    pa_timeval_add(pa_gettimeofday(&at), pa_usec_t(options_.connectTimeoutMs) * PA_USEC_PER_MSEC);
    pa_time_event *timer = api->time_new(
        api, &at,
        [](pa_mainloop_api *, pa_time_event *, const timeval *, void *self) {
            auto *me = static_cast<PulseAudioDevice *>(self);
            me->timedOut_ = true;
            pa_threaded_mainloop_signal(me->loop_, 0);
        },
        this);
    bool ok;
    while (!(ok = done()) && !timedOut_)
        pa_threaded_mainloop_wait(loop_);
    api->time_free(timer);
    return ok;
}

bool PulseAudioDevice::open(AudioSource &source, QString *error)
{
    if (isOpen())
        return true;
    lost_ = false;
    if (!connect(error)) {
        release();
        return false;
    }
    source_ = &source;
    rewriteWorks_.store(options_.rewrite && &source != callbackSource_.get(), std::memory_order_relaxed);

    pa_threaded_mainloop_lock(loop_);
    const bool ok = openStream(true, error);
    pa_threaded_mainloop_unlock(loop_);
    if (!ok) {
        release();
        return false;
    }
    return true;
}

bool PulseAudioDevice::openStream(bool corked, QString *error)
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, uint32_t(sampleRate), uint8_t(channels)};
    stream_ = pa_stream_new(context_, "Key sounds", &spec, nullptr);
    bool ok = stream_ != nullptr;
    if (ok) {
        pa_stream_set_state_callback(stream_, &PulseAudioDevice::streamState, this);
        pa_stream_set_write_callback(stream_, &PulseAudioDevice::writeRequested, this);
        pa_stream_set_underflow_callback(stream_, &PulseAudioDevice::underflow, this);
        const bool rewriting = rewriteWorks_.load(std::memory_order_relaxed);
        const uint32_t queue = msToBytes(rewriting ? options_.queueMs : options_.plainQueueMs);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = queue;
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        // Nothing the last stream held plays on (with the loop locked no
        // render runs meanwhile).
        source_->restart();
        baseFrame_ = source_->frame();
        writeIndex_ = 0;
        checkIndex_ = -1;
        resyncing_ = false;
        reads_.restart();
        // A stream that plays at once has no queue to write a sound into
        // again: its first write starts with the sounds that wait.
        takeNext_ = !corked;
        corked_ = corked;
        ok = pa_stream_connect_playback(
                 stream_, nullptr, &attr,
                 pa_stream_flags_t((corked ? PA_STREAM_START_CORKED : 0) | PA_STREAM_NOT_MONOTONIC),
                 nullptr, nullptr)
             == 0;
        ok = ok && waitUntil([this] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; })
             && pa_stream_get_state(stream_) == PA_STREAM_READY;
        // Whether the server says when the frame it reads next plays, before
        // the first sound is placed (see uncorkWithWaitingSounds()).
        if (ok && corked) {
            lagTold_ = false;
            if (pa_operation *op = pa_stream_update_timing_info(
                    stream_,
                    [](pa_stream *s, int success, void *self) {
                        auto *me = static_cast<PulseAudioDevice *>(self);
                        const pa_timing_info *ti = success ? pa_stream_get_timing_info(s) : nullptr;
                        me->lagTold_ = ti && ti->sink_usec > 0;
                        pa_threaded_mainloop_signal(me->loop_, 0);
                    },
                    this)) {
                waitUntil([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
                pa_operation_cancel(op);
                pa_operation_unref(op);
            }
        }
    }
    if (!ok) {
        if (error)
            *error = QStringLiteral("cannot open a sound stream: ")
                     + (timedOut_ ? QStringLiteral("the sound server did not answer")
                                  : QString::fromUtf8(pa_strerror(pa_context_errno(context_))));
        dropStream();
    }
    return ok;
}

void PulseAudioDevice::dropStream()
{
    if (stream_) {
        // No callback of ours runs for it any more, so its end is not taken
        // for a lost server.
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    corked_ = true;
    takeNext_ = false;
    resyncing_ = false;
}

void PulseAudioDevice::start()
{
    startError_.clear();
    if (!isOpen() || lost_.load(std::memory_order_acquire))
        return;
    pa_threaded_mainloop_lock(loop_);
    bool ok = true;
    if (!stream_) {
        // Paused with the connection kept: a new stream, playing at once.
        ok = openStream(false, nullptr);
    } else if (corked_) {
        uncorkWithWaitingSounds();
    }
    pa_threaded_mainloop_unlock(loop_);
    if (ok)
        return;
    // The server went away during the pause and the connection has not
    // heard of it yet: connect anew, as the first key did.
    AudioSource *source = source_;
    release();
    if (open(*source, &startError_))
        start();
    // Else closed, and startError() says why.
}

void PulseAudioDevice::uncorkWithWaitingSounds()
{
    // What the stream held when it was corked is stale: dropped, and the
    // queue written anew before the stream plays again. All three go out
    // together and the server takes them in order. Where the flush left the
    // server's indices is learnt from the answer to the timing question that
    // follows them; until then writes count from the flush, and answers to
    // questions asked before it are stale.
    //
    // Where the waiting sounds go depends on the server. One that says when
    // the frame it reads next plays (PulseAudio) pulls a stream that plays
    // again into what its sink has mixed already, rewinding the sink, and a
    // sound at the head of the queue loses whatever part of it the sink had
    // passed on meanwhile: the sounds are placed by that answer, as for a
    // playing stream. Another (PipeWire) reads a stream that plays again
    // from the head of its queue at its next cycle, so the sounds start
    // there, which costs no trip to the server.
    corked_ = false;
    reads_.restart();
    unrefOperation(pa_stream_flush(stream_, nullptr, nullptr));
    source_->restart();
    baseFrame_ = source_->frame();
    writeIndex_ = 0;
    checkIndex_ = -1;
    takeNext_ = false;
    const bool rewriting = rewriteWorks_.load(std::memory_order_relaxed);
    const int64_t frames = int64_t(msToBytes(rewriting ? options_.queueMs : options_.plainQueueMs)) / frameBytes;
    if (writeFrames(frames, PA_SEEK_RELATIVE, 0, !rewriting || !lagTold_))
        writeIndex_ += frames * frameBytes;
    else
        takeNext_ = true;
    unrefOperation(pa_stream_cork(stream_, 0, nullptr, nullptr));
    resyncing_ = true;
    unrefOperation(pa_stream_update_timing_info(stream_, &PulseAudioDevice::timingAfterFlush, this));
}

void PulseAudioDevice::pause()
{
    if (!isOpen() || !stream_)
        return;
    pa_threaded_mainloop_lock(loop_);
    if (!options_.corkWhenIdle && options_.keepConnectionWhenIdle) {
        dropStream();
    } else if (!corked_) {
        corked_ = true;
        unrefOperation(pa_stream_cork(stream_, 1, nullptr, nullptr));
    }
    pa_threaded_mainloop_unlock(loop_);
}

bool PulseAudioDevice::isRunning() const
{
    if (!isOpen() || !stream_ || lost_.load(std::memory_order_acquire))
        return false;
    pa_threaded_mainloop_lock(loop_);
    const bool running = !corked_;
    pa_threaded_mainloop_unlock(loop_);
    return running;
}

void PulseAudioDevice::close()
{
    release();
    callbackSource_.reset();
}

void PulseAudioDevice::release()
{
    if (loop_)
        pa_threaded_mainloop_stop(loop_); // no callback runs after this
    dropStream();
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    if (loop_) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
    source_ = nullptr;
    corked_ = true;
}

void PulseAudioDevice::soundQueued()
{
    if (!isOpen() || !stream_ || lost_.load(std::memory_order_acquire))
        return;
    pa_threaded_mainloop_lock(loop_);
    // A corked stream takes the waiting sounds when start() lets it play.
    if (!corked_) {
        if (rewriteWorks_.load(std::memory_order_relaxed))
            unrefOperation(pa_stream_update_timing_info(stream_, &PulseAudioDevice::timingUpdated, this));
        else
            takeNext_ = true;
    }
    pa_threaded_mainloop_unlock(loop_);
}

AudioDevice::Health PulseAudioDevice::health() const
{
    return {lateBlocks_.load(std::memory_order_relaxed), underruns_.load(std::memory_order_relaxed)};
}

void PulseAudioDevice::contextState(pa_context *c, void *self)
{
    auto *me = static_cast<PulseAudioDevice *>(self);
    const pa_context_state_t state = pa_context_get_state(c);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
        me->lost_.store(true, std::memory_order_release);
    pa_threaded_mainloop_signal(me->loop_, 0);
}

void PulseAudioDevice::streamState(pa_stream *s, void *self)
{
    auto *me = static_cast<PulseAudioDevice *>(self);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        me->lost_.store(true, std::memory_order_release);
    pa_threaded_mainloop_signal(me->loop_, 0);
}

void PulseAudioDevice::underflow(pa_stream *, void *self)
{
    static_cast<PulseAudioDevice *>(self)->underruns_.fetch_add(1, std::memory_order_relaxed);
}

void PulseAudioDevice::writeRequested(pa_stream *, size_t bytes, void *self)
{
    auto *me = static_cast<PulseAudioDevice *>(self);
    // The server asks for more right after it read: its reads' pace and phase.
    if (!me->corked_)
        me->reads_.requested(wallMicroseconds(), int64_t(bytes) / frameBytes);
    // With the rewrite working, new sounds wait for it: taken here they would
    // start behind the whole queue.
    // Nor does a corked stream take them: its queue is dropped when it plays again.
    const bool take = !me->corked_ && (!me->rewriteWorks_.load(std::memory_order_relaxed) || me->takeNext_);
    me->takeNext_ = false;
    me->fill(bytes, take);
}

void PulseAudioDevice::fill(size_t bytes, bool takeSounds)
{
    const int64_t frames = int64_t(bytes) / frameBytes;
    if (frames > 0 && writeFrames(frames, PA_SEEK_RELATIVE, 0, takeSounds))
        writeIndex_ += frames * frameBytes;
}

bool PulseAudioDevice::writeFrames(int64_t frames, int seekMode, int64_t offset, bool takeSounds)
{
    // Written in the pieces the server's memory pool hands out; only the
    // first one seeks.
    int64_t left = frames;
    bool first = true;
    while (left > 0) {
        void *data = nullptr;
        size_t size = size_t(left * frameBytes);
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data)
            return false;
        const int64_t n = std::min<int64_t>(left, int64_t(size) / frameBytes);
        if (n <= 0) {
            pa_stream_cancel_write(stream_);
            return false;
        }
        source_->render(static_cast<float *>(data), int(n), takeSounds);
        if (pa_stream_write(stream_, data, size_t(n * frameBytes), nullptr, first ? offset : 0,
                            first ? pa_seek_mode_t(seekMode) : PA_SEEK_RELATIVE)
            < 0)
            return false;
        first = false;
        left -= n;
    }
    return true;
}

void PulseAudioDevice::timingUpdated(pa_stream *s, int success, void *self)
{
    auto *me = static_cast<PulseAudioDevice *>(self);
    // The answer for a stream given up since, or from before a flush; or the
    // stream is corked, and its queue is written anew when it plays again.
    if (s != me->stream_ || me->resyncing_ || me->corked_)
        return;
    const pa_timing_info *ti = success ? pa_stream_get_timing_info(s) : nullptr;
    if (!ti || ti->read_index_corrupt || ti->write_index_corrupt) {
        me->takeNext_ = true; // the next fill takes the sound, behind the queue
        return;
    }
    me->lagTold_ = ti->sink_usec > 0;
    // A server that appended the last rewrite instead of placing it ends up
    // ahead of where our writes reached: it does not honour the rewrite.
    if (me->checkIndex_ >= 0 && ti->write_index > me->writeIndex_) {
        me->fillPlainly();
        return;
    }
    me->checkIndex_ = -1;
    me->rewriteFromReadPosition();
    me->checkIndex_ = me->writeIndex_;
    (void)ti;
}

void PulseAudioDevice::timingAfterFlush(pa_stream *s, int success, void *self)
{
    auto *me = static_cast<PulseAudioDevice *>(self);
    if (s != me->stream_)
        return;
    me->resyncing_ = false;
    const pa_timing_info *ti = success ? pa_stream_get_timing_info(s) : nullptr;
    if (!ti || ti->read_index_corrupt || ti->write_index_corrupt) {
        // Our writes cannot be placed on the server's indices: a rewrite
        // would land anywhere.
        if (me->rewriteWorks_.load(std::memory_order_relaxed))
            me->fillPlainly();
        return;
    }
    me->lagTold_ = ti->sink_usec > 0;
    // The answer counts our writes up to now (the library adds those made
    // after the question), so it is where our writes stand on the server.
    const int64_t shift = int64_t(ti->write_index) - me->writeIndex_;
    me->writeIndex_ += shift;
    me->baseFrame_ -= shift / frameBytes;
    // Corked again since (the idle pause came first): the sounds that wait
    // are taken when it plays again, at that start's volume, not written
    // into a queue that is then dropped.
    if (me->rewriteWorks_.load(std::memory_order_relaxed) && !me->corked_)
        me->rewriteFromReadPosition();
}

void PulseAudioDevice::fillPlainly()
{
    rewriteWorks_.store(false, std::memory_order_relaxed);
    pa_buffer_attr attr = *pa_stream_get_buffer_attr(stream_);
    attr.tlength = msToBytes(options_.plainQueueMs);
    unrefOperation(pa_stream_set_buffer_attr(stream_, &attr, nullptr, nullptr));
    takeNext_ = true;
}

void PulseAudioDevice::rewriteFromReadPosition()
{
    if (!source_->hasNewSounds())
        return;
    const pa_timing_info *ti = pa_stream_get_timing_info(stream_);
    const int64_t readIndex = ti->read_index - ti->read_index % frameBytes;
    if (readIndex >= writeIndex_) {
        // The queue ran dry: what comes next plays at once anyway.
        lateBlocks_.fetch_add(1, std::memory_order_relaxed);
        takeNext_ = true;
        const size_t writable = pa_stream_writable_size(stream_);
        if (writable != size_t(-1) && writable >= size_t(frameBytes)) {
            takeNext_ = false;
            fill(writable, true);
        }
        return;
    }
    // The first frame the server will not have read when the write reaches
    // it: a sound placed before it would lose its start (the server drops
    // what it has read meanwhile). Where the server's reads are not known
    // yet, the sound goes into the next write, behind the queue.
    const std::optional<int64_t> safe = reads_.safeStart(
        {readIndex / frameBytes, int64_t(pa_timeval_load(&ti->timestamp)), int64_t(ti->sink_usec),
         int64_t(ti->transport_usec)},
        wallMicroseconds());
    if (!safe) {
        takeNext_ = true;
        return;
    }
    // Back to that frame (or as near after it as the source can render
    // exactly), then the rest of the queue again, the new sound in it.
    const int64_t end = baseFrame_ + writeIndex_ / frameBytes;
    const int64_t wanted = baseFrame_ + *safe;
    if (wanted >= end) {
        // The queue ends before it: the next write, which comes right after
        // the server's next read, starts with the sound.
        takeNext_ = true;
        return;
    }
    const int64_t from = source_->rewind(wanted);
    if (from >= end) {
        takeNext_ = true;
        return;
    }
    const int64_t at = (from - baseFrame_) * frameBytes;
    // A seek back from where our writes reached (so that the client's count
    // of requested bytes stays with the server's); the rest lines up sample
    // for sample with what was written before.
    if (!writeFrames(end - from, PA_SEEK_RELATIVE, at - writeIndex_, true))
        takeNext_ = true;
}

} // namespace dorvali
