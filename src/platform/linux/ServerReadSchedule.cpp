#include "platform/linux/ServerReadSchedule.h"
#include <algorithm>

namespace dorvali {

void ServerReadSchedule::requested(int64_t atUs, int64_t frames)
{
    if (frames <= 0)
        return;
    newest_ = (newest_ + 1) % kept;
    requests_[newest_] = {atUs, frames};
    sizes_ = std::min(sizes_ + 1, kept);
    count_ = std::min(count_ + 1, kept);
}

int64_t ServerReadSchedule::largestRead() const
{
    int64_t most = 0;
    for (int i = 0; i < sizes_; ++i)
        most = std::max(most, requests_[(newest_ - i + kept) % kept].frames);
    return most;
}

int64_t ServerReadSchedule::smallestRead() const
{
    int64_t least = 0;
    for (int i = 0; i < sizes_; ++i) {
        const int64_t f = requests_[(newest_ - i + kept) % kept].frames;
        least = i == 0 ? f : std::min(least, f);
    }
    return least;
}

std::optional<int64_t> ServerReadSchedule::lastReadUs() const
{
    if (count_ < 3)
        return std::nullopt;
    // Each request came a delay after a read on the reads' grid; the one
    // that came earliest against the grid was delayed least. (A request for
    // more than one read, after one that came late, still falls on it.)
    const int64_t period = std::max<int64_t>(1, periodUs(smallestRead()));
    const int64_t newest = requests_[newest_].atUs;
    int64_t earliest = 0;
    for (int i = 1; i < count_; ++i) {
        const int64_t d = requests_[(newest_ - i + kept) % kept].atUs - newest;
        // The offset from the newest request's grid point, in (−period/2, period/2].
        int64_t off = d % period;
        if (off > period / 2)
            off -= period;
        else if (off <= -period / 2)
            off += period;
        earliest = std::min(earliest, off);
    }
    return newest + earliest;
}

std::optional<int64_t> ServerReadSchedule::safeStart(const Answer &a, int64_t nowUs) const
{
    const int64_t chunk = largestRead();
    const int64_t period = periodUs(smallestRead());
    // The next read of the answer's frame. A server that says when that
    // frame plays reads it then (a sink reads as it starts to play what it
    // read; one that reads ahead reads it sooner, and says so in the lag of
    // the frames it holds). Otherwise it is the read after the newest one we
    // heard of: the answer counts the reads whose requests came before it.
    int64_t next;
    if (a.sinkLagUs > 0) {
        next = a.atUs + a.sinkLagUs;
    } else if (const std::optional<int64_t> last = lastReadUs(); last && period > 0) {
        next = *last + period;
    } else {
        return std::nullopt;
    }
    // The write reaches the server a one-way trip from now, and later by
    // as much again as this answer waited for us beyond its own trip (a
    // thread that is slow to take an answer is slow to send): each read
    // before that takes at most the largest read lately.
    const int64_t transport = std::max<int64_t>(0, a.transportUs);
    const int64_t slow = std::max<int64_t>(0, nowUs - a.atUs - transport);
    const int64_t arrives = nowUs + transport + guardUs + slow;
    if (arrives < next)
        return a.readFrame;
    // A read comes first: how much it takes must be known (it is not before
    // the stream's first requests).
    if (chunk <= 0 || period <= 0)
        return std::nullopt;
    return a.readFrame + (1 + (arrives - next) / period) * chunk;
}

} // namespace dorvali
