// Every key's sound on the sound servers users have: the sound engine on the
// sound-server output, side by side with a plain libpulse player, against a
// private PulseAudio or PipeWire (its pulse server, as Debian 12's desktop
// runs it) with a null sink whose monitor is recorded. The recorder asks for
// 50 ms, more than the players, so the sink runs at the latency the player
// under measurement asks for, as on a desktop where nothing else plays.
//
// For each player: keys a quarter second apart (with a little jitter, so
// they fall at every phase of the server's period), then the first key after
// each of a number of idle pauses. Each sound is found on the monitor and
// judged whole (its loudest sample, the attack, within 10 % of the whole
// sound's), cut (lower: its start lost) or missing, and dated from the key's
// send to when the sink plays its first loud sample.
//
//   bench_key_sound [--server pulse|pipewire|both] [--keys N] [--pauses N]
//                   [--pause-seconds S] [--busy] [--sdl]
//
// --busy keeps every core busy with spinning processes meanwhile. --sdl adds
// the engine on SDL's output (through the same server) as a third player.
#include "BenchSupport.h"
#include "KeySounds.h"
#include "MonitorRecorder.h"
#include "TestEnvironment.h"

#include "core/sound/Keyboard.h"
#include "core/sound/Mixer.h"
#include "core/sound/SoundEngine.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "platform/linux/LinuxAudioDevice.h"
#include "platform/linux/PulseAudioDevice.h"
#include "platform/linux/SdlAudioDevice.h"

#include <QCoreApplication>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace dorvali;
using namespace dorvali::test;
using bench::interpolatedPercentile;
using bench::sleepSeconds;

namespace {

constexpr float engineGain = 0.8f; // the engine's volume at creation

float loudest(const SoundBuffer &b)
{
    float p = 0;
    for (float s : *b)
        p = std::max(p, std::abs(s));
    return p;
}

// One click at a time, mixed into the next block the server asks for: what a
// plain libpulse player does with a 20 ms queue.
class PlainPlayer {
public:
    bool open()
    {
        loop_ = pa_threaded_mainloop_new();
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Plain player");
        pa_context_set_state_callback(context_, [](pa_context *, void *l) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(l), 0); }, loop_);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
            || pa_threaded_mainloop_start(loop_) < 0)
            return false;
        pa_threaded_mainloop_lock(loop_);
        while (pa_context_get_state(context_) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
            pa_threaded_mainloop_wait(loop_);
        bool ok = pa_context_get_state(context_) == PA_CONTEXT_READY;
        if (ok) {
            const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 2};
            stream_ = pa_stream_new(context_, "Plain clicks", &spec, nullptr);
            pa_stream_set_write_callback(stream_, &PlainPlayer::write, this);
            pa_stream_set_state_callback(stream_, [](pa_stream *, void *l) {
                pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(l), 0); }, loop_);
            pa_buffer_attr attr;
            std::memset(&attr, 0xff, sizeof attr);
            attr.tlength = 48000 / 50 * 8; // 20 ms
            ok = pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) == 0;
            while (ok && pa_stream_get_state(stream_) == PA_STREAM_CREATING)
                pa_threaded_mainloop_wait(loop_);
            ok = ok && pa_stream_get_state(stream_) == PA_STREAM_READY;
        }
        pa_threaded_mainloop_unlock(loop_);
        return ok;
    }
    ~PlainPlayer()
    {
        if (loop_)
            pa_threaded_mainloop_stop(loop_);
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_)
            pa_threaded_mainloop_free(loop_);
    }
    void play(const SoundBuffer &b)
    {
        pa_threaded_mainloop_lock(loop_);
        held_ = b;
        pending_.store(b.get(), std::memory_order_release);
        pa_threaded_mainloop_unlock(loop_);
    }

private:
    static void write(pa_stream *s, size_t bytes, void *self)
    {
        auto *me = static_cast<PlainPlayer *>(self);
        void *data = nullptr;
        if (pa_stream_begin_write(s, &data, &bytes) < 0 || !data)
            return;
        auto *out = static_cast<float *>(data);
        const size_t frames = bytes / 8;
        if (const auto *p = me->pending_.exchange(nullptr)) {
            me->playing_ = p;
            me->at_ = 0;
        }
        float left, right;
        Mixer::panGains(0, &left, &right);
        for (size_t i = 0; i < frames; ++i) {
            float x = 0;
            if (me->playing_ && me->at_ < me->playing_->size())
                x = (*me->playing_)[me->at_++] * engineGain;
            out[2 * i] = x * left;
            out[2 * i + 1] = x * right;
        }
        pa_stream_write(s, data, frames * 8, nullptr, 0, PA_SEEK_RELATIVE);
    }

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    SoundBuffer held_;
    std::atomic<const std::vector<float> *> pending_{nullptr};
    const std::vector<float> *playing_ = nullptr;
    size_t at_ = 0;
};

// Every core kept busy by processes of their own, at normal priority.
class BusyCores {
public:
    BusyCores()
    {
        const pid_t parent = getpid();
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent)
                    _exit(0);
                volatile unsigned long x = 0;
                for (;;)
                    x = x + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~BusyCores()
    {
        for (pid_t p : pids_) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> pids_;
};

struct Options {
    int keys = 200;
    int pauses = 10;
    double pauseSeconds = 21;
    int opens = 5;
    bool busy = false;
    bool sdl = false;
};

struct Figures {
    QString player;
    KeySoundCount typed, afterPause, afterOpen;
    std::vector<KeySound> typedKeys, pauseKeys, openKeys;
    QString health;
};

QString ms(double v) { return QString::number(v, 'f', 2); }

QString spread(const std::vector<KeySound> &keys, size_t from = 0, size_t to = size_t(-1))
{
    std::vector<double> v;
    double resolution = 0;
    for (size_t i = from; i < std::min(to, keys.size()); ++i) {
        if (keys[i].heard) {
            v.push_back(keys[i].heardMs);
            resolution = std::max(resolution, keys[i].spreadMs);
        }
    }
    if (v.empty())
        return QStringLiteral("none");
    return QStringLiteral("median %1 / p95 %2 / max %3 ms (±%4 ms)")
        .arg(ms(interpolatedPercentile(v, 0.5)), ms(interpolatedPercentile(v, 0.95)),
             ms(*std::max_element(v.begin(), v.end())), QString::number(std::max(resolution, 1e3 / 48000), 'f', 3));
}

QString counted(const KeySoundCount &c)
{
    return QStringLiteral("%1 whole, %2 cut, %3 missing, %4 louder than one sound")
        .arg(c.whole).arg(c.cut).arg(c.missing).arg(c.loud);
}

// Keys through the sound engine on `device`, each the given recipe's key sound.
Figures runEngine(const QString &name, AudioDevice &device, MonitorRecorder &rec, const Options &o)
{
    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    SoundEngine engine(16, device, clock, log, random);
    const Recipe classic = Keyboard::named("classic").recipe;
    engine.ensureBank(classic);
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> jitter(0.0, 0.05);
    const auto key = [&](std::vector<KeySound> &into) {
        const int voice = engine.nextVoice();
        KeySound k;
        k.sentAt = MonitorRecorder::now();
        engine.play(classic, KeyKind::key, 0, false, 0);
        QCoreApplication::processEvents(); // the engine asks its output thread to start from the event loop
        k.wholePeak = loudest(engine.voice(voice).buffer) * engineGain * std::cos(float(M_PI) / 4);
        into.push_back(k);
    };
    Figures f;
    f.player = name;
    for (int i = 0; i < o.keys; ++i) {
        key(f.typedKeys);
        sleepSeconds(0.25 + jitter(gen));
        QCoreApplication::processEvents();
    }
    for (int p = 0; p < o.pauses; ++p) {
        clock.advance(SoundEngine::idleSeconds + 1);
        engine.runIdleCheck();
        sleepSeconds(o.pauseSeconds + jitter(gen));
        QCoreApplication::processEvents();
        key(f.pauseKeys);
        sleepSeconds(0.3);
        QCoreApplication::processEvents();
    }
    sleepSeconds(0.3);
    engine.settleOutput();
    const SoundEngine::Health h = engine.health();
    f.health = QStringLiteral("%1 late blocks, %2 underruns, %3 sounds dropped")
                   .arg(h.lateBlocks).arg(h.underruns).arg(h.droppedSounds);
    f.typed = judge(rec, f.typedKeys);
    f.afterPause = judge(rec, f.pauseKeys);
    return f;
}

Figures runPlain(MonitorRecorder &rec, const Options &o)
{
    Figures f;
    f.player = QStringLiteral("plain libpulse player, 20 ms queue");
    PlainPlayer player;
    if (!player.open())
        return f;
    sleepSeconds(1.0);
    const SoundBuffer click = [] {
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        LinuxAudioDevice none(LinuxAudioDevice::Choice::sdl);
        SoundEngine e(1, none, clock, log, random);
        const Recipe classic = Keyboard::named("classic").recipe;
        e.ensureBank(classic);
        return e.bank(classic)->variations.at(KeyKind::key).front();
    }();
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> jitter(0.0, 0.05);
    const float whole = loudest(click) * engineGain * std::cos(float(M_PI) / 4);
    for (int i = 0; i < o.keys; ++i) {
        f.typedKeys.push_back({MonitorRecorder::now(), whole});
        player.play(click);
        sleepSeconds(0.25 + jitter(gen));
    }
    sleepSeconds(0.3);
    f.typed = judge(rec, f.typedKeys);
    return f;
}

void print(const Figures &f, const MonitorRecorder::Latency &sink)
{
    std::printf("%s\n", f.player.toUtf8().constData());
    std::printf("  %zu typed keys: %s\n", f.typedKeys.size(), counted(f.typed).toUtf8().constData());
    std::printf("    heard, all: %s\n", spread(f.typedKeys).toUtf8().constData());
    std::printf("    heard, the first 30 after the output opened: %s\n", spread(f.typedKeys, 0, 30).toUtf8().constData());
    if (!f.openKeys.empty()) {
        std::printf("  %zu first keys after the program started: %s\n", f.openKeys.size(),
                    counted(f.afterOpen).toUtf8().constData());
        std::printf("    heard: %s\n", spread(f.openKeys).toUtf8().constData());
    }
    if (!f.pauseKeys.empty()) {
        std::printf("  %zu first keys after an idle pause: %s\n", f.pauseKeys.size(),
                    counted(f.afterPause).toUtf8().constData());
        std::printf("    heard: %s\n", spread(f.pauseKeys).toUtf8().constData());
    }
    if (sink.median >= 0)
        std::printf("  the sink's latency meanwhile: min %s / median %s / max %s ms\n", ms(sink.min * 1e3).toUtf8().constData(),
                    ms(sink.median * 1e3).toUtf8().constData(), ms(sink.max * 1e3).toUtf8().constData());
    if (!f.health.isEmpty())
        std::printf("  health: %s\n", f.health.toUtf8().constData());
    std::fflush(stdout);
}

// The first key after the program starts, each time with a new engine that
// prepares its output as the program does, a second before the key.
void runOpens(Figures &f, MonitorRecorder &rec, const Options &o)
{
    const Recipe classic = Keyboard::named("classic").recipe;
    for (int i = 0; i < o.opens; ++i) {
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        PulseAudioDevice device(LinuxAudioDevice::pulseOptionsFromEnvironment());
        SoundEngine engine(16, device, clock, log, random);
        engine.ensureBank(classic);
        engine.prepareOutput();
        sleepSeconds(1.0);
        KeySound k;
        k.sentAt = MonitorRecorder::now();
        engine.play(classic, KeyKind::key, 0, false, 0);
        QCoreApplication::processEvents();
        k.wholePeak = loudest(engine.voice(0).buffer) * engineGain * std::cos(float(M_PI) / 4);
        f.openKeys.push_back(k);
        sleepSeconds(0.3);
        QCoreApplication::processEvents();
        engine.settleOutput();
    }
    sleepSeconds(0.3);
    f.afterOpen = judge(rec, f.openKeys);
}

template <typename Server>
int runServer(const char *title, const Options &o)
{
    TempXdg xdg;
    Server server;
    if (!server.ok()) {
        std::printf("%s: the private server did not start\n", title);
        return 1;
    }
    std::printf("== %s%s ==\n", title, o.busy ? ", every core busy" : "");
    std::fflush(stdout);
    MonitorRecorder rec;
    if (!rec.start()) {
        std::printf("cannot record the null sink's monitor\n");
        return 1;
    }
    sleepSeconds(2.5);
    std::unique_ptr<BusyCores> busy;
    if (o.busy)
        busy = std::make_unique<BusyCores>();
    {
        const double since = MonitorRecorder::now();
        Figures f;
        {
            PulseAudioDevice device(LinuxAudioDevice::pulseOptionsFromEnvironment());
            f = runEngine(QStringLiteral("Dorvali (sound-server output)"), device, rec, o);
        }
        sleepSeconds(0.5);
        runOpens(f, rec, o);
        print(f, rec.sinkLatency(since));
    }
    sleepSeconds(1.0);
    if (o.sdl) {
        const double since = MonitorRecorder::now();
        SdlAudioDevice device;
        print(runEngine(QStringLiteral("Dorvali on SDL"), device, rec, o), rec.sinkLatency(since));
        sleepSeconds(1.0);
    }
    {
        const double since = MonitorRecorder::now();
        print(runPlain(rec, o), rec.sinkLatency(since));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    QString server = QStringLiteral("both");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--server"))
            server = next();
        else if (a == QLatin1String("--keys"))
            o.keys = std::max(1, next().toInt());
        else if (a == QLatin1String("--pauses"))
            o.pauses = std::max(0, next().toInt());
        else if (a == QLatin1String("--pause-seconds"))
            o.pauseSeconds = std::max(0.0, next().toDouble());
        else if (a == QLatin1String("--opens"))
            o.opens = std::max(0, next().toInt());
        else if (a == QLatin1String("--busy"))
            o.busy = true;
        else if (a == QLatin1String("--sdl"))
            o.sdl = true;
        else {
            std::fprintf(stderr, "usage: bench_key_sound [--server pulse|pipewire|both] [--keys N] [--pauses N] "
                                 "[--pause-seconds S] [--opens N] [--busy] [--sdl]\n");
            return 2;
        }
    }
    std::printf("Key to sound on a private server's null sink; the recorder asks for 50 ms, so the sink runs at\n"
                "the player's own latency. Heard: from the key's send to when the sink plays the sound's first\n"
                "loud sample (its place on the monitor plus the sink's latency, on the sink's clock), to a\n"
                "sample at 48 kHz and the timing reports' agreement (printed as ±). Whole: the sound's loudest\n"
                "sample within 10 %% of the whole sound's; cut: below (its start lost).\n");
    int status = 0;
    if (server != QLatin1String("pipewire"))
        status |= runServer<PrivatePulse>("PulseAudio", o);
    if (server != QLatin1String("pulse"))
        status |= runServer<PrivatePipeWire>("PipeWire's pulse server", o);
    return status;
}
