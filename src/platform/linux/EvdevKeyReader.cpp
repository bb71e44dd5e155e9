#include "platform/linux/EvdevKeyReader.h"
#include <vector>
#include "platform/linux/LinuxKeyCodes.h"
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

namespace dorvali {

EvdevKeyReader::EvdevKeyReader() = default;

EvdevKeyReader::~EvdevKeyReader()
{
    removeAll();
}

int EvdevKeyReader::addDevice(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const int id = nextId_++;
    Device &d = devices_[id];
    d.fd = fd;
    d.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(d.notifier.get(), &QSocketNotifier::activated, d.notifier.get(),
                     [this, id] { readDevice(id); });
    return id;
}

void EvdevKeyReader::removeDevice(int id)
{
    drop(id, false);
}

void EvdevKeyReader::removeAll()
{
    while (!devices_.empty())
        drop(devices_.begin()->first, false);
    tracker_.clear();
}

void EvdevKeyReader::drop(int id, bool notify)
{
    auto it = devices_.find(id);
    if (it == devices_.end())
        return;
    Device &d = it->second;
    d.notifier->setEnabled(false);
    // The notifier may be the sender of the signal being handled: delete it later.
    d.notifier.release()->deleteLater();
    tracker_.forget(d.down);
    ::close(d.fd);
    devices_.erase(it);
    if (notify && onDeviceGone)
        onDeviceGone(id);
}

void EvdevKeyReader::drain()
{
    std::vector<int> ids;
    for (const auto &entry : devices_)
        ids.push_back(entry.first);
    for (int id : ids)
        readDevice(id); // skips devices a callback removed meanwhile
}

void EvdevKeyReader::readDevice(int id)
{
    constexpr int recordSize = int(sizeof(input_event));
    char buffer[64 * sizeof(input_event)];
    for (;;) {
        auto it = devices_.find(id);
        if (it == devices_.end())
            return;
        Device &d = it->second;
        const ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            drop(id, true); // end of file, device gone or read error
            return;
        }
        d.pending.append(buffer, int(n));
        const int whole = d.pending.size() / recordSize;
        for (int i = 0; i < whole; ++i) {
            input_event ev;
            std::memcpy(&ev, d.pending.constData() + i * recordSize, recordSize);
            handleRecord(d, ev.type, ev.code, ev.value);
            if (devices_.find(id) == devices_.end())
                return; // a callback removed the device
        }
        d.pending.remove(0, whole * recordSize);
        if (n < ssize_t(sizeof buffer))
            return;
    }
}

void EvdevKeyReader::handleRecord(Device &d, int type, int code, int value)
{
    if (type == EV_SYN) {
        if (code == SYN_DROPPED) {
            // Releases may be among the lost events: a key still marked down
            // would take its next press for a repeat and lose that tap. Keys
            // really still held come back as repeats, which count for nothing.
            tracker_.forget(d.down);
            d.down.clear();
            d.dropping = true;
        }
        else if (code == SYN_REPORT)
            d.dropping = false;
        return;
    }
    if (d.dropping)
        return;
    if (type == EV_LED && code == LED_CAPSL) {
        tracker_.setCapsLock(value != 0);
        return;
    }
    if (type != EV_KEY || isEvdevButton(code) || value < 0 || value > 2)
        return;
    if (value == 0)
        d.down.remove(code);
    else
        d.down.insert(code);
    if (auto event = tracker_.feed(code, value); event && onEvent)
        onEvent(*event);
}

} // namespace dorvali
