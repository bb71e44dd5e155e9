#pragma once
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <sys/types.h>

namespace dorvali::test {

// Records the private sound server's null-sink monitor (48 kHz stereo float)
// through record_monitor, a client of the server in a process of its own, on
// a reader thread. Frames are dated on the sink's clock, not by when their
// chunk reached us: about every millisecond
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

    // Records from the server that PULSE_SERVER names (or the default one);
    // false when the recording does not run within five seconds.
    bool start(const QString &device = QStringLiteral("nullsink.monitor"));
    void stop();
    bool running() const { return pid_ > 0; }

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
    // The loudest frame (max |left|, |right|) from `frame` on for `seconds`.
    float peak(qint64 frame, double seconds) const;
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
    void readLoop(int fd);
    Onset dated(qint64 frame) const;
    double heardTime(qint64 frame) const;

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable started_;
    int state_ = 0; // 1 once the recording runs, -1 when it ended
    std::vector<float> peaks_; // per frame: max |left|, |right|
    std::vector<Report> reports_;
};

} // namespace dorvali::test
