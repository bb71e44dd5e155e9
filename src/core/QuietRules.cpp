#include "core/QuietRules.h"

namespace dorvali {

bool quietWindowContains(int start, int end, int minute)
{
    if (start < end)
        return start <= minute && minute < end;
    if (start > end)
        return minute >= start || minute < end;
    return false;
}

QuietOutcome evaluateQuiet(const QuietInputs &in)
{
    if (in.micInUse)
        return {QStringLiteral("Quiet · microphone in use"), true, 1.0};
    if (in.mutedAppName)
        return {QStringLiteral("Quiet in ") + *in.mutedAppName, true, 1.0};
    if (in.quietHoursEnabled && in.quietStart != in.quietEnd
        && quietWindowContains(in.quietStart, in.quietEnd, in.minuteOfDay)) {
        if (in.quietHoursMute)
            return {QStringLiteral("Quiet hours"), true, 0.35};
        return {QStringLiteral("Quiet hours · softer"), false, 0.35};
    }
    if (in.focusPhaseRunning && in.focusSofter)
        return {QStringLiteral("Focus · softer"), false, 0.6};
    return {std::nullopt, false, 1.0};
}

} // namespace dorvali
