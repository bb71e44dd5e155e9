#include "platform/linux/UnixShutdownSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace dorvali {

namespace {
int pipeFds[2] = {-1, -1};
constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSignal(int sig)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}
} // namespace

UnixShutdownSignals::UnixShutdownSignals()
{
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { drain(); });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : handledSignals)
        ::sigaction(sig, &sa, nullptr);
}

UnixShutdownSignals::~UnixShutdownSignals()
{
    for (int sig : handledSignals)
        ::signal(sig, SIG_DFL);
    notifier_.reset();
    for (int &fd : pipeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void UnixShutdownSignals::drain()
{
    unsigned char byte;
    while (::read(pipeFds[0], &byte, 1) == 1) {
        if (onShutdown)
            onShutdown(byte);
    }
}

} // namespace dorvali
