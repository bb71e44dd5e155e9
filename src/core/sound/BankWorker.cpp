#include "core/sound/BankWorker.h"
#include <algorithm>
#include <system_error>

namespace dorvali {

BankWorker::BankWorker(Work work) : work_(std::move(work)) {}

BankWorker::~BankWorker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool BankWorker::ask(const Recipe &recipe, uint64_t ticket)
{
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error &) {
            return false;
        }
    }
    queue_.push_back({recipe, ticket});
    wake_.notify_one();
    return true;
}

void BankWorker::withdraw(const Recipe &recipe)
{
    std::lock_guard lock(mutex_);
    std::erase_if(queue_, [&](const Job &j) { return j.recipe == recipe; });
    if (queue_.empty() && !busy_)
        idle_.notify_all();
}

void BankWorker::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void BankWorker::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        const Job job = queue_.front();
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        work_(job.recipe, job.ticket);
        lock.lock();
        busy_ = false;
        if (queue_.empty())
            idle_.notify_all();
    }
}

} // namespace dorvali
