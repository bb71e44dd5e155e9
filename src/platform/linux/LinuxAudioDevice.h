#pragma once
#include "platform/AudioDevice.h"
#include "platform/linux/PulseAudioDevice.h"
#include "platform/linux/SdlAudioDevice.h"
#include <memory>

namespace dorvali {

// The sound output of a Linux desktop: straight to the sound server where one
// speaks the PulseAudio protocol, SDL2 where none is found (plain ALSA). The
// choice is made again at every open (a server may come or go between two),
// and can be forced: DORVALI_AUDIO_OUTPUT=pulse or =sdl; an SDL_AUDIODRIVER
// other than "pulseaudio" (dummy, disk, alsa: tests, captures) asks for SDL.
// A server that takes the connection and then fails or keeps us waiting is
// an output that failed to open: SDL would only reach the same server
// through its own pulse driver, which waits for it without any limit.
//
// Each call holds the outputs for as long as it runs, so a call left inside
// a sound server that never answers (the sound engine's output thread, given
// up at exit) keeps them alive after this object is gone, and releases them
// when it returns.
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
    bool isOpen() const override;
    void start() override;
    QString startError() const override;
    void pause() override;
    bool isRunning() const override;
    bool isLost() const override;
    void close() override;
    void soundQueued() override;
    bool staysOpenWhilePaused() const override;
    Health health() const override;

    // The output in use, null while closed (tests, benchmarks).
    const AudioDevice *active() const { return outputs_->active; }
    bool usesPulse() const { return outputs_->active == &outputs_->pulse; }

private:
    struct Outputs {
        explicit Outputs(PulseAudioDevice::Options options) : pulse(options) {}
        PulseAudioDevice pulse;
        SdlAudioDevice sdl;
        AudioDevice *active = nullptr;
    };
    template <typename Source> static bool openWith(Outputs &o, Choice choice, Source &&source, QString *error);

    const Choice choice_;
    const std::shared_ptr<Outputs> outputs_;
};

} // namespace dorvali
