#include "platform/linux/ServerReadSchedule.h"
#include <gtest/gtest.h>
#include <optional>

using namespace dorvali;

namespace {

// A server that reads `frames` every `period` µs from `phase` on, its
// requests reaching us `delays[i]` µs after each read.
ServerReadSchedule readsOf(int64_t frames, int64_t period, int64_t phase, std::initializer_list<int64_t> delays)
{
    ServerReadSchedule s;
    int64_t at = phase;
    for (int64_t d : delays) {
        s.requested(at + d, frames);
        at += period;
    }
    return s;
}

TEST(ServerReadSchedule, PlacesASoundWhereNoReadCanHaveTakenItWhenTheWriteArrives)
{
    // PipeWire-like: 256 frames each 5333 µs, reads at 0, 5333, …; requests
    // late by up to 900 µs, the least-late by 40. Its answers say nothing of
    // the sink's lag. The last read we heard of is the ninth (42667 µs), so
    // the next comes at 48000: a write that arrives (now + transport +
    // guard) before it goes at the frame read next; after it, one read on.
    const ServerReadSchedule pw = readsOf(256, 5333, 0, {300, 900, 40, 500, 700, 120, 800, 90, 600});
    ASSERT_TRUE(pw.lastReadUs());
    EXPECT_EQ(*pw.lastReadUs(), 8 * 5333 + 40);
    // PulseAudio-like: 480 frames each 10 ms; its answers say when the frame
    // it reads next plays, which is when the sink reads it.
    const ServerReadSchedule pa = readsOf(480, 10000, 0, {200, 150, 300});
    const struct {
        const char *name;
        const ServerReadSchedule &reads;
        ServerReadSchedule::Answer answer;
        int64_t now;
        std::optional<int64_t> start;
    } cases[] = {
        {"well before the next read", pw, {1000, 44000, 0, 100}, 44100, 1000},
        {"arrives within the guard of it", pw, {1000, 44000, 0, 100}, 46950, 1256},
        {"a read later still", pw, {1000, 52000, 0, 300}, 54000, 1512},
        {"told the lag: well before", pa, {5000, 21000, 6000, 100}, 21200, 5000},
        {"told the lag: just after", pa, {5000, 21000, 1500, 200}, 21400, 5480},
        {"told the lag: the answer waited for us", pa, {5000, 21000, 6000, 200}, 38000, 6440},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reads.safeStart(c.answer, c.now), c.start);
    }
}

TEST(ServerReadSchedule, WithoutTheReadsKnownNoPlaceIsGiven)
{
    ServerReadSchedule s;
    const ServerReadSchedule::Answer silent{1000, 5000, 0, 100};
    const ServerReadSchedule::Answer told{1000, 5000, 4000, 100};
    EXPECT_EQ(s.safeStart(silent, 5100), std::nullopt); // nothing heard yet
    // Told when the next read comes: before it, the frame read next; after
    // it, how much that read takes is not known yet.
    EXPECT_EQ(s.safeStart(told, 5100), 1000);
    EXPECT_EQ(s.safeStart({1000, 5000, 500, 100}, 5100), std::nullopt);
    s.requested(0, 256);
    s.requested(5333, 256);
    EXPECT_EQ(s.safeStart(silent, 5100), std::nullopt); // no phase from two
    s.requested(10666, 256);
    EXPECT_TRUE(s.safeStart(silent, 12000));
    // Played again after a cork: the phase is gone, the size stays, so a
    // server that tells the lag is still placed.
    s.restart();
    EXPECT_EQ(s.safeStart(silent, 12000), std::nullopt);
    EXPECT_EQ(s.safeStart(told, 5100), 1000);
}

TEST(ServerReadSchedule, ARequestThatTookTwoReadsSpacesBySizeNotPeriod)
{
    // A request taken late asks for two reads' worth: the reads stay 256
    // frames each 5333 µs, but a sound a read on clears the largest.
    ServerReadSchedule s = readsOf(256, 5333, 0, {50, 60, 40});
    s.requested(3 * 5333 + 5333 + 70, 512);
    EXPECT_EQ(s.largestRead(), 512);
    EXPECT_EQ(s.smallestRead(), 256);
    const std::optional<int64_t> start = s.safeStart({0, 21500, 0, 100}, 25700);
    EXPECT_EQ(start, 512);
}

} // namespace
