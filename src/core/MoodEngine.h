#pragma once
#include "core/Mood.h"
#include <deque>
#include <optional>

namespace dorvali {

// Follows the rhythm of the user's typing and picks the buddy's mood.
// It keeps no clock: every call is given "now" in seconds on one steady
// clock (the model passes the monotonic clock) and, for the mood, the hour
// of the day on the wall clock.
class MoodEngine {
public:
    struct Event {
        Mood mood;
        double until;
        friend bool operator==(const Event &, const Event &) = default;
    };

    explicit MoodEngine(double now = 0.0) : lastKey(now), sessionStart(now) {}

    // One key press; a run of more than 7 deletes within 2.5 s shocks the
    // buddy for 1.8 s unless another event is showing.
    void key(double now, bool isDelete);
    // Words per minute over the last 10 s; 0 during a session's first 10 s.
    int wpm(double now) const;
    // Words per minute over the last 3 s.
    int burstWpm(double now) const;
    // The mood now, given the hour of the day 0…23.
    Mood mood(double now, int hour) const;
    // Shows a mood until now + seconds, replacing any event.
    void setEvent(Mood mood, double now, double seconds) { event = Event{mood, now + seconds}; }

    std::deque<double> taps;     // presses of the last 10 s
    std::deque<double> deletes;  // the current run of deletes within 2.5 s
    bool capsLock = false;
    double lastKey;
    double sessionStart;
    std::optional<Event> event;
    bool cursorNear = false;
    bool inFocus = false;

private:
    int countYoungerThan(double now, double seconds) const;
};

} // namespace dorvali
