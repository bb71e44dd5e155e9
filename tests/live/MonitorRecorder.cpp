#include "MonitorRecorder.h"

#include <QByteArray>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorvali::test {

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
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty())
        return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const QByteArray exe = parec.toUtf8();
    const QByteArray dev = (QStringLiteral("--device=") + device).toUtf8();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], 1);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 2);
        execl(exe.constData(), "parec", dev.constData(), "--format=float32le", "--rate=48000",
              "--channels=2", "--latency-msec=5", "--raw", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return false;
    }
    fd_ = fds[0];
    stop_ = false;
    reader_ = std::thread([this] { readLoop(fd_); });
    return true;
}

void MonitorRecorder::stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    stop_ = true;
    if (reader_.joinable())
        reader_.join();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

void MonitorRecorder::readLoop(int fd)
{
    std::vector<char> buf(1 << 16);
    std::vector<char> carry;
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = read(fd, buf.data(), buf.size());
        if (n <= 0)
            break;
        const double arrived = now();
        carry.insert(carry.end(), buf.begin(), buf.begin() + n);
        const size_t frameBytes = 2 * sizeof(float);
        const size_t frames = carry.size() / frameBytes;
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < frames; ++i) {
            float lr[2];
            memcpy(lr, carry.data() + i * frameBytes, frameBytes);
            peaks_.push_back(std::max(std::abs(lr[0]), std::abs(lr[1])));
        }
        carry.erase(carry.begin(), carry.begin() + frames * frameBytes);
        stamps_.emplace_back(qint64(peaks_.size()), arrived);
    }
}

double MonitorRecorder::frameTime(qint64 frame) const
{
    // The chunk that delivered `frame` arrived at its stamp; its frames were
    // produced before that, one every 1/48000 s, the last one just before arrival.
    auto it = std::upper_bound(stamps_.begin(), stamps_.end(), frame,
                               [](qint64 f, const auto &s) { return f < s.first; });
    if (it == stamps_.end())
        return stamps_.empty() ? -1.0 : stamps_.back().second;
    return it->second - double(it->first - frame) / 48000.0;
}

std::vector<MonitorRecorder::Onset> MonitorRecorder::onsets(float threshold, double quietGap) const
{
    std::lock_guard lock(mutex_);
    std::vector<Onset> out;
    const qint64 gapFrames = qint64(quietGap * 48000.0);
    qint64 quiet = gapFrames; // the recording starts in silence
    for (qint64 i = 0; i < qint64(peaks_.size()); ++i) {
        if (peaks_[size_t(i)] > threshold) {
            if (quiet >= gapFrames)
                out.push_back({frameTime(i), i});
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return out;
}

MonitorRecorder::Onset MonitorRecorder::firstOnsetAfter(double after, float threshold,
                                                        double quietGap) const
{
    for (const Onset &o : onsets(threshold, quietGap)) {
        if (o.time >= after)
            return o;
    }
    return {-1.0, -1};
}

double MonitorRecorder::lastSoundTime(float threshold) const
{
    std::lock_guard lock(mutex_);
    for (qint64 i = qint64(peaks_.size()) - 1; i >= 0; --i) {
        if (peaks_[size_t(i)] > threshold)
            return frameTime(i);
    }
    return -1.0;
}

double MonitorRecorder::latestTime() const
{
    std::lock_guard lock(mutex_);
    return stamps_.empty() ? -1.0 : stamps_.back().second;
}

} // namespace dorvali::test
