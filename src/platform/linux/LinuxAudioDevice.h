#pragma once
#include "platform/AudioDevice.h"
#include "platform/linux/PulseAudioDevice.h"
#include "platform/linux/SdlAudioDevice.h"

namespace dorvali {

// The sound output of a Linux desktop: straight to the sound server where one
// speaks the PulseAudio protocol, SDL2 elsewhere (plain ALSA). The choice is
// made again at every open (a server may come or go between two), and can be
// forced: DORVALI_AUDIO_OUTPUT=pulse or =sdl; an SDL_AUDIODRIVER other than
// "pulseaudio" (dummy, disk, alsa: tests, captures) asks for SDL.
class LinuxAudioDevice final : public AudioDevice {
public:
    enum class Choice { automatic, pulse, sdl };
    // From the environment as described above.
    static Choice choiceFromEnvironment();

    explicit LinuxAudioDevice(Choice choice = choiceFromEnvironment(),
                              PulseAudioDevice::Options pulse = pulseOptionsFromEnvironment());
    // Over the idle pause the output keeps its stream, corked;
    // DORVALI_AUDIO_IDLE=stream gives up the stream and keeps the connection,
    // =release closes everything.
    static PulseAudioDevice::Options pulseOptionsFromEnvironment();

    bool open(RenderCallback callback, QString *error) override;
    bool open(AudioSource &source, QString *error) override;
    bool isOpen() const override { return active_ && active_->isOpen(); }
    void start() override;
    void pause() override;
    bool isRunning() const override { return active_ && active_->isRunning(); }
    bool isLost() const override { return active_ && active_->isLost(); }
    void close() override;
    void soundQueued() override;
    bool staysOpenWhilePaused() const override { return active_ && active_->staysOpenWhilePaused(); }
    Health health() const override;

    // The output in use, null while closed (tests, benchmarks).
    const AudioDevice *active() const { return active_; }
    bool usesPulse() const { return active_ == &pulse_; }

private:
    template <typename Source> bool openWith(Source &&source, QString *error);

    Choice choice_;
    PulseAudioDevice pulse_;
    SdlAudioDevice sdl_;
    AudioDevice *active_ = nullptr;
};

} // namespace dorvali
