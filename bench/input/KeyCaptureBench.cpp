// The cost of one key press in the capture layer: input records read from a
// descriptor, translated, tracked and classified into a KeyStroke, as the
// evdev backend does it; and the same without the descriptor (as XInput2
// hands over decoded events).
#include "core/KeyMonitor.h"
#include "platform/InputPermission.h"
#include "platform/KeyEventSource.h"
#include "platform/LogSink.h"
#include "platform/linux/EvdevKeyReader.h"
#include "platform/linux/Xi2KeyDecoder.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <linux/input.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace dorvali;

namespace {

class Source final : public KeyEventSource {
public:
    bool start() override { return running_ = true; }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    void send(const KeyEvent &e)
    {
        if (onEvent)
            onEvent(e);
    }

private:
    bool running_ = false;
};

class Granted final : public InputPermission {
public:
    bool preflight() override { return true; }
    bool probe() override { return true; }
    void request() override {}
    void openSettings() override {}
};

class Quiet final : public LogSink {
public:
    void log(const QString &) override {}
};

const int letters[] = {KEY_A, KEY_S, KEY_D, KEY_F, KEY_SPACE, KEY_J, KEY_K, KEY_L, KEY_ENTER, KEY_BACKSPACE};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Source source;
    Granted permission;
    Quiet log;
    KeyMonitor monitor(source, permission, log);
    long strokes = 0;
    monitor.onKey = [&](const KeyStroke &) { ++strokes; };
    monitor.start();

    // Through a pipe, read on the event loop.
    constexpr int presses = 200000;
    std::vector<input_event> records;
    records.reserve(presses * 4);
    for (int i = 0; i < presses; ++i) {
        const int code = letters[i % 10];
        for (int value : {1, 0}) {
            input_event ev{};
            ev.type = EV_KEY;
            ev.code = code;
            ev.value = value;
            records.push_back(ev);
            ev.type = EV_SYN;
            ev.code = SYN_REPORT;
            ev.value = 0;
            records.push_back(ev);
        }
    }
    int fds[2];
    if (::pipe(fds) != 0)
        return 1;
    EvdevKeyReader reader;
    reader.addDevice(fds[0]);
    reader.onEvent = [&](const KeyEvent &e) { source.send(e); };
    QElapsedTimer t;
    t.start();
    std::thread writer([&] {
        const char *p = reinterpret_cast<const char *>(records.data());
        size_t left = records.size() * sizeof(input_event);
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= size_t(n);
        }
    });
    while (strokes < presses)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double pipeUs = t.nsecsElapsed() / 1000.0 / presses;
    writer.join();
    ::close(fds[1]);

    // Decoded X events, no descriptor.
    Xi2KeyDecoder decoder;
    strokes = 0;
    t.restart();
    for (int i = 0; i < presses; ++i) {
        const int code = letters[i % 10] + 8;
        if (auto e = decoder.rawKey(code, true, false))
            source.send(*e);
        if (auto e = decoder.rawKey(code, false, false))
            source.send(*e);
    }
    const double decodeUs = t.nsecsElapsed() / 1000.0 / presses;

    std::printf("%-52s %12s %12s\n", "figure", "measured", "target");
    std::printf("%-52s %9.3f us %12s\n", "key press, evdev records to KeyStroke (incl. read)", pipeUs, "< 20 us");
    std::printf("%-52s %9.3f us %12s\n", "key press, X raw key to KeyStroke", decodeUs, "< 20 us");
    std::printf("%-52s %12ld %12d\n", "strokes delivered of the last run", strokes, presses);
    return 0;
}
