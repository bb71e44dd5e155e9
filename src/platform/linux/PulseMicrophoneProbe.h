#pragma once
#include "platform/MicrophoneProbe.h"
#include <QString>
#include <memory>

namespace dorvali {

// Whether a microphone is recording: the sound server's default input (not a
// monitor of an output) is RUNNING; only when no sound server answers, whether
// an ALSA capture stream is RUNNING under /proc/asound. The sound server connection is made on first use and kept,
// following changes by subscription, so each answer is a quick read; when the
// server is gone it is tried again at most every ten seconds. Any failure
// counts as not in use.
class PulseMicrophoneProbe final : public MicrophoneProbe {
public:
    struct Options {
        QString procAsound = QStringLiteral("/proc/asound");
        bool usePulse = true;
        int connectTimeoutMs = 250;
    };
    PulseMicrophoneProbe();
    explicit PulseMicrophoneProbe(Options options);
    ~PulseMicrophoneProbe() override;

    bool isMicrophoneInUse() override;

    // Whether a capture substream under an /proc/asound tree is RUNNING.
    static bool captureRunning(const QString &procAsound);

private:
    struct Pulse;
    Options options_;
    std::unique_ptr<Pulse> pulse_;
    qint64 lastAttemptMs_ = -1;
};

} // namespace dorvali
