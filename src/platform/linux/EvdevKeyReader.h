#pragma once
#include "platform/KeyEventSource.h"
#include "platform/linux/KeyStateTracker.h"
#include <QByteArray>
#include <QSet>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace dorvali {

// Reads Linux input event records (struct input_event) from file descriptors
// on the main thread: keyboard event devices, or pipes in tests. Key
// transitions of every descriptor go through one KeyStateTracker, so a
// modifier held on one keyboard applies to keys of another. A descriptor that
// ends (end of file, device removed, read error) is dropped together with its
// held keys. Descriptors are only read, never grabbed.
class EvdevKeyReader {
public:
    EvdevKeyReader();
    ~EvdevKeyReader();
    EvdevKeyReader(const EvdevKeyReader &) = delete;
    EvdevKeyReader &operator=(const EvdevKeyReader &) = delete;

    std::function<void(const KeyEvent &)> onEvent;
    // A descriptor was dropped because it ended (not on removeDevice()).
    std::function<void(int id)> onDeviceGone;

    // Starts reading `fd` (made non-blocking; closed by the reader when it is
    // dropped). Returns an id for removeDevice().
    int addDevice(int fd);
    void removeDevice(int id);
    void removeAll();
    // Reads at once what every device holds.
    void drain();
    int deviceCount() const { return int(devices_.size()); }
    bool hasDevice(int id) const { return devices_.count(id) != 0; }

    KeyStateTracker &tracker() { return tracker_; }

private:
    struct Device {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray pending;   // a partly read record
        QSet<int> down;       // keys this device holds down
        bool dropping = false; // events were lost; skip to the next report
    };

    void readDevice(int id);
    void handleRecord(Device &device, int type, int code, int value);
    void drop(int id, bool notify);

    KeyStateTracker tracker_;
    std::map<int, Device> devices_;
    int nextId_ = 1;
};

} // namespace dorvali
