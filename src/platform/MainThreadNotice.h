#pragma once
#include <QtGlobal>
#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

namespace dorvali {

// Tells the main thread's event loop, from any thread, that something waits
// for it there; `onNotice` then runs on the main thread. Several posts before
// the loop gets to it run it once.
//
// Threads: made, destroyed and run on the main thread; post() from any
// thread, never after the notice is destroyed (its owner stops the threads
// that post first). The notice carries no data: what it announces is handed
// over under the poster's own mutex. It travels through an eventfd, which
// ThreadSanitizer sees as ordering the post before the run, where a call
// queued through Qt's event queue would be ordered inside Qt only.
class MainThreadNotice {
public:
    explicit MainThreadNotice(std::function<void()> onNotice);
    ~MainThreadNotice();
    MainThreadNotice(const MainThreadNotice &) = delete;
    MainThreadNotice &operator=(const MainThreadNotice &) = delete;

    // Any thread: asks for one run of `onNotice` on the main thread.
    void post();

private:
    void drain();

    std::function<void()> onNotice_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Without an eventfd (no file descriptor left): a queued call to this.
    std::unique_ptr<QObject> fallback_;
};

} // namespace dorvali
