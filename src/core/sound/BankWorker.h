#pragma once
#include "core/sound/Recipe.h"
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace dorvali {

// The one thread that renders sound banks, in the order they were asked for.
// A request still waiting can be withdrawn (a custom sound replaced by the
// next slider value is never rendered). The thread starts on the first
// request and sleeps between them; `work` runs on it and hands its result
// over by itself (the engine posts it to the main thread).
class BankWorker {
public:
    using Work = std::function<void(const Recipe &recipe, uint64_t ticket)>;

    explicit BankWorker(Work work);
    ~BankWorker(); // waits for the bank under way, drops the rest
    BankWorker(const BankWorker &) = delete;
    BankWorker &operator=(const BankWorker &) = delete;

    // Queues a recipe; false when no thread could be started (the caller
    // renders it itself).
    bool ask(const Recipe &recipe, uint64_t ticket);
    // Withdraws a queued request for the recipe (one under way finishes).
    void withdraw(const Recipe &recipe);
    // Blocks until nothing is queued or under way.
    void waitUntilIdle();

private:
    struct Job {
        Recipe recipe;
        uint64_t ticket;
    };
    void run();

    Work work_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace dorvali
