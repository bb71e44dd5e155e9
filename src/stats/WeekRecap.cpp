/*
 * Condenses a list of days into the figures of the recap. One overload reads the last seven days,
 * speeds, streak and taps from the model and hands them to the other, which works on plain values
 * alone.
 */
#include "stats/WeekRecap.h"

#include "core/Levels.h"
#include "core/model/DayKey.h"

#include <limits>

namespace dorvali {

namespace {
// Hand-edited counts can be absurd; the sum stays at the range's edge
// instead of wrapping round.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum;
    // Addition can overflow only when both values have the same sign, so the sign of b tells which
    // edge was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}
} // namespace

WeekRecap makeWeekRecap(const QList<AppModel::DayTaps> &days,
                        const QMap<QString, qint64> &dayBestWPM, qint64 streak, qint64 totalTaps)
{
    WeekRecap r;
    r.days = days;
    bool anySpeed = false;
    for (const AppModel::DayTaps &day : days) {
        r.total = saturatingAdd(r.total, day.taps);
        const auto it = dayBestWPM.constFind(dayKey(day.date.date()));
        // anySpeed lets the first recorded speed replace the default 0 even when it is lower;
        // after that only a higher one wins.
        if (it != dayBestWPM.cend() && (!anySpeed || it.value() > r.bestWPM)) {
            r.bestWPM = it.value();
            anySpeed = true;
        }
    }
    if (!days.isEmpty()) {
        AppModel::DayTaps pick = days.first();
        for (const AppModel::DayTaps &day : days)
            if (day.taps > pick.taps)
                pick = day;
        // If no day has a tap, busiest stays empty and does not name an arbitrary day.
        if (pick.taps >= 1)
            r.busiest = pick;
    }
    r.streak = streak;
    r.level = levelForTaps(totalTaps);
    return r;
}

WeekRecap makeWeekRecap(const AppModel &model)
{
    return makeWeekRecap(model.recentDays(7), model.recordsRef().dayBestWPM,
                         model.currentStreak(), model.totalTaps());
}

} // namespace dorvali
