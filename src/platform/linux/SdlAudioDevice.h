#pragma once
#include "platform/AudioDevice.h"
#include <atomic>
#include <cstdint>

namespace dorvali {

// The default output through SDL2 (audio subsystem only, no window or event
// loop): 48 kHz stereo float in 256-frame blocks. A device that dies while
// open is seen by polling its status (isLost()).
class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice &) = delete;
    SdlAudioDevice &operator=(const SdlAudioDevice &) = delete;

    using AudioDevice::open;
    bool open(RenderCallback callback, QString *error) override;
    bool isOpen() const override { return device_ != 0; }
    void start() override;
    void pause() override;
    bool isRunning() const override;
    bool isLost() const override;
    void close() override;
    Health health() const override { return {lateBlocks_.load(std::memory_order_relaxed), 0}; }

    static constexpr int blockFrames = 256;

private:
    static void trampoline(void *self, uint8_t *stream, int bytes);
    void shutDownSubsystem();

    RenderCallback callback_;
    // Audio thread: when the last block was asked for (0: none since the
    // start), and blocks asked for well after the one before ran out.
    std::atomic<int64_t> lastBlockNs_{0};
    std::atomic<uint64_t> lateBlocks_{0};
    uint32_t device_ = 0;
    bool subsystem_ = false;
};

} // namespace dorvali
