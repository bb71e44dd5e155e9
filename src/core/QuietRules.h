#pragma once
#include <QString>
#include <optional>

namespace dorvali {

// Everything the quiet rules look at, gathered by the model.
struct QuietInputs {
    bool micInUse = false;
    // Name of the frontmost application when a mute rule names it.
    std::optional<QString> mutedAppName;
    bool quietHoursEnabled = false;
    int quietStart = 0; // minute of the day
    int quietEnd = 0;   // minute of the day
    bool quietHoursMute = false; // mute mode; otherwise softer
    int minuteOfDay = 0;
    bool focusPhaseRunning = false;
    bool focusSofter = false;
};

// What the first rule that applies decides.
struct QuietOutcome {
    std::optional<QString> reason;
    bool muted = false;
    double volumeFactor = 1.0;

    bool operator==(const QuietOutcome &) const = default;
};

// True when `minute` lies in the window from `start` to `end` (minutes of the
// day); a window whose start is after its end wraps past midnight, one whose
// start equals its end is never active.
bool quietWindowContains(int start, int end, int minute);

// Microphone, then a mute rule for the frontmost application, then quiet hours,
// then a softer focus phase; the first that applies wins.
QuietOutcome evaluateQuiet(const QuietInputs &in);

} // namespace dorvali
