#pragma once
#include "platform/AppServices.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace dorvali::bench {

// Runs the event loop until `done` holds or `ms` of real time passed; returns
// done(). Unlike the tests' waitFor it never sleeps between turns: the time it
// takes to notice `done` is part of what the benchmarks measure.
bool waitFor(const std::function<bool()> &done, int ms = 10000);

// The middle value (the upper one of an even count); -1 when there is none.
double median(std::vector<double> v);

// The value that the share `q` of the runs stays within (nearest rank, no
// interpolation); -1 when there is none.
double percentile(std::vector<double> v, double q);
// The same, read between the two nearest runs (linear interpolation), for
// the few samples of a latency; -1 when there is none.
double interpolatedPercentile(std::vector<double> v, double q);

// Sleeps for `s` seconds (none when `s` is not positive).
void sleepSeconds(double s);

// CPU time of the calling thread in milliseconds: the machine may be shared,
// and wall time then counts other programs' turns too.
double threadCpuMs();

// CPU time of every thread of the process in milliseconds, for work that is
// spread over a thread pool.
double processCpuMs();

// CPU seconds (user + system) the process `pid` has used; -1 when it is gone.
double cpuSeconds(pid_t pid);
// The same for one thread of `pid` (its main thread has the process's id).
double cpuSeconds(pid_t pid, pid_t tid);
// The scheduler's own count of the time every thread of `pid` ran, in
// nanoseconds' precision (/proc/<pid>/task/*/schedstat). The ticks behind
// cpuSeconds() are charged to whoever runs at the tick: a program that wakes
// on timers for a few hundred microseconds at a time is charged by chance.
double scheduledCpuSeconds(pid_t pid);

// The first number after `key` in a /proc status file, if the file has it.
std::optional<double> statusValue(const QString &path, const QByteArray &key);

// Resident memory of this process, or of `pid`, in megabytes; -1 when unknown.
double residentMegabytes();
double residentMegabytes(pid_t pid);

// The services a model cannot do without, and nothing more.
// Writes a preferences file that says the first run is over, so a program
// started on `configHome` measures without its welcome window. `more` adds
// members to the file's object (`"showZub": false`).
void writePastFirstRun(const QString &configHome, const QByteArray &more = QByteArray());

AppServices requiredServices(Clock &clock, LogSink &log, Random &random, PreferencesStore &preferences);

// The table most benchmarks print: figure, measured value, unit, target.
class Table {
public:
    Table(int figureWidth, int decimals) : figureWidth_(figureWidth), decimals_(decimals) {}
    void header() const;
    void row(const char *figure, double value, const char *unit, const char *target) const;

private:
    int figureWidth_;
    int decimals_;
};

} // namespace dorvali::bench
