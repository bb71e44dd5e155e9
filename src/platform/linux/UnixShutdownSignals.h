#pragma once
#include "platform/ShutdownSignals.h"

#include <memory>

class QSocketNotifier;

namespace dorvali {

// SIGTERM, SIGINT and SIGHUP turned into calls on the main thread: the signal
// handler only writes the number into a pipe that a socket notifier reads.
// One instance per process.
class UnixShutdownSignals final : public ShutdownSignals {
public:
    UnixShutdownSignals();
    ~UnixShutdownSignals() override;

private:
    void drain();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace dorvali
