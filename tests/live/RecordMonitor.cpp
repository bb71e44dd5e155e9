// Records a source of the sound server that PULSE_SERVER names (the private
// server's null-sink monitor by default) for MonitorRecorder, which starts it
// as its own process, as a sound server client apart from the one under
// measurement. Writes to standard output, in the machine's byte order:
//   'S'                                  the recording runs
//   'P' uint32 n, n floats               the peaks of the next n frames
//   'R' 3 doubles                        a timing report: when (monotonic
//                                        seconds), frames the source had
//                                        handed over by then, the monitored
//                                        sink's latency in seconds
// Ends when standard output is closed, or with status 1 when the server or
// the source cannot be had.
//
//   record_monitor [SOURCE]
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr size_t frameBytes = 2 * sizeof(float);
constexpr pa_usec_t askEvery = 1000; // µs

struct Recording {
    pa_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    const char *source = nullptr;
    bool asking = false; // a timing question is on its way
    std::vector<char> carry; // bytes of a frame split between chunks
    std::vector<float> peaks;
};

double seconds(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Writes a record; a reader that went away ends the recording.
void put(Recording &r, const void *data, size_t bytes)
{
    if (std::fwrite(data, 1, bytes, stdout) != bytes)
        pa_mainloop_quit(r.loop, 0);
}

void flush(Recording &r)
{
    if (std::fflush(stdout) != 0)
        pa_mainloop_quit(r.loop, 0);
}

void readable(pa_stream *s, size_t, void *self)
{
    auto &r = *static_cast<Recording *>(self);
    const void *data = nullptr;
    size_t bytes = 0;
    r.peaks.clear();
    while (pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
        if (!data) {
            // A hole in the server's queue: nothing was recorded there, but
            // it keeps its place in the count of frames.
            r.peaks.insert(r.peaks.end(), bytes / frameBytes, 0.0f);
        } else {
            const char *in = static_cast<const char *>(data);
            r.carry.insert(r.carry.end(), in, in + bytes);
            const size_t frames = r.carry.size() / frameBytes;
            for (size_t i = 0; i < frames; ++i) {
                float lr[2];
                std::memcpy(lr, r.carry.data() + i * frameBytes, frameBytes);
                r.peaks.push_back(std::max(std::abs(lr[0]), std::abs(lr[1])));
            }
            r.carry.erase(r.carry.begin(), r.carry.begin() + long(frames * frameBytes));
        }
        pa_stream_drop(s);
    }
    if (r.peaks.empty())
        return;
    const uint32_t n = uint32_t(r.peaks.size());
    put(r, "P", 1);
    put(r, &n, sizeof n);
    put(r, r.peaks.data(), n * sizeof(float));
    flush(r);
}

void answered(pa_stream *s, int success, void *self)
{
    auto &r = *static_cast<Recording *>(self);
    r.asking = false;
    const pa_timing_info *ti = success ? pa_stream_get_timing_info(s) : nullptr;
    if (!ti || ti->write_index_corrupt)
        return;
    // The report's moment is on the server's wall clock; ours and the
    // monotonic clock are read together to carry it over.
    const double wallToMonotonic = seconds(CLOCK_REALTIME) - seconds(CLOCK_MONOTONIC);
    // The record queue's write index counts what the source handed over; the
    // source latency adds what is on its way to the queue (a monitor has no
    // latency of its own). For a monitor the server reports the monitored
    // sink's latency: what it has mixed and not yet played.
    const double report[3] = {
        double(ti->timestamp.tv_sec) + double(ti->timestamp.tv_usec) * 1e-6 - wallToMonotonic,
        double(ti->write_index) / double(frameBytes) + double(ti->source_usec) * rate / 1e6,
        double(ti->sink_usec) / 1e6,
    };
    put(r, "R", 1);
    put(r, report, sizeof report);
    flush(r);
}

void tick(pa_mainloop_api *, pa_time_event *e, const timeval *, void *self)
{
    auto &r = *static_cast<Recording *>(self);
    // One question at a time: on a busy machine the answers come late, and
    // more questions would only queue behind them.
    if (!r.asking) {
        if (pa_operation *op = pa_stream_update_timing_info(r.stream, &answered, &r)) {
            r.asking = true;
            pa_operation_unref(op);
        }
    }
    pa_context_rttime_restart(r.context, e, pa_rtclock_now() + askEvery);
}

void streamState(pa_stream *s, void *self)
{
    auto &r = *static_cast<Recording *>(self);
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        put(r, "S", 1);
        flush(r);
        pa_context_rttime_new(r.context, pa_rtclock_now(), &tick, &r);
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        pa_mainloop_quit(r.loop, 1);
        break;
    default:
        break;
    }
}

void contextState(pa_context *c, void *self)
{
    auto &r = *static_cast<Recording *>(self);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY: {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(rate), 2};
        r.stream = pa_stream_new(c, "Monitor recording", &spec, nullptr);
        if (!r.stream) {
            pa_mainloop_quit(r.loop, 1);
            return;
        }
        pa_stream_set_state_callback(r.stream, &streamState, &r);
        pa_stream_set_read_callback(r.stream, &readable, &r);
        // Chunks of 50 ms, more than any player under measurement asks for:
        // the null sink runs at the shortest latency its clients want, so it
        // runs at the player's own, as on a desktop where nothing else plays.
        // The frames are dated by the timing reports, not by their chunks.
        pa_buffer_attr attr;
        std::memset(&attr, 0xff, sizeof attr);
        attr.fragsize = uint32_t(rate / 20 * frameBytes);
        if (pa_stream_connect_record(r.stream, r.source, &attr, PA_STREAM_ADJUST_LATENCY) < 0)
            pa_mainloop_quit(r.loop, 1);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        pa_mainloop_quit(r.loop, 1);
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char **argv)
{
    Recording r;
    r.source = argc > 1 ? argv[1] : "nullsink.monitor";
    r.loop = pa_mainloop_new();
    if (!r.loop)
        return 1;
    r.context = pa_context_new(pa_mainloop_get_api(r.loop), "Dorvali test recorder");
    if (!r.context)
        return 1;
    pa_context_set_state_callback(r.context, &contextState, &r);
    if (pa_context_connect(r.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return 1;
    int status = 1;
    pa_mainloop_run(r.loop, &status);
    if (r.stream) {
        pa_stream_disconnect(r.stream);
        pa_stream_unref(r.stream);
    }
    pa_context_disconnect(r.context);
    pa_context_unref(r.context);
    pa_mainloop_free(r.loop);
    return status;
}
