#pragma once
#include "core/model/AppModel.h"

#include <QList>
#include <QMap>
#include <optional>

namespace dorvali {

// The week a recap card shows, built afresh from the model for every card
// and every exported image; never stored.
struct WeekRecap {
    QList<AppModel::DayTaps> days;              // the last seven days, oldest first
    qint64 total = 0;                           // taps over those days
    qint64 bestWPM = 0;                         // best speed recorded on one of them, 0 when none
    std::optional<AppModel::DayTaps> busiest;   // most taps (the oldest of a tie); none without taps
    qint64 streak = 0;
    qint64 level = 1;
};

// The summary rule on plain values: `dayBestWPM` is looked up only for the
// day keys of `days`.
WeekRecap makeWeekRecap(const QList<AppModel::DayTaps> &days,
                        const QMap<QString, qint64> &dayBestWPM, qint64 streak, qint64 totalTaps);
// The recap of the model now: its last seven days, streak and level.
WeekRecap makeWeekRecap(const AppModel &model);

} // namespace dorvali
