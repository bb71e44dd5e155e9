#include "platform/linux/SdlAudioDevice.h"
#include "platform/LogCategories.h"
#include <SDL.h>
#include <cstring>
#include <ctime>

namespace dorvali {

SdlAudioDevice::SdlAudioDevice() = default;

SdlAudioDevice::~SdlAudioDevice()
{
    close();
    shutDownSubsystem();
}

void SdlAudioDevice::trampoline(void *self, uint8_t *stream, int bytes)
{
    auto *me = static_cast<SdlAudioDevice *>(self);
    const int frames = bytes / int(sizeof(float) * channels);
    auto *out = reinterpret_cast<float *>(stream);
    // A block asked for more than two blocks' time after the one before came
    // too late to follow it seamlessly.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const int64_t now = int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    const int64_t last = me->lastBlockNs_.exchange(now, std::memory_order_relaxed);
    if (last != 0 && now - last > 2 * int64_t(frames) * 1000000000 / sampleRate)
        me->lateBlocks_.fetch_add(1, std::memory_order_relaxed);
    if (me->callback_)
        me->callback_(out, frames);
    else
        std::memset(stream, 0, size_t(bytes));
}

bool SdlAudioDevice::open(RenderCallback callback, QString *error)
{
    if (device_ != 0)
        return true;
    if (!subsystem_) {
        // The audio subsystem brings SDL's event subsystem along. Nobody here
        // reads SDL events: keep SDL's hands off SIGINT/SIGTERM (the program
        // must still quit on them) and let no device events pile up.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error)
                *error = QString::fromUtf8(SDL_GetError());
            return false;
        }
        SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
        SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
        subsystem_ = true;
    }
    callback_ = std::move(callback);

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = channels;
    want.samples = blockFrames;
    want.callback = &SdlAudioDevice::trampoline;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to whatever the hardware wants, so the
    // callback always sees 48 kHz stereo float.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        qCDebug(lcAudio) << "audio output not opened:" << SDL_GetError();
        if (error)
            *error = QString::fromUtf8(SDL_GetError());
        callback_ = nullptr;
        // Start the driver afresh next time (the sound server may come up later).
        shutDownSubsystem();
        return false;
    }
    qCDebug(lcAudio) << "audio output opened: driver" << SDL_GetCurrentAudioDriver() << "rate"
                     << have.freq << "channels" << int(have.channels) << "block" << have.samples;
    return true;
}

void SdlAudioDevice::start()
{
    lastBlockNs_.store(0, std::memory_order_relaxed);
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::pause()
{
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 1);
}

bool SdlAudioDevice::isRunning() const
{
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

bool SdlAudioDevice::isLost() const
{
    // SDL marks a device that disappeared while open as stopped.
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlAudioDevice::close()
{
    if (device_ == 0)
        return;
    const bool lost = isLost();
    qCDebug(lcAudio) << "audio output closed" << (lost ? "(lost)" : "");
    SDL_CloseAudioDevice(device_); // waits for the audio thread to finish
    device_ = 0;
    callback_ = nullptr;
    if (lost)
        shutDownSubsystem(); // reconnect to the sound server on the next open
}

void SdlAudioDevice::shutDownSubsystem()
{
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

} // namespace dorvali
