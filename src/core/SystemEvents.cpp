#include "core/SystemEvents.h"
#include "platform/PowerSource.h"
#include "platform/SleepSource.h"

namespace dorvali {

SystemEvents::SystemEvents(PowerSource &power, SleepSource &sleep) : power_(power), sleep_(sleep) {}

SystemEvents::~SystemEvents()
{
    if (!started_)
        return;
    power_.onChange = nullptr;
    sleep_.onWillSleep = nullptr;
    sleep_.onDidWake = nullptr;
}

void SystemEvents::start()
{
    if (started_)
        return;
    started_ = true;
    onAC_ = power_.isOnAC();
    power_.onChange = [this] { powerChanged(); };
    power_.startWatching();
    sleep_.onWillSleep = [this] {
        if (onEvent)
            onEvent(Event::willSleep);
    };
    sleep_.onDidWake = [this] {
        if (onEvent)
            onEvent(Event::didWake);
    };
    sleep_.start();
}

bool SystemEvents::isOnAC()
{
    return power_.isOnAC();
}

void SystemEvents::powerChanged()
{
    const bool a = power_.isOnAC();
    if (onAC_ && *onAC_ != a && onEvent)
        onEvent(a ? Event::chargerConnected : Event::chargerDisconnected);
    onAC_ = a;
}

} // namespace dorvali
