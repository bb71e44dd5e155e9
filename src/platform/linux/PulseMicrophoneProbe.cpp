#include "platform/linux/PulseMicrophoneProbe.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <pulse/pulseaudio.h>

namespace dorvali {

namespace {

qint64 steadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

// What the probe shares with its connection thread, kept alive by the thread
// itself for as long as it runs (also past a probe that left it).
struct PulseMicrophoneProbe::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by `mutex`.
    uint64_t wanted = 0;   // the connection asked for last
    bool stopping = false; // the probe is gone: give up the connection and end
    bool finished = false; // the thread has given it up and left its loop

    // Written by the connection's threads, read by the probe: the number of
    // the connection whose server answered, or that failed (0: none), and
    // that server's answer.
    std::atomic<uint64_t> answered{0};
    std::atomic<uint64_t> failed{0};
    std::atomic<bool> running{false};

    void run();
};

// One connection to the sound server, made and given up on the probe's
// connection thread and run by libpulse's own thread. The callbacks only
// store into the shared atomics, marked with the connection's number.
struct PulseMicrophoneProbe::Pulse {
    Pulse(Shared &s, uint64_t n) : shared(s), number(n) {}
    Pulse(const Pulse &) = delete;
    Pulse &operator=(const Pulse &) = delete;

    Shared &shared;
    const uint64_t number;
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;

    ~Pulse()
    {
        if (loop)
            pa_threaded_mainloop_stop(loop); // no callback runs after this
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop)
            pa_threaded_mainloop_free(loop);
    }

    // Starts connecting; the outcome comes to the callbacks.
    bool connect()
    {
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Dorvali");
        if (!context)
            return false;
        pa_context_set_state_callback(context, &Pulse::stateChanged, this);
        pa_context_set_subscribe_callback(context, &Pulse::subscribed, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        return pa_threaded_mainloop_start(loop) >= 0;
    }

    void query() { pa_operation_unref_safe(pa_context_get_server_info(context, &Pulse::serverInfo, this)); }

    void answer() { shared.answered.store(number); }

    static void pa_operation_unref_safe(pa_operation *op)
    {
        if (op)
            pa_operation_unref(op);
    }

    static void stateChanged(pa_context *c, void *data)
    {
        auto *self = static_cast<Pulse *>(data);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            pa_operation_unref_safe(pa_context_subscribe(
                c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
                nullptr));
            self->query();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->shared.running = false;
            self->shared.failed.store(self->number);
            break;
        default:
            break;
        }
    }

    static void subscribed(pa_context *, pa_subscription_event_type_t, uint32_t, void *data)
    {
        static_cast<Pulse *>(data)->query();
    }

    static void serverInfo(pa_context *c, const pa_server_info *info, void *data)
    {
        auto *self = static_cast<Pulse *>(data);
        if (!info || !info->default_source_name) {
            self->shared.running = false;
            self->answer();
            return;
        }
        pa_operation_unref_safe(pa_context_get_source_info_by_name(c, info->default_source_name, &Pulse::sourceInfo, self));
    }

    static void sourceInfo(pa_context *, const pa_source_info *info, int eol, void *data)
    {
        auto *self = static_cast<Pulse *>(data);
        if (eol != 0) {
            self->answer();
            return;
        }
        if (!info) {
            self->shared.running = false;
            return;
        }
        // A monitor of an output is not a microphone.
        self->shared.running = info->state == PA_SOURCE_RUNNING && info->monitor_of_sink == PA_INVALID_INDEX;
    }
};

void PulseMicrophoneProbe::Shared::run()
{
    std::unique_ptr<Pulse> pulse;
    uint64_t made = 0;
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return stopping || wanted != made; });
        if (stopping)
            break;
        made = wanted;
        lock.unlock();
        // The connection before failed: given up before the new one is made,
        // so that no callback of it stores anything afterwards.
        pulse.reset();
        pulse = std::make_unique<Pulse>(*this, made);
        if (!pulse->connect()) {
            pulse.reset();
            failed.store(made);
        }
        lock.lock();
    }
    lock.unlock();
    pulse.reset();
    lock.lock();
    finished = true;
    changed.notify_all();
}

PulseMicrophoneProbe::PulseMicrophoneProbe() : PulseMicrophoneProbe(Options{}) {}

PulseMicrophoneProbe::PulseMicrophoneProbe(Options options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>())
{
}

PulseMicrophoneProbe::~PulseMicrophoneProbe()
{
    if (!thread_.joinable())
        return; // never connected
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->changed.notify_all();
    const bool finished = shared_->changed.wait_for(lock, std::chrono::milliseconds(exitWaitMs),
                                                    [&] { return shared_->finished; });
    lock.unlock();
    if (finished)
        thread_.join();
    else
        thread_.detach();
}

bool PulseMicrophoneProbe::captureRunning(const QString &procAsound)
{
    const QDir root(procAsound);
    for (const QString &card : root.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir cardDir(root.filePath(card));
        for (const QString &pcm : cardDir.entryList({QStringLiteral("pcm*c")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir pcmDir(cardDir.filePath(pcm));
            for (const QString &sub : pcmDir.entryList({QStringLiteral("sub*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
                QFile status(QDir(pcmDir.filePath(sub)).filePath(QStringLiteral("status")));
                if (!status.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray first = status.readLine(256).trimmed();
                if (first == "state: RUNNING")
                    return true;
            }
        }
    }
    return false;
}

void PulseMicrophoneProbe::askToConnect()
{
    attemptMs_ = steadyMs();
    std::lock_guard lock(shared_->mutex);
    const uint64_t number = ++attempt_;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([s = shared_] { s->run(); });
        } catch (const std::system_error &) {
            shared_->failed.store(number); // no thread: no server to be asked
            return;
        }
    }
    shared_->wanted = number;
    shared_->changed.notify_all();
}

bool PulseMicrophoneProbe::isMicrophoneInUse()
{
    if (options_.usePulse) {
        auto failed = [&] { return shared_->failed.load() == attempt_; };
        // A sound server that answers is the truth: it may well keep a
        // capture stream of the card open while its default input is idle.
        if (attempt_ != 0 && !failed() && shared_->answered.load() == attempt_)
            return last_ = shared_->running.load();
        if ((attempt_ == 0 || failed()) && (attemptMs_ < 0 || steadyMs() - attemptMs_ >= 10000))
            askToConnect();
        // A new connection's server has its time to answer; meanwhile the
        // answer before stands.
        if (attempt_ != 0 && !failed() && steadyMs() - attemptMs_ < options_.connectTimeoutMs)
            return last_;
    }
    return last_ = captureRunning(options_.procAsound);
}

} // namespace dorvali
