#include "core/sound/OutputWorker.h"
#include "core/sound/Mixer.h"
#include "platform/AudioDevice.h"
#include "platform/LogCategories.h"
#include "platform/MainThreadNotice.h"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <system_error>

namespace dorvali {

namespace {
enum Request { startRequest, idleRequest, closeRequest, prepareRequest };
}

// What the output thread shares with the worker, kept alive by the thread
// itself for as long as it runs (also past a worker that left it).
struct OutputWorker::Shared {
    Shared(AudioDevice &d, std::shared_ptr<Mixer> m, MainThreadNotice &n)
        : device(d), mixer(std::move(m)), notice(&n)
    {
    }

    AudioDevice &device;
    const std::shared_ptr<Mixer> mixer;
    std::mutex deviceMutex;
    std::atomic<bool> soundWaiting{false};

    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by `mutex`.
    std::deque<Request> queue;
    std::vector<Report> reports;
    bool busy = false;      // a request is being worked on
    bool stopping = false;  // no more requests: the thread ends once the queue is done
    bool inCall = false;    // inside a device call
    bool inServerCall = false; // one that may wait for a sound server (open, start)
    bool abandoned = false; // the worker is gone: no further device call
    bool finished = false;  // the thread has left its loop
    MainThreadNotice *notice; // null once the worker is gone

    // Output thread: makes one device call unless the worker has gone, and
    // says whether the device may still be used afterwards. The worker only
    // gives up on a thread that is inside a call, so no call begins after it.
    // `waitsForServer`: the call may wait for a sound server's answer.
    template <typename F>
    bool call(F &&f, bool waitsForServer = false)
    {
        {
            std::lock_guard lock(mutex);
            if (abandoned)
                return false;
            inCall = true;
            inServerCall = waitsForServer;
            changed.notify_all();
        }
        f();
        std::lock_guard lock(mutex);
        inCall = false;
        inServerCall = false;
        changed.notify_all();
        return !abandoned;
    }

    bool perform(Request request, Report &report);
    void tellWaitingSounds();
    void run();
};

bool OutputWorker::Shared::perform(Request request, Report &report)
{
    AudioDevice &d = device;
    switch (request) {
    case startRequest: {
        bool open = false, lost = false, running = false;
        if (!call([&] {
                open = d.isOpen();
                lost = open && d.isLost();
                running = !lost && d.isRunning();
            }))
            return false;
        report.kind = Report::Kind::started;
        if (running)
            return true;
        if (lost) {
            qCDebug(lcAudio) << "audio output lost: reopening";
            // The output went away while we used it: open it anew.
            if (!call([&] { d.close(); }))
                return false;
            open = false;
        }
        if (!open) {
            bool ok = false;
            if (!call([&] { ok = d.open(*mixer, &report.error); }, true))
                return false;
            if (!ok) {
                report.kind = Report::Kind::failed;
                // No output pulls the ring: what waits there would play
                // whenever the output comes back, long after its key.
                report.dropped = mixer->dropNewSounds();
                return true;
            }
        }
        // Sounds that came while the output was being opened, or paused,
        // start now. A start that reopens what went away over the pause
        // may find no server: the output is then closed, and told as a
        // failed start.
        bool started = false;
        if (!call(
                [&] {
                    d.start(); // a stream given up over the pause is opened again
                    started = d.isRunning();
                    if (started) {
                        d.soundQueued();
                    } else {
                        report.error = d.startError();
                        if (d.isOpen())
                            d.close();
                    }
                },
                true))
            return false;
        if (!started) {
            report.kind = Report::Kind::failed;
            if (report.error.isEmpty())
                report.error = QStringLiteral("the output did not start");
            report.dropped = mixer->dropNewSounds();
        }
        return true;
    }
    case idleRequest: {
        bool open = false, close = false;
        report.kind = Report::Kind::idled;
        if (!call([&] {
                open = d.isOpen();
                if (!open)
                    return;
                d.pause();
                close = !d.staysOpenWhilePaused() || d.isLost();
            }))
            return false;
        if (!close)
            return true;
        if (!call([&] { d.close(); }))
            return false;
        // Sounds the audio thread never took would play at the next start,
        // long after their keys.
        report.dropped = mixer->dropNewSounds();
        return true;
    }
    case closeRequest:
        return call([&] {
            if (d.isOpen())
                d.close();
        });
    case prepareRequest:
        // Opened paused ahead of the first sound, if it stays open for
        // free; else (or when it cannot be had now) the first sound opens it.
        return call(
            [&] {
                if (d.isOpen())
                    return;
                QString error;
                if (d.open(*mixer, &error) && (!d.staysOpenWhilePaused() || d.isLost()))
                    d.close();
            },
            true);
    }
    return true;
}

void OutputWorker::Shared::tellWaitingSounds()
{
    // The main thread could not have the device for a key's sound: it is
    // told here, after the request that held it. (The main thread checks the
    // note once more itself after leaving it, should this look come first.)
    while (soundWaiting.exchange(false)) {
        std::lock_guard lock(deviceMutex);
        if (!call([&] {
                if (device.isRunning())
                    device.soundQueued();
            }))
            return;
    }
}

void OutputWorker::Shared::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty())
            break;
        const Request request = queue.front();
        queue.pop_front();
        busy = true;
        lock.unlock();
        Report report;
        bool usable;
        {
            std::lock_guard device(deviceMutex);
            usable = perform(request, report);
        }
        if (usable)
            tellWaitingSounds();
        lock.lock();
        busy = false;
        if (abandoned)
            break;
        if (request != closeRequest && request != prepareRequest) {
            reports.push_back(std::move(report));
            if (notice)
                notice->post();
        }
        changed.notify_all();
    }
    finished = true;
    changed.notify_all();
}

OutputWorker::OutputWorker(AudioDevice &device, std::shared_ptr<Mixer> mixer, MainThreadNotice &notice)
    : shared_(std::make_shared<Shared>(device, std::move(mixer), notice))
{
}

OutputWorker::~OutputWorker()
{
    if (!thread_.joinable())
        return; // never asked for anything: nothing of ours is open
    Shared &s = *shared_;
    std::unique_lock lock(s.mutex);
    s.queue.clear();
    s.queue.push_back(closeRequest);
    s.stopping = true;
    s.notice = nullptr;
    s.changed.notify_all();
    // A call that waits for a sound server is given up on after
    // closeWaitMs. Any other call ends by itself (an SDL device closes once
    // its audio thread has had its next block): it is given slowCallWaitMs,
    // lest the device be used by two threads at once as its owner destroys
    // it. Between calls the thread never waits: it is soon in one, or done.
    using Steady = std::chrono::steady_clock;
    const Steady::time_point begun = Steady::now();
    const Steady::time_point serverDeadline = begun + std::chrono::milliseconds(closeWaitMs);
    const Steady::time_point callDeadline = begun + std::chrono::milliseconds(slowCallWaitMs);
    while (!s.finished) {
        const Steady::time_point now = Steady::now();
        if (s.inCall && (now >= callDeadline || (s.inServerCall && now >= serverDeadline)))
            break;
        if (now < serverDeadline)
            s.changed.wait_until(lock, serverDeadline);
        else if (now < callDeadline)
            s.changed.wait_until(lock, callDeadline);
        else
            s.changed.wait(lock);
    }
    if (s.finished) {
        lock.unlock();
        thread_.join();
        return;
    }
    s.abandoned = true;
    lock.unlock();
    qCDebug(lcAudio) << "audio output thread left inside a call that does not return";
    thread_.detach();
}

void OutputWorker::ask(int request)
{
    {
        std::lock_guard lock(shared_->mutex);
        bool running = thread_.joinable();
        if (!running) {
            try {
                thread_ = std::thread([s = shared_] { s->run(); });
                running = true;
            } catch (const std::system_error &) {
            }
        }
        if (running) {
            shared_->queue.push_back(Request(request));
            shared_->changed.notify_all();
            return;
        }
    }
    // No thread to be had: the request is done here, as it comes.
    Report report;
    {
        std::lock_guard device(shared_->deviceMutex);
        shared_->perform(Request(request), report);
    }
    if (request == closeRequest || request == prepareRequest)
        return;
    std::lock_guard lock(shared_->mutex);
    shared_->reports.push_back(std::move(report));
    shared_->notice->post();
}

void OutputWorker::start()
{
    ask(startRequest);
}

void OutputWorker::prepare()
{
    ask(prepareRequest);
}

void OutputWorker::idle()
{
    ask(idleRequest);
}

std::vector<OutputWorker::Report> OutputWorker::takeReports()
{
    std::vector<Report> out;
    std::lock_guard lock(shared_->mutex);
    out.swap(shared_->reports);
    return out;
}

OutputWorker::Nudge OutputWorker::soundQueued()
{
    Shared &s = *shared_;
    std::unique_lock device(s.deviceMutex, std::try_to_lock);
    if (!device) {
        // The output thread is in a request: it looks at the note when it
        // lets go. Should it have let go just before the note was left, the
        // device is free now and the note is taken here.
        s.soundWaiting.store(true);
        if (!device.try_lock() || !s.soundWaiting.exchange(false))
            return Nudge::deferred;
    }
    if (!s.device.isRunning())
        return Nudge::notRunning;
    s.device.soundQueued();
    return Nudge::told;
}

bool OutputWorker::isRunning()
{
    std::unique_lock device(shared_->deviceMutex, std::try_to_lock);
    return device && shared_->device.isRunning();
}

void OutputWorker::waitUntilIdle()
{
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [&] { return shared_->queue.empty() && !shared_->busy; });
}

bool OutputWorker::isBusy() const
{
    std::lock_guard lock(shared_->mutex);
    return !shared_->queue.empty() || shared_->busy;
}

} // namespace dorvali
