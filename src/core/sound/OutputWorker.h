#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dorvali {

class AudioDevice;
class MainThreadNotice;
class Mixer;

// Opens, starts, pauses and closes the sound output on a thread of its own,
// so that a sound server that takes its time (or takes the connection and
// never answers) holds up no key. The device is given the mixer to pull.
//
// Threads: every public member runs on the main thread (the sound engine's).
// The device's open(), start(), pause() and close() run on the output thread,
// one request after another in the order they were asked for. The two meet
// through a queue of requests and a list of reports under one mutex; each
// report is announced by `notice` and taken on the main thread with
// takeReports(). The device itself is guarded by a second mutex: the output
// thread holds it for the whole of a request, and the main thread only ever
// try-locks it, for the quick calls a key makes (isRunning(), soundQueued());
// when it cannot have it, it leaves a note that the output thread acts on
// after the request. So nothing on the main thread waits for the output
// thread, however long a device call takes.
//
// The thread starts with the first request. Destroying the worker drops the
// requests not yet begun, asks for the output to be closed and waits for
// that, at most closeWaitMs while the thread is in a call that waits for a
// sound server (slowCallWaitMs in any other). A thread still in such a call
// then (a server that never answers) is left to end with the process: it
// makes no further call once its call returns, and keeps the mixer alive
// until then. Its device must stay usable until that call returns (the
// program's output keeps what a call uses alive by itself).
class OutputWorker {
public:
    struct Report {
        enum class Kind {
            started, // the output is open and started (a lost one opened anew)
            failed,  // it could not be opened: `error` says why
            idled    // it was paused, and closed unless it stays open while paused
        };
        Kind kind = Kind::started;
        QString error;
        // Sounds that waited in the mixer for an output that is not there
        // (it failed to open, or was closed): dropped, never played late.
        uint64_t dropped = 0;
    };

    // How long the worker's end waits for a call that waits for a sound
    // server (open, start), and for any other call.
    static constexpr int closeWaitMs = 500;
    static constexpr int slowCallWaitMs = 5000;

    OutputWorker(AudioDevice &device, std::shared_ptr<Mixer> mixer, MainThreadNotice &notice);
    ~OutputWorker();
    OutputWorker(const OutputWorker &) = delete;
    OutputWorker &operator=(const OutputWorker &) = delete;

    // Asks for the output to be started: a lost output is closed first, a
    // closed one opened; then it is started and told of waiting sounds.
    void start();
    // Asks for the output to be opened, paused, unless it is open: kept
    // so if it stays open while paused, else closed again. Nothing is
    // reported; a failure is met again by the first start.
    void prepare();
    // Asks for the output to be paused, and closed unless it stays open
    // while paused (or is lost).
    void idle();
    // The reports of the requests done since the last call, in order.
    std::vector<Report> takeReports();

    // What soundQueued() found.
    enum class Nudge {
        told,       // the running output was told of the new sound
        deferred,   // the output thread holds the device: it tells it when done
        notRunning  // the output is not running (it was lost under us)
    };
    // Tells a running output that a new sound waits in the mixer, without
    // waiting for the output thread.
    Nudge soundQueued();
    // Whether the output runs, as far as can be seen without waiting (not
    // while the output thread works on it).
    bool isRunning();
    // Blocks until every request asked for is done (tests, benchmarks;
    // never on the key path).
    void waitUntilIdle();
    // Whether requests are asked for and not done yet.
    bool isBusy() const;

private:
    struct Shared;
    void ask(int request);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace dorvali
