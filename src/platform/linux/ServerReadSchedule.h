#pragma once
#include <cstdint>
#include <optional>

namespace dorvali {

// When, and how much at a time, a sound server reads a playback stream, as
// measured from the stream itself, to place a new sound where the server will
// still play all of it.
//
// A server reads a stream in chunks, one each period of its sink (PulseAudio's
// null sink reads its whole latency at once as it starts to play it, PipeWire
// a quantum each cycle of its graph), on its own clock, and asks the client
// for more right after each read. So the requests show the reads' size (and
// with the sample rate their period) and their phase: a request comes after
// its read, late by however long it took to reach us, so the earliest of
// them against the period's grid is the closest to the reads. A sound written
// at the frame the server reads next is cut short when the server's next
// read comes before the write reaches it: the part read meanwhile is dropped,
// and with it the sound's attack. safeStart() gives the first frame no read
// can have taken by the time the write arrives.
//
// Times are microseconds of one clock (the sound server client's wall clock,
// on which the timing answers are stamped). Plain arithmetic: no thread of
// its own; the owner calls it from one thread.
class ServerReadSchedule {
public:
    // Requests kept for the reads' size and phase: a few periods' worth,
    // over which the server's clock keeps step with ours.
    static constexpr int kept = 16;
    static constexpr int64_t rate = 48000;
    // Kept beyond what is measured: the time to hand the write over and for
    // the server to take it in, over the one-way trip the answer measured
    // and the time the answer waited for us.
    static constexpr int64_t guardUs = 1000;

    // A stream that starts playing (new, or played again after a cork): the
    // reads' phase is unknown until requests come again; their size stays.
    void restart() { count_ = 0; }
    // The server asked for `frames` more at `atUs`, right after reading them.
    void requested(int64_t atUs, int64_t frames);

    // Frames the server read at most, and at least, at once, lately; 0
    // before any request.
    int64_t largestRead() const;
    int64_t smallestRead() const;
    // When the server read last, as near as the requests since the restart
    // tell; none before three of them.
    std::optional<int64_t> lastReadUs() const;

    struct Answer {
        int64_t readFrame;   // the frame the server reads next, as of `atUs`
        int64_t atUs;
        int64_t sinkLagUs;   // when that frame plays, after `atUs`; 0: not told
        int64_t transportUs; // one way, as measured for that answer
    };
    // The first frame the server will not have read by the time a write sent
    // at `nowUs` reaches it; none when the reads are not known well enough.
    std::optional<int64_t> safeStart(const Answer &answer, int64_t nowUs) const;

private:
    struct Request {
        int64_t atUs = 0;
        int64_t frames = 0;
    };
    static int64_t periodUs(int64_t frames) { return frames * 1000000 / rate; }
    Request requests_[kept];
    int sizes_ = 0;   // requests kept for their size (at most `kept`)
    int count_ = 0;   // of them, since the last restart
    int newest_ = -1; // index of the newest
};

} // namespace dorvali
