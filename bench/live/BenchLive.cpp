// Figures of the live typing engine: key-to-sound latency end to end (XTest
// key to onset on a private sound server's null sink: when it showed on the
// sink's monitor, and when the sink plays it), CPU share while idle and while
// typing, resident memory, and the cost of one key press in the model.
// Prints one table, each figure with what it resolves.
//
//   bench_live [--idle-seconds N] [--warm N] [--cold N] [--quick]
//
// DORVALI_AUDIO_OUTPUT=sdl|pulse and DORVALI_AUDIO_IDLE=stream|release are
// passed on to the program, to compare outputs and idle modes.
#include "BenchSupport.h"
#include "DorvaliProcess.h"
#include "KeyLatency.h"
#include "MonitorRecorder.h"
#include "TestEnvironment.h"
#include "XTestKeys.h"

#include "platform/AppServices.h"
#include "core/model/AppModel.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "platform/fake/MemoryPreferencesStore.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>
#include <unistd.h>

using namespace dorvali;
using namespace dorvali::test;
using bench::cpuSeconds;
using bench::interpolatedPercentile;
using bench::KeyLatency;
using bench::residentMegabytes;
using bench::sleepSeconds;
using bench::writePastFirstRun;

namespace {

struct Options {
    double idleSeconds = 60;
    int warm = 60;
    int cold = 3;
};

struct Row {
    QString figure, value, resolution, target;
};

// One key press; the latency from sending it to the first sound after it,
// or none when no sound came.
std::optional<KeyLatency> pressAndListen(XTestKeys &keys, MonitorRecorder &rec, const char *key,
                                         double listen = 0.3)
{
    const double t0 = MonitorRecorder::now();
    keys.press(key);
    keys.sync();
    sleepSeconds(0.03);
    keys.release(key);
    keys.sync();
    sleepSeconds(listen);
    // The sink plays what it mixed a little later: the recording is read
    // once it has passed the end of the window.
    for (int i = 0; i < 100 && rec.latestTime() < t0 + listen; ++i)
        sleepSeconds(0.01);
    return bench::keyLatency(rec, t0, listen);
}

// One clock tick of /proc's CPU times over a stretch of `seconds`.
QString cpuResolution(double seconds)
{
    const double tick = 1.0 / double(sysconf(_SC_CLK_TCK));
    return QString::asprintf("±%.3f %% (1 tick of %.0f ms over %.0f s)", tick / seconds * 100.0, tick * 1e3, seconds);
}

// The model's key handler with no audio: clock, store and log are fakes.
double keyPressMicroseconds()
{
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone("UTC")));
    FakeLogSink log;
    FakeRandom random;
    MemoryPreferencesStore store;
    AppModel model(bench::requiredServices(clock, log, random, store));
    const KeyStroke stroke{KeyKind::key, -0.2f, false, 14};
    const int n = 200000;
    // Typing at 8 keys a second: the rhythm, the speed record and the saves
    // every 50 taps all take their part.
    std::vector<double> batches;
    const int batch = 1000;
    for (int b = 0; b < n / batch; ++b) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i) {
            model.handleKey(stroke);
            clock.advance(0.125);
        }
        const auto end = std::chrono::steady_clock::now();
        batches.push_back(std::chrono::duration<double, std::micro>(end - start).count() / batch);
    }
    return interpolatedPercentile(batches, 0.5);
}

struct LiveFigures {
    std::vector<KeyLatency> warm, cold;
    int silentWarm = 0, silentCold = 0;
    MonitorRecorder::Latency sink; // over the warm keys
    double idleCpu = -1, pausingCpu = -1, typingCpu = -1, rss = -1;
    double typingSeconds = 0, pausingSeconds = 0, idleSeconds = 0;
    // The audio health the program logs when it pauses its output after the
    // warm and typing keys (-1: no such line).
    long long underruns = -1, lateBlocks = -1, dropped = -1;
    int taps = 0;
    QString problem;
};

// "Dorvali audio: B blocks, L late, U underruns, D sounds dropped", the first one.
void readHealth(const QString &output, LiveFigures &f)
{
    const int at = output.indexOf(QStringLiteral("Dorvali audio: "));
    if (at < 0)
        return;
    const QStringList words = output.mid(at, output.indexOf('\n', at) - at).split(' ');
    // Dorvali audio: B blocks, L late, U underruns, D sounds dropped
    if (words.size() >= 10) {
        f.lateBlocks = words[4].toLongLong();
        f.underruns = words[6].toLongLong();
        f.dropped = words[8].toLongLong();
    }
}

LiveFigures measureProgram(const QString &program, const QStringList &args, const Options &opt,
                           const QString &readyText)
{
    LiveFigures f;
    TempXdg xdg;
    XvfbServer x;
    if (!x.ok()) {
        f.problem = QStringLiteral("Xvfb did not start");
        return f;
    }
    // Past the first run: the welcome window would be measured with the core.
    writePastFirstRun(xdg.configHome());
    PrivatePulse pulse;
    if (!pulse.ok()) {
        f.problem = QStringLiteral("private sound server did not start");
        return f;
    }
    MonitorRecorder rec;
    if (!rec.start()) {
        f.problem = QStringLiteral("cannot record the null sink's monitor");
        return f;
    }
    sleepSeconds(2.5);
    QMap<QString, QString> env = liveEnvironment();
    // The output and its idle mode can be chosen for a comparison run.
    for (const char *name : {"DORVALI_AUDIO_OUTPUT", "DORVALI_AUDIO_IDLE"}) {
        if (qEnvironmentVariableIsSet(name))
            env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    DorvaliProcess proc(program, env, args);
    if (!proc.ok()) {
        f.problem = QStringLiteral("could not start ") + program;
        return f;
    }
    if (!readyText.isEmpty()) {
        if (!proc.waitForOutput(readyText, 20000)) {
            f.problem = QStringLiteral("not ready: ") + proc.output();
            return f;
        }
    } else {
        sleepSeconds(2.0);
    }
    XTestKeys keys(x.display());
    if (!keys.ok()) {
        f.problem = QStringLiteral("no XTest");
        return f;
    }
    const char *letters[] = {"a", "s", "d", "f", "j", "k", "l", "e", "r", "u"};
    // The very first key opens the output: not counted as warm.
    pressAndListen(keys, rec, "a", 0.5);
    const double warmFrom = MonitorRecorder::now();
    for (int i = 0; i < opt.warm; ++i) {
        if (const auto l = pressAndListen(keys, rec, letters[i % 10], 0.22))
            f.warm.push_back(*l);
        else
            ++f.silentWarm;
    }
    f.sink = rec.sinkLatency(warmFrom);
    // Typing 10 keys a second for 10 s.
    const double c0 = cpuSeconds(proc.pid());
    const double w0 = MonitorRecorder::now();
    for (int i = 0; i < 100; ++i) {
        keys.tap(letters[i % 10]);
        sleepSeconds(std::max(0.0, w0 + 0.1 * (i + 1) - MonitorRecorder::now()));
    }
    f.typingSeconds = MonitorRecorder::now() - w0;
    f.typingCpu = (cpuSeconds(proc.pid()) - c0) / f.typingSeconds * 100.0;
    f.rss = residentMegabytes(proc.pid());
    // Right after typing the output keeps running until 20 s of silence
    // have passed; then the engine pauses it. Both stretches are measured.
    const double r0 = cpuSeconds(proc.pid());
    const double rt = MonitorRecorder::now();
    sleepSeconds(21.0);
    f.pausingSeconds = MonitorRecorder::now() - rt;
    f.pausingCpu = (cpuSeconds(proc.pid()) - r0) / f.pausingSeconds * 100.0;
    f.taps = 1 + opt.warm + 100;
    readHealth(proc.output(), f);
    const double i0 = cpuSeconds(proc.pid());
    const double t0 = MonitorRecorder::now();
    sleepSeconds(opt.idleSeconds);
    f.idleSeconds = MonitorRecorder::now() - t0;
    f.idleCpu = (cpuSeconds(proc.pid()) - i0) / f.idleSeconds * 100.0;
    // Cold keys: the first one after more than the 20 s idle pause.
    for (int i = 0; i < opt.cold; ++i) {
        if (i > 0)
            sleepSeconds(21.0);
        if (const auto l = pressAndListen(keys, rec, letters[i % 10], 0.5))
            f.cold.push_back(*l);
        else
            ++f.silentCold;
    }
    proc.terminate(SIGTERM);
    return f;
}

// "N presses" and, when some made no sound, how many.
QString presses(size_t heard, int silent)
{
    const size_t all = heard + size_t(silent);
    const QString n = all == 1 ? QStringLiteral("1 press") : QStringLiteral("%1 presses").arg(all);
    return silent == 0 ? n : n + QStringLiteral(", %1 without sound").arg(silent);
}

void addLiveRows(QList<Row> &rows, const QString &who, const LiveFigures &f, bool withTargets,
                 double idleSeconds)
{
    if (!f.problem.isEmpty()) {
        rows.append({who + QStringLiteral(": not measured"), f.problem.left(60), QString(), QString()});
        return;
    }
    const auto t = [&](const char *s) { return withTargets ? QString::fromUtf8(s) : QStringLiteral("reference"); };
    const auto dash = [&] { return withTargets ? QStringLiteral("-") : t(""); };
    rows.append({who + QStringLiteral(" latency warm, on the sink's monitor, earliest…latest (%1)")
                           .arg(presses(f.warm.size(), f.silentWarm)),
                 bench::passedMs(f.warm), bench::passedResolution(f.warm), t("median ≤ 3 ms, p95 ≤ 6 ms")});
    rows.append({who + QStringLiteral(" latency warm, heard (monitor position + the sink's latency)"),
                 bench::spreadMs(bench::heardMs(f.warm)), bench::heardResolution(f.warm), dash()});
    rows.append({who + QStringLiteral(" sink latency during the warm presses"),
                 f.sink.median < 0 ? QStringLiteral("not reported")
                                   : QString::asprintf("min %.2f / median %.2f / max %.2f ms", f.sink.min * 1e3,
                                                       f.sink.median * 1e3, f.sink.max * 1e3),
                 QStringLiteral("±0.001 ms (µs in the reports)"), dash()});
    const QString perTaps = f.underruns < 0
                                ? QStringLiteral("not logged")
                                : QString::asprintf("%lld (%.1f per 200 taps)", f.underruns,
                                                    double(f.underruns) * 200.0 / std::max(1, f.taps));
    rows.append({who + QStringLiteral(" underruns over %1 taps").arg(f.taps), perTaps, QStringLiteral("a count"),
                 t("≤ 1 per 200 taps")});
    rows.append({who + QStringLiteral(" late blocks, sounds dropped"),
                 f.underruns < 0 ? QStringLiteral("not logged")
                                 : QString::asprintf("%lld, %lld", f.lateBlocks, f.dropped),
                 QStringLiteral("counts"), dash()});
    QStringList passed, heard;
    for (const KeyLatency &c : f.cold) {
        passed.append(QString::asprintf("%.2f…%.2f", c.passedAfter, c.passedBy));
        heard.append(QString::number(c.heard, 'f', 2));
    }
    const QString cold = presses(f.cold.size(), f.silentCold);
    double worstBy = std::numeric_limits<double>::quiet_NaN(), worstHeard = worstBy;
    for (const KeyLatency &c : f.cold) {
        worstBy = std::isnan(worstBy) ? c.passedBy : std::max(worstBy, c.passedBy);
        worstHeard = std::isnan(worstHeard) ? c.heard : std::max(worstHeard, c.heard);
    }
    rows.append({who + QStringLiteral(" latency cold, on the sink's monitor (%1: %2 ms)").arg(cold, passed.join(", ")),
                 f.cold.empty() ? QStringLiteral("no sound") : QString::asprintf("latest %.2f ms", worstBy),
                 bench::passedResolution(f.cold), t("≤ 5 ms")});
    rows.append({who + QStringLiteral(" latency cold, heard (%1 ms)").arg(heard.join(", ")),
                 f.cold.empty() ? QStringLiteral("no sound") : QString::asprintf("worst %.2f ms", worstHeard),
                 bench::heardResolution(f.cold), dash()});
    rows.append({who + QStringLiteral(" CPU idle, %1 s (output paused)").arg(idleSeconds),
                 QString::asprintf("%.3f %% of a core", f.idleCpu), cpuResolution(f.idleSeconds), t("< 0.5 %")});
    rows.append({who + QStringLiteral(" CPU first 21 s after typing (output running)"),
                 QString::asprintf("%.2f %% of a core", f.pausingCpu), cpuResolution(f.pausingSeconds), dash()});
    rows.append({who + QStringLiteral(" CPU typing 10 keys/s"), QString::asprintf("%.2f %% of a core", f.typingCpu),
                 cpuResolution(f.typingSeconds), dash()});
    rows.append({who + QStringLiteral(" resident memory, Zub shown"), QString::asprintf("%.1f MB", f.rss),
                 QStringLiteral("±0.001 MB (kB in /proc)"), t("< 70 MB")});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options opt;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--idle-seconds"))
            opt.idleSeconds = std::max(1.0, next().toDouble());
        else if (a == QLatin1String("--warm"))
            opt.warm = std::max(1, next().toInt());
        else if (a == QLatin1String("--cold"))
            opt.cold = std::max(0, next().toInt());
        else if (a == QLatin1String("--quick")) {
            opt.idleSeconds = 10;
            opt.warm = 50;
            opt.cold = 1;
        } else {
            std::fprintf(stderr, "usage: bench_live [--idle-seconds N] [--warm N] [--cold N] [--quick]\n");
            return 2;
        }
    }

    QList<Row> rows;
    const LiveFigures dorvali = measureProgram(QStringLiteral(DORVALI_BINARY), {}, opt,
                                               QStringLiteral("Dorvali: key monitor started"));
    QString who = QStringLiteral("dorvali");
    if (qEnvironmentVariableIsSet("DORVALI_AUDIO_OUTPUT") || qEnvironmentVariableIsSet("DORVALI_AUDIO_IDLE"))
        who += QStringLiteral(" (") + qEnvironmentVariable("DORVALI_AUDIO_OUTPUT") + ' '
               + qEnvironmentVariable("DORVALI_AUDIO_IDLE") + ')';
    addLiveRows(rows, who, dorvali, true, opt.idleSeconds);
    rows.append({QStringLiteral("one key press in the model (handler, no audio)"),
                 QString::asprintf("%.2f µs", keyPressMicroseconds()),
                 QStringLiteral("±0.001 µs (ns clock, 1000 presses a batch)"), QStringLiteral("< 20 µs")});

    int w0 = 6, w1 = 8, w2 = 10;
    for (const Row &r : rows) {
        w0 = std::max<int>(w0, r.figure.size());
        w1 = std::max<int>(w1, r.value.size());
        w2 = std::max<int>(w2, r.resolution.size());
    }
    std::printf("%s  %s  %s  %s\n", QStringLiteral("figure").leftJustified(w0).toUtf8().constData(),
                QStringLiteral("measured").leftJustified(w1).toUtf8().constData(),
                QStringLiteral("resolution").leftJustified(w2).toUtf8().constData(), "target");
    for (const Row &r : rows)
        std::printf("%s  %s  %s  %s\n", r.figure.leftJustified(w0).toUtf8().constData(),
                    r.value.leftJustified(w1).toUtf8().constData(),
                    r.resolution.leftJustified(w2).toUtf8().constData(), r.target.toUtf8().constData());
    return 0;
}
