#include "platform/linux/LinuxAudioDevice.h"
#include <QtGlobal>

namespace dorvali {

LinuxAudioDevice::Choice LinuxAudioDevice::choiceFromEnvironment()
{
    const QString forced = qEnvironmentVariable("DORVALI_AUDIO_OUTPUT").toLower();
    if (forced == QLatin1String("pulse"))
        return Choice::pulse;
    if (forced == QLatin1String("sdl"))
        return Choice::sdl;
    const QString sdlDriver = qEnvironmentVariable("SDL_AUDIODRIVER").toLower();
    if (!sdlDriver.isEmpty() && sdlDriver != QLatin1String("pulseaudio") && sdlDriver != QLatin1String("pulse"))
        return Choice::sdl;
    return Choice::automatic;
}

PulseAudioDevice::Options LinuxAudioDevice::pulseOptionsFromEnvironment()
{
    PulseAudioDevice::Options o;
    const QString idle = qEnvironmentVariable("DORVALI_AUDIO_IDLE").toLower();
    if (idle == QLatin1String("stream")) {
        o.corkWhenIdle = false;
    } else if (idle == QLatin1String("release")) {
        o.corkWhenIdle = false;
        o.keepConnectionWhenIdle = false;
    }
    return o;
}

LinuxAudioDevice::LinuxAudioDevice(Choice choice, PulseAudioDevice::Options pulse)
    : choice_(choice), pulse_(pulse)
{
}

template <typename Source>
bool LinuxAudioDevice::openWith(Source &&source, QString *error)
{
    if (isOpen())
        return true;
    active_ = nullptr;
    if (choice_ != Choice::sdl) {
        QString pulseError;
        if (pulse_.open(source, &pulseError)) {
            active_ = &pulse_;
            return true;
        }
        if (choice_ == Choice::pulse) {
            if (error)
                *error = pulseError;
            return false;
        }
    }
    if (sdl_.open(source, error)) {
        active_ = &sdl_;
        return true;
    }
    return false;
}

bool LinuxAudioDevice::open(RenderCallback callback, QString *error)
{
    return openWith(std::move(callback), error);
}

bool LinuxAudioDevice::open(AudioSource &source, QString *error)
{
    return openWith(source, error);
}

void LinuxAudioDevice::start()
{
    if (active_)
        active_->start();
}

void LinuxAudioDevice::pause()
{
    if (active_)
        active_->pause();
}

void LinuxAudioDevice::close()
{
    if (active_)
        active_->close();
    active_ = nullptr;
}

void LinuxAudioDevice::soundQueued()
{
    if (active_)
        active_->soundQueued();
}

AudioDevice::Health LinuxAudioDevice::health() const
{
    // Both outputs count from their making; the sum stays monotonic across a
    // switch between them.
    const Health p = pulse_.health();
    const Health s = sdl_.health();
    return {p.lateBlocks + s.lateBlocks, p.underruns + s.underruns};
}

} // namespace dorvali
