#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace dorvali::bench {

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

double interpolatedPercentile(std::vector<double> v, double q)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const double idx = q * double(v.size() - 1);
    const size_t lo = size_t(idx);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (idx - double(lo));
}

void sleepSeconds(double s)
{
    if (s > 0)
        QThread::usleep((unsigned long)(s * 1e6));
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

namespace {

// User and system CPU seconds from a /proc stat file; -1 when unreadable.
double statCpuSeconds(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = f.readAll();
    // The name in parentheses may hold spaces; the fields after it start
    // with the state at [0]; utime is [11], stime [12].
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

double cpuSeconds(pid_t pid) { return statCpuSeconds(QStringLiteral("/proc/%1/stat").arg(pid)); }

double cpuSeconds(pid_t pid, pid_t tid)
{
    return statCpuSeconds(QStringLiteral("/proc/%1/task/%2/stat").arg(pid).arg(tid));
}

double scheduledCpuSeconds(pid_t pid)
{
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (f.open(QIODevice::ReadOnly))
            total += f.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

std::optional<double> statusValue(const QString &path, const QByteArray &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble();
    return std::nullopt;
}

namespace {
double megabytes(const std::optional<double> &kilobytes) { return kilobytes ? *kilobytes / 1024.0 : -1; }
} // namespace

double residentMegabytes()
{
    return megabytes(statusValue(QStringLiteral("/proc/self/status"), "VmRSS:"));
}

double residentMegabytes(pid_t pid)
{
    return megabytes(statusValue(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:"));
}

AppServices requiredServices(Clock &clock, LogSink &log, Random &random, PreferencesStore &preferences)
{
    AppServices services;
    services.clock = &clock;
    services.log = &log;
    services.random = &random;
    services.preferences = &preferences;
    return services;
}

void Table::header() const
{
    std::printf("%-*s %10s %-3s %s\n", figureWidth_, "figure", "measured", "", "target");
}

void Table::row(const char *figure, double value, const char *unit, const char *target) const
{
    std::printf("%-*s %10.*f %-3s %s\n", figureWidth_, figure, decimals_, value, unit, target);
}

void writePastFirstRun(const QString &configHome, const QByteArray &more)
{
    QDir().mkpath(configHome + QStringLiteral("/dorvali"));
    QFile prefs(configHome + QStringLiteral("/dorvali/preferences.json"));
    if (prefs.open(QIODevice::WriteOnly))
        prefs.write(QByteArray(R"({"onboarded": true)") + (more.isEmpty() ? QByteArray() : ", " + more) + "}");
}

} // namespace dorvali::bench
