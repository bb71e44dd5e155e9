#pragma once
#include <QByteArray>
#include <functional>

namespace dorvali {

// Only one Dorvali runs per user. The first start claims the instance; a later
// start finds it claimed, hands the running one a short message and exits.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // True when this process is now the one instance. False when another one
    // runs; `message` has then been sent to it (best effort).
    virtual bool claim(const QByteArray &message) = 0;
    // Called on the main thread with each message a later start sends.
    std::function<void(const QByteArray &)> onMessage;
};

} // namespace dorvali
