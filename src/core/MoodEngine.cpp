#include "core/MoodEngine.h"

#include <algorithm>
#include <cmath>

namespace dorvali {

void MoodEngine::key(double now, bool isDelete)
{
    if (now - lastKey > 90.0 || now < sessionStart)
        sessionStart = now;
    taps.push_back(now);
    while (!taps.empty() && now - taps.front() > 10.0)
        taps.pop_front();
    lastKey = now;
    if (!isDelete) {
        deletes.clear();
        return;
    }
    deletes.push_back(now);
    while (!deletes.empty() && now - deletes.front() > 2.5)
        deletes.pop_front();
    if (deletes.size() <= 7)
        return;
    deletes.clear();
    if (event && event->until > now)
        return;
    event = Event{Mood::shocked, now + 1.8};
}

int MoodEngine::countYoungerThan(double now, double seconds) const
{
    // The presses are kept in the order they came, oldest first: the young
    // ones are a tail found by bisection. A flood of keys keeps a hundred
    // thousand presses here, and a scan of them on every key fell behind.
    const auto firstYoung = std::partition_point(taps.begin(), taps.end(),
                                                 [&](double t) { return now - t >= seconds; });
    return int(taps.end() - firstYoung);
}

int MoodEngine::wpm(double now) const
{
    if (now - sessionStart < 10.0)
        return 0;
    return int(std::round(countYoungerThan(now, 10.0) / 10.0 * 60.0 / 5.0));
}

int MoodEngine::burstWpm(double now) const
{
    return int(std::round(countYoungerThan(now, 3.0) / 3.0 * 60.0 / 5.0));
}

Mood MoodEngine::mood(double now, int hour) const
{
    if (event && event->until > now)
        return event->mood;
    if (capsLock)
        return Mood::ears;
    const double idle = now - lastKey;
    if (cursorNear && idle > 2.0)
        return Mood::curious;
    if (idle > 300.0)
        return Mood::asleep;
    const int burst = burstWpm(now);
    if (burst > 109)
        return Mood::fire;
    if (burst > 69)
        return Mood::sweating;
    if (idle < 90.0 && (inFocus || now - sessionStart >= 1500.0))
        return Mood::focused;
    if (hour < 5 || hour > 22)
        return Mood::sleepy;
    if (idle > 120.0)
        return Mood::bored;
    return Mood::happy;
}

} // namespace dorvali
