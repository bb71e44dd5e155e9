#pragma once
#include <atomic>
#include <cstdint>

namespace dorvali {

// The mixer's clock for tests: it stands still until a test moves it, so
// that how long a sound waited to start is the test's to say. (The mixer
// reads it on the audio side too: an atomic.)
struct FakeMixerClock {
    static inline std::atomic<int64_t> ns{1'000'000'000};
    static int64_t now() { return ns.load(); }
    static void advanceMs(int64_t ms) { ns.fetch_add(ms * 1'000'000); }
};

} // namespace dorvali
