#pragma once
#include <QString>
#include <functional>
#include <mutex>
#include <vector>

struct pa_context;
struct pa_mainloop_api;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

namespace dorvali::test {

// Records the private sound server's null-sink monitor (48 kHz stereo float)
// through libpulse, on the library's own thread. Frames are dated on the
// sink's clock, not by when their chunk reached us: about every millisecond
// the server reports, for a moment of its clock, how many frames the sink
// had passed to its monitor and how far its playing lagged behind. Together
// they place every frame to within a sample, so onsets can be matched with
// the moments keys were sent.
//
// The null sink mixes a block just as it starts to play it and passes what
// it mixed to its monitor at once, or the rest at its next turn when it
// mixed in pieces; the monitor never takes back what it passed on. When the
// server rewinds the sink to put a new sound in sooner, a part passed on
// already stays as it was and the sound shows from the first frame after
// it: such an onset comes out late by that part, never early.
class MonitorRecorder {
public:
    static constexpr int rate = 48000;

    MonitorRecorder();
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder &) = delete;
    MonitorRecorder &operator=(const MonitorRecorder &) = delete;

    // Connects to the server that PULSE_SERVER names (or the default one).
    bool start(const QString &device = QStringLiteral("nullsink.monitor"));
    void stop();
    bool running() const { return stream_ != nullptr; }

    // Monotonic seconds (CLOCK_MONOTONIC), the clock of every time here.
    static double now();

    struct Onset {
        qint64 frame = -1;  // frame index in the recording
        // When the sink plays the frame: what a listener hears (monotonic s).
        double heard = -1;
        // How closely the timing reports that date it agree on the sink's
        // clock: ± seconds around `heard`.
        double heardSpread = 0;
        // The sink passed the frame to its monitor after the last report
        // that did not count it and no later than the first that did
        // (negative: no such report).
        double passedAfter = -1, passedBy = -1;
    };
    // Sound onsets: a frame whose peak rises above `threshold` after at least
    // `quietGap` seconds below it.
    std::vector<Onset> onsets(float threshold = 0.01f, double quietGap = 0.03) const;
    // When the sink played the last frame above `threshold`, or a negative value.
    double lastSoundTime(float threshold = 0.01f) const;
    // When the sink played the newest recorded frame, or a negative value.
    double latestTime() const;
    // The sink's latency in the timing reports from `since` on: how long a
    // frame it has mixed waits before it plays, in seconds (-1 without
    // reports).
    struct Latency {
        double min = -1, median = -1, max = -1;
    };
    Latency sinkLatency(double since = 0) const;

private:
    struct Report {
        double at;       // monotonic seconds of the server's clock
        double released; // frames the sink had passed to the monitor by then
        double lag;      // the sink's latency then, in seconds
    };
    static void readable(pa_stream *s, size_t bytes, void *self);
    static void tick(pa_mainloop_api *api, pa_time_event *e, const timeval *, void *self);
    static void answered(pa_stream *s, int success, void *self);
    Onset dated(qint64 frame) const;
    double heardTime(qint64 frame) const;

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    pa_time_event *timer_ = nullptr;
    bool asking_ = false; // a timing question is on its way (loop thread only)

    mutable std::mutex mutex_;
    std::vector<float> peaks_; // per frame: max |left|, |right|
    std::vector<char> carry_;  // bytes of a frame split between chunks
    std::vector<Report> reports_;
};

} // namespace dorvali::test
