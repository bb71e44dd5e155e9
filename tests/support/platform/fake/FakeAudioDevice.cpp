/*
 * Plays the life of an output device without sound: open() stores the render callback, start() and
 * pause() switch the running flag, pull() runs the callback on the caller's thread, and close()
 * drops it. One mutex guards that state, the other the hold that keeps open() waiting.
 */
#include "platform/fake/FakeAudioDevice.h"
#include <chrono>

namespace dorvali {

bool FakeAudioDevice::open(RenderCallback callback, QString *error)
{
    if (isOpen())
        return true;
    ++openAttempts;
    {
        std::unique_lock lock(holdMutex_);
        // Waiting gives up holdMutex_, so letOpensGo() can get in. After holdMs_ the open goes on
        // even if hold_ is still set.
        released_.wait_for(lock, std::chrono::milliseconds(holdMs_), [this] { return !hold_; });
    }
    if (failOpen) {
        if (error)
            *error = failError;
        return false;
    }
    ++opens;
    std::lock_guard lock(stateMutex_);
    callback_ = std::move(callback);
    open_ = true;
    started_ = false;
    lost_ = false;
    return true;
}

void FakeAudioDevice::start()
{
    std::lock_guard lock(stateMutex_);
    if (!open_)
        return;
    ++starts;
    if (failStart) {
        open_ = false;
        started_ = false;
        return;
    }
    started_ = true;
}

void FakeAudioDevice::pause()
{
    std::lock_guard lock(stateMutex_);
    if (!open_)
        return;
    ++pauses;
    started_ = false;
}

void FakeAudioDevice::close()
{
    std::lock_guard lock(stateMutex_);
    if (!open_)
        return;
    ++closes;
    open_ = false;
    started_ = false;
    lost_ = false;
    callback_ = nullptr;
}

void FakeAudioDevice::holdOpens(int ms)
{
    std::lock_guard lock(holdMutex_);
    hold_ = true;
    holdMs_ = ms;
}

void FakeAudioDevice::letOpensGo()
{
    {
        std::lock_guard lock(holdMutex_);
        hold_ = false;
    }
    released_.notify_all();
}

std::vector<float> FakeAudioDevice::pull(int frames)
{
    std::lock_guard lock(stateMutex_);
    if (!open_ || !callback_ || frames <= 0)
        return {};
    std::vector<float> out(size_t(frames) * channels, 0.0f);
    // Runs with stateMutex_ held, so the callback must not call methods that lock it, such as
    // isOpen().
    callback_(out.data(), frames);
    return out;
}

} // namespace dorvali
