#include "MonitorRecorder.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorvali::test {

namespace {

// Reports on either side of a frame that date it: some 80 ms of them, over
// which the sink's clock drifts by a few microseconds at most.
constexpr size_t nearReports = 32;

// Reads exactly `bytes` from `fd`; false at the end of the stream.
bool readFully(int fd, void *to, size_t bytes)
{
    char *at = static_cast<char *>(to);
    while (bytes > 0) {
        const ssize_t n = read(fd, at, bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        bytes -= size_t(n);
    }
    return true;
}

} // namespace

MonitorRecorder::MonitorRecorder() = default;

MonitorRecorder::~MonitorRecorder() { stop(); }

double MonitorRecorder::now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

bool MonitorRecorder::start(const QString &device)
{
    if (running())
        return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const QByteArray dev = device.toUtf8();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        dup2(fds[1], 1);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 2);
        execl(DORVALI_RECORD_MONITOR, "record_monitor", dev.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return false;
    }
    fd_ = fds[0];
    state_ = 0;
    reader_ = std::thread([this] { readLoop(fd_); });
    std::unique_lock lock(mutex_);
    const bool runs = started_.wait_for(lock, std::chrono::seconds(5), [this] { return state_ != 0; }) && state_ == 1;
    lock.unlock();
    if (!runs)
        stop();
    return runs;
}

void MonitorRecorder::stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (reader_.joinable())
        reader_.join();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

void MonitorRecorder::readLoop(int fd)
{
    std::vector<float> peaks;
    char kind;
    while (readFully(fd, &kind, 1)) {
        if (kind == 'S') {
            std::lock_guard lock(mutex_);
            state_ = 1;
            started_.notify_all();
        } else if (kind == 'P') {
            uint32_t n;
            if (!readFully(fd, &n, sizeof n))
                break;
            peaks.resize(n);
            if (!readFully(fd, peaks.data(), n * sizeof(float)))
                break;
            std::lock_guard lock(mutex_);
            peaks_.insert(peaks_.end(), peaks.begin(), peaks.end());
        } else if (kind == 'R') {
            double report[3];
            if (!readFully(fd, report, sizeof report))
                break;
            std::lock_guard lock(mutex_);
            reports_.push_back({report[0], report[1], report[2]});
        } else {
            break;
        }
    }
    std::lock_guard lock(mutex_);
    state_ = -1;
    started_.notify_all();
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

float MonitorRecorder::peak(qint64 frame, double seconds) const
{
    std::lock_guard lock(mutex_);
    const qint64 from = std::max<qint64>(0, frame);
    const qint64 to = std::min<qint64>(qint64(peaks_.size()), from + qint64(seconds * rate));
    float p = 0;
    for (qint64 i = from; i < to; ++i)
        p = std::max(p, peaks_[size_t(i)]);
    return p;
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
