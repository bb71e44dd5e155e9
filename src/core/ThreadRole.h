#pragma once
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace dorvali {

// Checks in debug and sanitizer builds that the methods of one role (the
// main thread's side of the mixer, the sound engine) are only ever called
// from one thread: the first to call one of them. Release builds compile the
// checks away.
class ThreadRole {
public:
#if !defined(NDEBUG) || defined(DORVALI_THREAD_CHECKS)
    void assertCurrent(const char *what) const
    {
        const std::thread::id me = std::this_thread::get_id();
        std::thread::id expected{};
        if (owner_.compare_exchange_strong(expected, me, std::memory_order_relaxed) || expected == me)
            return;
        std::fprintf(stderr, "%s called from the wrong thread\n", what);
        std::abort();
    }
#else
    void assertCurrent(const char *) const {}
#endif

private:
    mutable std::atomic<std::thread::id> owner_{};
};

// Checks in debug and sanitizer builds that no two threads are inside one
// role's methods at once (the audio side of the mixer: the thread that pulls
// changes when an output is opened again, but there is only ever one).
class ExclusiveRole {
public:
#if !defined(NDEBUG) || defined(DORVALI_THREAD_CHECKS)
    class Scope {
    public:
        Scope(const ExclusiveRole &role, const char *what) : role_(role)
        {
            if (role_.inside_.exchange(true, std::memory_order_acquire)) {
                std::fprintf(stderr, "%s entered by two threads at once\n", what);
                std::abort();
            }
        }
        ~Scope() { role_.inside_.store(false, std::memory_order_release); }

    private:
        const ExclusiveRole &role_;
    };
#else
    class Scope {
    public:
        Scope(const ExclusiveRole &, const char *) {}
    };
#endif

private:
    mutable std::atomic<bool> inside_{false};
};

} // namespace dorvali
