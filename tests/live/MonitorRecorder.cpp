#include "MonitorRecorder.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>

namespace dorvali::test {

namespace {

constexpr size_t frameBytes = 2 * sizeof(float);
// Reports on either side of a frame that date it: some 80 ms of them, over
// which the sink's clock drifts by a few microseconds at most.
constexpr size_t nearReports = 32;
constexpr pa_usec_t askEvery = 1000; // µs

double seconds(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Waits, with the loop locked, until `state` says ready (1) or failed (-1),
// for at most five seconds.
bool settle(pa_threaded_mainloop *loop, const std::function<int()> &state)
{
    const double giveUp = MonitorRecorder::now() + 5.0;
    int s;
    while ((s = state()) == 0 && MonitorRecorder::now() < giveUp) {
        pa_threaded_mainloop_unlock(loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pa_threaded_mainloop_lock(loop);
    }
    return s == 1;
}

} // namespace

MonitorRecorder::MonitorRecorder() = default;

MonitorRecorder::~MonitorRecorder() { stop(); }

double MonitorRecorder::now() { return seconds(CLOCK_MONOTONIC); }

bool MonitorRecorder::start(const QString &device)
{
    if (running())
        return true;
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return false;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop_);
    context_ = pa_context_new(api, "Dorvali test recorder");
    if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || pa_threaded_mainloop_start(loop_) < 0) {
        stop();
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    bool ok = settle(loop_, [this] {
        const pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY ? 1 : PA_CONTEXT_IS_GOOD(s) ? 0 : -1;
    });
    if (ok) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(rate), 2};
        stream_ = pa_stream_new(context_, "Monitor recording", &spec, nullptr);
        ok = stream_ != nullptr;
    }
    if (ok) {
        pa_stream_set_read_callback(stream_, &MonitorRecorder::readable, this);
        // Chunks of 5 ms, as a low-latency client asks: the null sink runs at
        // the shortest latency its clients want.
        pa_buffer_attr attr;
        std::memset(&attr, 0xff, sizeof attr);
        attr.fragsize = uint32_t(rate / 200 * frameBytes);
        const QByteArray name = device.toUtf8();
        ok = pa_stream_connect_record(stream_, name.constData(), &attr, PA_STREAM_ADJUST_LATENCY) == 0
             && settle(loop_, [this] {
                    const pa_stream_state_t s = pa_stream_get_state(stream_);
                    return s == PA_STREAM_READY ? 1 : PA_STREAM_IS_GOOD(s) ? 0 : -1;
                });
    }
    if (ok)
        timer_ = pa_context_rttime_new(context_, pa_rtclock_now(), &MonitorRecorder::tick, this);
    pa_threaded_mainloop_unlock(loop_);
    if (!ok || !timer_) {
        stop();
        return false;
    }
    return true;
}

void MonitorRecorder::stop()
{
    if (loop_)
        pa_threaded_mainloop_stop(loop_); // no callback runs after this
    if (timer_) {
        pa_threaded_mainloop_get_api(loop_)->time_free(timer_);
        timer_ = nullptr;
    }
    if (stream_) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    if (loop_) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
    asking_ = false;
}

void MonitorRecorder::readable(pa_stream *s, size_t, void *self)
{
    auto *me = static_cast<MonitorRecorder *>(self);
    const void *data = nullptr;
    size_t bytes = 0;
    while (pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
        {
            std::lock_guard lock(me->mutex_);
            if (!data) {
                // A hole in the server's queue: nothing was recorded there,
                // but it keeps its place in the count of frames.
                me->peaks_.insert(me->peaks_.end(), bytes / frameBytes, 0.0f);
            } else {
                const char *bytesIn = static_cast<const char *>(data);
                me->carry_.insert(me->carry_.end(), bytesIn, bytesIn + bytes);
                const size_t frames = me->carry_.size() / frameBytes;
                for (size_t i = 0; i < frames; ++i) {
                    float lr[2];
                    std::memcpy(lr, me->carry_.data() + i * frameBytes, frameBytes);
                    me->peaks_.push_back(std::max(std::abs(lr[0]), std::abs(lr[1])));
                }
                me->carry_.erase(me->carry_.begin(), me->carry_.begin() + long(frames * frameBytes));
            }
        }
        pa_stream_drop(s);
    }
}

void MonitorRecorder::tick(pa_mainloop_api *, pa_time_event *e, const timeval *, void *self)
{
    auto *me = static_cast<MonitorRecorder *>(self);
    // One question at a time: on a busy machine the answers come late, and
    // more questions would only queue behind them.
    if (!me->asking_) {
        if (pa_operation *op = pa_stream_update_timing_info(me->stream_, &MonitorRecorder::answered, me)) {
            me->asking_ = true;
            pa_operation_unref(op);
        }
    }
    pa_context_rttime_restart(me->context_, e, pa_rtclock_now() + askEvery);
}

void MonitorRecorder::answered(pa_stream *s, int success, void *self)
{
    auto *me = static_cast<MonitorRecorder *>(self);
    me->asking_ = false;
    const pa_timing_info *ti = success ? pa_stream_get_timing_info(s) : nullptr;
    if (!ti || ti->write_index_corrupt)
        return;
    // The report's moment is on the server's wall clock; ours and the
    // monotonic clock are read together to carry it over.
    const double wallToMonotonic = seconds(CLOCK_REALTIME) - now();
    Report r;
    r.at = double(ti->timestamp.tv_sec) + double(ti->timestamp.tv_usec) * 1e-6 - wallToMonotonic;
    // The record queue's write index counts what the monitor handed over; the
    // source latency adds what is on its way to the queue (a monitor has no
    // latency of its own). The sink latency is what the sink has mixed and
    // not yet played: for a monitor the server reports the monitored sink's.
    r.released = double(ti->write_index) / double(frameBytes) + double(ti->source_usec) * rate / 1e6;
    r.lag = double(ti->sink_usec) / 1e6;
    std::lock_guard lock(me->mutex_);
    me->reports_.push_back(r);
}

MonitorRecorder::Onset MonitorRecorder::dated(qint64 frame) const
{
    Onset o;
    o.frame = frame;
    if (reports_.empty())
        return o;
    // The first report that counts the frame as passed on.
    const auto counting = std::partition_point(reports_.begin(), reports_.end(),
                                               [&](const Report &r) { return r.released <= double(frame); });
    const size_t i = size_t(counting - reports_.begin());
    if (i < reports_.size()) {
        o.passedBy = reports_[i].at;
        if (i > 0)
            o.passedAfter = reports_[i - 1].at;
    }
    // Each report places the sink's clock: the frame the monitor would pass
    // on next plays when the sink's latency has passed. Some place it late
    // (answered a while after the sink was asked, or taken while the sink
    // still held back part of what it mixed, to pass on at its next turn),
    // a few early (taken between a rewind of the sink and its mixing again).
    // The rest agree to microseconds: the middle of the densest half of the
    // nearby reports is the clock.
    const size_t to = std::min(reports_.size(), std::max(i, nearReports) + nearReports);
    const size_t from = to > 2 * nearReports ? to - 2 * nearReports : 0;
    std::vector<double> starts;
    starts.reserve(to - from);
    for (size_t j = from; j < to; ++j)
        starts.push_back(reports_[j].at + reports_[j].lag - reports_[j].released / rate);
    std::sort(starts.begin(), starts.end());
    const size_t half = starts.size() / 2;
    size_t densest = 0;
    for (size_t k = 1; k + half < starts.size(); ++k) {
        if (starts[k + half] - starts[k] < starts[densest + half] - starts[densest])
            densest = k;
    }
    const double width = starts[densest + half] - starts[densest];
    o.heard = starts[densest] + width / 2 + double(frame) / rate;
    o.heardSpread = width / 2;
    return o;
}

double MonitorRecorder::heardTime(qint64 frame) const { return dated(frame).heard; }

std::vector<MonitorRecorder::Onset> MonitorRecorder::onsets(float threshold, double quietGap) const
{
    std::lock_guard lock(mutex_);
    std::vector<Onset> out;
    const qint64 gapFrames = qint64(quietGap * rate);
    qint64 quiet = gapFrames; // the recording starts in silence
    for (qint64 i = 0; i < qint64(peaks_.size()); ++i) {
        if (peaks_[size_t(i)] > threshold) {
            if (quiet >= gapFrames)
                out.push_back(dated(i));
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return out;
}

double MonitorRecorder::lastSoundTime(float threshold) const
{
    std::lock_guard lock(mutex_);
    for (qint64 i = qint64(peaks_.size()) - 1; i >= 0; --i) {
        if (peaks_[size_t(i)] > threshold)
            return heardTime(i);
    }
    return -1.0;
}

double MonitorRecorder::latestTime() const
{
    std::lock_guard lock(mutex_);
    return peaks_.empty() ? -1.0 : heardTime(qint64(peaks_.size()) - 1);
}

MonitorRecorder::Latency MonitorRecorder::sinkLatency(double since) const
{
    std::vector<double> lags;
    {
        std::lock_guard lock(mutex_);
        for (const Report &r : reports_) {
            if (r.at >= since)
                lags.push_back(r.lag);
        }
    }
    if (lags.empty())
        return {};
    std::sort(lags.begin(), lags.end());
    return {lags.front(), lags[lags.size() / 2], lags.back()};
}

} // namespace dorvali::test
