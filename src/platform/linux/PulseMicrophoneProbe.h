#pragma once
#include "platform/MicrophoneProbe.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <thread>

namespace dorvali {

// Whether a microphone is recording: the sound server's default input (not a
// monitor of an output) is RUNNING; only when no sound server answers, whether
// an ALSA capture stream is RUNNING under /proc/asound. The sound server
// connection is asked for on first use and kept, following changes by
// subscription, so each answer is a quick read; when the server is gone it is
// tried again at most every ten seconds. Any failure counts as not in use.
//
// Threads: every public member runs on the calling (main) thread and never
// waits for the sound server. The connection is made, and given up, on a
// thread of its own; libpulse's thread then runs it and stores each answer in
// atomics that isMicrophoneInUse() reads. So a call answers with what is known
// at that moment: until a new connection's server answers, the answer before
// (not in use, at first); a server that has not answered within
// connectTimeoutMs counts as none (the /proc/asound check answers meanwhile).
//
// The thread starts with the first connection asked for. Destroying the probe
// ends the connection and the thread, which takes no time worth speaking of:
// nothing there waits for the server. A thread that still has not ended after
// exitWaitMs is left to end with the process, keeping what it uses alive.
class PulseMicrophoneProbe final : public MicrophoneProbe {
public:
    struct Options {
        QString procAsound = QStringLiteral("/proc/asound");
        bool usePulse = true;
        int connectTimeoutMs = 250;
    };
    static constexpr int exitWaitMs = 500;

    PulseMicrophoneProbe();
    explicit PulseMicrophoneProbe(Options options);
    ~PulseMicrophoneProbe() override;
    PulseMicrophoneProbe(const PulseMicrophoneProbe &) = delete;
    PulseMicrophoneProbe &operator=(const PulseMicrophoneProbe &) = delete;

    bool isMicrophoneInUse() override;

    // Whether a capture substream under an /proc/asound tree is RUNNING.
    static bool captureRunning(const QString &procAsound);

private:
    struct Pulse;
    struct Shared;
    // Asks the connection thread for a new connection (the one before, if
    // any, failed).
    void askToConnect();

    Options options_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    uint64_t attempt_ = 0; // the connection asked for last; 0: none yet
    qint64 attemptMs_ = -1;
    bool last_ = false; // the latest answer given
};

} // namespace dorvali
