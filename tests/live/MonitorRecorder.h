#pragma once
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>
#include <sys/types.h>

namespace dorvali::test {

// Records the private sound server's null-sink monitor (48 kHz stereo float)
// through parec, on a reader thread. Every sample gets a time on the monotonic
// clock, estimated from when its chunk arrived, so onsets can be matched with
// the moments keys were sent.
class MonitorRecorder {
public:
    MonitorRecorder();
    ~MonitorRecorder();
    bool start(const QString &device = QStringLiteral("nullsink.monitor"));
    void stop();
    bool running() const { return pid_ > 0; }

    // Monotonic seconds (CLOCK_MONOTONIC), the clock used for sample times.
    static double now();

    struct Onset {
        double time;   // monotonic seconds
        qint64 frame;  // frame index in the recording
    };
    // Sound onsets: a frame whose peak rises above `threshold` after at least
    // `quietGap` seconds below it.
    std::vector<Onset> onsets(float threshold = 0.01f, double quietGap = 0.03) const;
    // First onset at or after `after` (monotonic seconds), or a negative time.
    Onset firstOnsetAfter(double after, float threshold = 0.01f, double quietGap = 0.03) const;
    // Time of the last frame above `threshold`, or a negative value.
    double lastSoundTime(float threshold = 0.01f) const;
    // Monotonic time of the newest recorded frame.
    double latestTime() const;

private:
    void readLoop(int fd);
    double frameTime(qint64 frame) const;

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<float> peaks_;          // per frame: max |left|, |right|
    std::vector<std::pair<qint64, double>> stamps_; // (frames recorded so far, arrival time)
};

} // namespace dorvali::test
