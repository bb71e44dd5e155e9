#include "platform/linux/PulseMicrophoneProbe.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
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

// The connection to the sound server, run by libpulse's own thread. The
// callbacks only store into atomics that the main thread reads.
struct PulseMicrophoneProbe::Pulse {
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    std::atomic<bool> answered{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> running{false};

    ~Pulse()
    {
        if (loop)
            pa_threaded_mainloop_stop(loop);
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop)
            pa_threaded_mainloop_free(loop);
    }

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
            self->running = false;
            self->failed = true;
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
            self->running = false;
            self->answered = true;
            return;
        }
        pa_operation_unref_safe(pa_context_get_source_info_by_name(c, info->default_source_name, &Pulse::sourceInfo, self));
    }

    static void sourceInfo(pa_context *, const pa_source_info *info, int eol, void *data)
    {
        auto *self = static_cast<Pulse *>(data);
        if (eol != 0) {
            self->answered = true;
            return;
        }
        if (!info) {
            self->running = false;
            return;
        }
        // A monitor of an output is not a microphone.
        self->running = info->state == PA_SOURCE_RUNNING && info->monitor_of_sink == PA_INVALID_INDEX;
    }
};

PulseMicrophoneProbe::PulseMicrophoneProbe() : PulseMicrophoneProbe(Options{}) {}

PulseMicrophoneProbe::PulseMicrophoneProbe(Options options) : options_(std::move(options)) {}

PulseMicrophoneProbe::~PulseMicrophoneProbe() = default;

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

bool PulseMicrophoneProbe::isMicrophoneInUse()
{
    if (options_.usePulse) {
        if (pulse_ && pulse_->failed)
            pulse_.reset();
        if (!pulse_ && (lastAttemptMs_ < 0 || steadyMs() - lastAttemptMs_ >= 10000)) {
            lastAttemptMs_ = steadyMs();
            pulse_ = std::make_unique<Pulse>();
            if (!pulse_->connect()) {
                pulse_.reset();
            } else {
                // The first answer is awaited briefly; later ones are kept current.
                QDeadlineTimer deadline(options_.connectTimeoutMs);
                while (!pulse_->answered && !pulse_->failed && !deadline.hasExpired())
                    QThread::msleep(2);
            }
        }
        // A sound server that answers is the truth: it may well keep a
        // capture stream of the card open while its default input is idle.
        if (pulse_ && !pulse_->failed && pulse_->answered)
            return pulse_->running;
    }
    return captureRunning(options_.procAsound);
}

} // namespace dorvali
