// Figures of the live typing engine: key-to-sound latency end to end (XTest
// key to onset on a private sound server's null-sink monitor), CPU share while
// idle and while typing, resident memory, and the cost of one key press in the
// model. Prints one table.
//
//   bench_live [--idle-seconds N] [--warm N] [--cold N] [--quick]
//
// DORVALI_AUDIO_OUTPUT=sdl|pulse and DORVALI_AUDIO_IDLE=stream|release are
// passed on to the program, to compare outputs and idle modes.
#include "BenchSupport.h"
#include "DorvaliProcess.h"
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
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace dorvali;
using namespace dorvali::test;
using bench::cpuSeconds;
using bench::interpolatedPercentile;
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
    QString figure, value, target;
};


// One key press; the latency from sending it to the first sound after it, in ms.
double pressAndListen(XTestKeys &keys, MonitorRecorder &rec, const char *key, double listen = 0.3)
{
    const double t0 = MonitorRecorder::now();
    keys.press(key);
    keys.sync();
    sleepSeconds(0.03);
    keys.release(key);
    keys.sync();
    sleepSeconds(listen);
    const MonitorRecorder::Onset o = rec.firstOnsetAfter(t0 - 0.005);
    if (o.time < 0 || o.time > t0 + listen)
        return -1;
    return std::max(0.0, (o.time - t0) * 1000.0);
}

QString ms(double v) { return v < 0 ? QStringLiteral("no sound") : QString::asprintf("%.1f ms", v); }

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
    std::vector<double> warm, cold;
    double idleCpu = -1, pausingCpu = -1, typingCpu = -1, rss = -1;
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
        f.problem = QStringLiteral("parec missing");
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
    for (int i = 0; i < opt.warm; ++i) {
        const double l = pressAndListen(keys, rec, letters[i % 10], 0.22);
        if (l >= 0)
            f.warm.push_back(l);
    }
    // Typing 10 keys a second for 10 s.
    const double c0 = cpuSeconds(proc.pid());
    const double w0 = MonitorRecorder::now();
    for (int i = 0; i < 100; ++i) {
        keys.tap(letters[i % 10]);
        sleepSeconds(std::max(0.0, w0 + 0.1 * (i + 1) - MonitorRecorder::now()));
    }
    f.typingCpu = (cpuSeconds(proc.pid()) - c0) / (MonitorRecorder::now() - w0) * 100.0;
    f.rss = residentMegabytes(proc.pid());
    // Right after typing the output keeps running until 20 s of silence
    // have passed; then the engine pauses it. Both stretches are measured.
    const double r0 = cpuSeconds(proc.pid());
    const double rt = MonitorRecorder::now();
    sleepSeconds(21.0);
    f.pausingCpu = (cpuSeconds(proc.pid()) - r0) / (MonitorRecorder::now() - rt) * 100.0;
    f.taps = 1 + opt.warm + 100;
    readHealth(proc.output(), f);
    const double i0 = cpuSeconds(proc.pid());
    const double t0 = MonitorRecorder::now();
    sleepSeconds(opt.idleSeconds);
    f.idleCpu = (cpuSeconds(proc.pid()) - i0) / (MonitorRecorder::now() - t0) * 100.0;
    // Cold keys: the first one after more than the 20 s idle pause.
    for (int i = 0; i < opt.cold; ++i) {
        if (i > 0)
            sleepSeconds(21.0);
        const double l = pressAndListen(keys, rec, letters[i % 10], 0.5);
        if (l >= 0)
            f.cold.push_back(l);
    }
    proc.terminate(SIGTERM);
    return f;
}

void addLiveRows(QList<Row> &rows, const QString &who, const LiveFigures &f, bool withTargets,
                 double idleSeconds)
{
    if (!f.problem.isEmpty()) {
        rows.append({who + QStringLiteral(": not measured"), f.problem.left(60), QString()});
        return;
    }
    const auto t = [&](const char *s) { return withTargets ? QString::fromUtf8(s) : QStringLiteral("reference"); };
    rows.append({who + QStringLiteral(" latency warm, median (%1 presses)").arg(f.warm.size()),
                 ms(interpolatedPercentile(f.warm, 0.5)), t("≤ 3 ms")});
    rows.append({who + QStringLiteral(" latency warm, 95th percentile"), ms(interpolatedPercentile(f.warm, 0.95)),
                 t("≤ 6 ms")});
    const QString perTaps = f.underruns < 0
                                ? QStringLiteral("not logged")
                                : QString::asprintf("%lld (%.1f per 200 taps)", f.underruns,
                                                    double(f.underruns) * 200.0 / std::max(1, f.taps));
    rows.append({who + QStringLiteral(" underruns over %1 taps").arg(f.taps), perTaps, t("≤ 1 per 200 taps")});
    rows.append({who + QStringLiteral(" late blocks, sounds dropped"),
                 f.underruns < 0 ? QStringLiteral("not logged")
                                 : QString::asprintf("%lld, %lld", f.lateBlocks, f.dropped),
                 withTargets ? QStringLiteral("-") : t("")});
    QStringList each;
    for (double c : f.cold)
        each.append(QString::number(c, 'f', 1));
    rows.append({who + QStringLiteral(" latency cold, worst of %1 (%2)").arg(f.cold.size()).arg(each.join(", ")),
                 f.cold.empty() ? QStringLiteral("no sound") : ms(*std::max_element(f.cold.begin(), f.cold.end())),
                 t("≤ 5 ms")});
    rows.append({who + QStringLiteral(" CPU idle, %1 s (output paused)").arg(idleSeconds),
                 QString::asprintf("%.3f %% of a core", f.idleCpu), t("< 0.5 %")});
    rows.append({who + QStringLiteral(" CPU first 21 s after typing (output running)"),
                 QString::asprintf("%.2f %% of a core", f.pausingCpu), withTargets ? QStringLiteral("-") : t("")});
    rows.append({who + QStringLiteral(" CPU typing 10 keys/s"),
                 QString::asprintf("%.2f %% of a core", f.typingCpu), withTargets ? QStringLiteral("-") : t("")});
    rows.append({who + QStringLiteral(" resident memory, Zub shown"), QString::asprintf("%.1f MB", f.rss),
                 t("< 70 MB")});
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
                 QString::asprintf("%.2f µs", keyPressMicroseconds()), QStringLiteral("< 20 µs")});

    int w0 = 6, w1 = 8, w2 = 6;
    for (const Row &r : rows) {
        w0 = std::max<int>(w0, r.figure.size());
        w1 = std::max<int>(w1, r.value.size());
        w2 = std::max<int>(w2, r.target.size());
    }
    std::printf("%-*s  %-*s  %s\n", w0, "figure", w1, "measured", "target");
    for (const Row &r : rows)
        std::printf("%s  %s  %s\n", r.figure.leftJustified(w0).toUtf8().constData(),
                    r.value.leftJustified(w1).toUtf8().constData(), r.target.toUtf8().constData());
    return 0;
}
