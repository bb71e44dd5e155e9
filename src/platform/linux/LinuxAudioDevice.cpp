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
    : choice_(choice), outputs_(std::make_shared<Outputs>(pulse))
{
}

template <typename Source>
bool LinuxAudioDevice::openWith(Outputs &o, Choice choice, Source &&source, QString *error)
{
    if (o.active && o.active->isOpen())
        return true;
    o.active = nullptr;
    if (choice != Choice::sdl) {
        QString pulseError;
        if (o.pulse.open(source, &pulseError)) {
            o.active = &o.pulse;
            return true;
        }
        if (choice == Choice::pulse || !o.pulse.foundNoServer()) {
            if (error)
                *error = pulseError;
            return false;
        }
    }
    if (o.sdl.open(source, error)) {
        o.active = &o.sdl;
        return true;
    }
    return false;
}

// Every call works on its own hold of the outputs (see the class comment).

bool LinuxAudioDevice::open(RenderCallback callback, QString *error)
{
    const std::shared_ptr<Outputs> o = outputs_;
    return openWith(*o, choice_, std::move(callback), error);
}

bool LinuxAudioDevice::open(AudioSource &source, QString *error)
{
    const std::shared_ptr<Outputs> o = outputs_;
    return openWith(*o, choice_, source, error);
}

bool LinuxAudioDevice::isOpen() const
{
    const std::shared_ptr<Outputs> o = outputs_;
    return o->active && o->active->isOpen();
}

bool LinuxAudioDevice::isRunning() const
{
    const std::shared_ptr<Outputs> o = outputs_;
    return o->active && o->active->isRunning();
}

bool LinuxAudioDevice::isLost() const
{
    const std::shared_ptr<Outputs> o = outputs_;
    return o->active && o->active->isLost();
}

bool LinuxAudioDevice::staysOpenWhilePaused() const
{
    const std::shared_ptr<Outputs> o = outputs_;
    return o->active && o->active->staysOpenWhilePaused();
}

void LinuxAudioDevice::start()
{
    const std::shared_ptr<Outputs> o = outputs_;
    if (o->active)
        o->active->start();
}

QString LinuxAudioDevice::startError() const
{
    const std::shared_ptr<Outputs> o = outputs_;
    return o->active ? o->active->startError() : QString();
}

void LinuxAudioDevice::pause()
{
    const std::shared_ptr<Outputs> o = outputs_;
    if (o->active)
        o->active->pause();
}

void LinuxAudioDevice::close()
{
    const std::shared_ptr<Outputs> o = outputs_;
    if (o->active)
        o->active->close();
    o->active = nullptr;
}

void LinuxAudioDevice::soundQueued()
{
    const std::shared_ptr<Outputs> o = outputs_;
    if (o->active)
        o->active->soundQueued();
}

AudioDevice::Health LinuxAudioDevice::health() const
{
    // Both outputs count from their making; the sum stays monotonic across a
    // switch between them.
    const Health p = outputs_->pulse.health();
    const Health s = outputs_->sdl.health();
    return {p.lateBlocks + s.lateBlocks, p.underruns + s.underruns};
}

} // namespace dorvali
