#include "platform/MainThreadNotice.h"
#include <QSocketNotifier>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace dorvali {

MainThreadNotice::MainThreadNotice(std::function<void()> onNotice) : onNotice_(std::move(onNotice))
{
    fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd_ < 0) {
        fallback_ = std::make_unique<QObject>();
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drain(); });
}

MainThreadNotice::~MainThreadNotice()
{
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void MainThreadNotice::post()
{
    if (fd_ < 0) {
        QMetaObject::invokeMethod(fallback_.get(), [this] { onNotice_(); }, Qt::QueuedConnection);
        return;
    }
    const uint64_t one = 1;
    // Only a counter at its maximum refuses the write, and then a run is
    // pending anyway.
    [[maybe_unused]] const ssize_t n = ::write(fd_, &one, sizeof one);
}

void MainThreadNotice::drain()
{
    uint64_t count = 0;
    if (::read(fd_, &count, sizeof count) != ssize_t(sizeof count))
        return;
    onNotice_();
}

} // namespace dorvali
