#pragma once
#include "platform/AudioDevice.h"

#include <atomic>
#include <thread>
#include <vector>

namespace dorvali::test {

// An output whose render callback runs on its own thread, as fast as it can
// (a few microseconds' rest between blocks): the mixer's reader at its most
// eager, for tests that look for races between the main thread and the audio
// thread under a sanitizer.
class ThreadedAudioDevice final : public AudioDevice {
public:
    ~ThreadedAudioDevice() override { close(); }
    bool open(RenderCallback callback, QString *) override
    {
        if (!open_)
            callback_ = std::move(callback);
        open_ = true;
        return true;
    }
    bool isOpen() const override { return open_; }
    void start() override
    {
        if (!open_ || thread_.joinable())
            return;
        stop_ = false;
        thread_ = std::thread([this] {
            std::vector<float> block(2 * 256);
            while (!stop_.load(std::memory_order_acquire)) {
                callback_(block.data(), 256);
                blocks_.fetch_add(1, std::memory_order_relaxed);
                for (float s : block)
                    if (s != 0.0f) {
                        sounding_.fetch_add(1, std::memory_order_relaxed);
                        break;
                    }
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
    }
    void pause() override
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    bool isRunning() const override { return open_ && thread_.joinable(); }
    bool isLost() const override { return false; }
    void close() override
    {
        pause();
        open_ = false;
        callback_ = nullptr;
    }

    // Blocks rendered so far, and blocks that held any sound.
    long blocks() const { return blocks_.load(); }
    long soundingBlocks() const { return sounding_.load(); }

private:
    RenderCallback callback_;
    bool open_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<long> blocks_{0};
    std::atomic<long> sounding_{0};
    std::thread thread_;
};

} // namespace dorvali::test
