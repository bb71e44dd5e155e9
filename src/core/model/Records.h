#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <array>
#include <optional>

namespace dorvali {

// The all-time statistics record, stored as JSON under "records".
struct Records {
    qint64 bestWPM = 0;              // best sustained words per minute ever
    QString bestWPMDay;              // day key of that best
    qint64 bestDayTaps = 0;          // most taps in one day
    QString bestDay;                 // day key of that day
    qint64 longestStreak = 0;        // longest run of days with at least 100 taps
    QMap<QString, QList<qint64>> hourly;  // day key → taps per hour 0…23
    QMap<QString, qint64> dayBestWPM;     // day key → best sustained wpm of that day
    QMap<QString, double> earned;         // badge raw name → seconds since 1970
    QSet<QString> keyboardsTried;         // keyboard ids the user has chosen
    QSet<QString> noisesTried;            // special-noise ids the user has chosen
    qint64 focusSessions = 0;             // completed focus phases

    // Counts one tap at an hour (clamped to 0…23) of a day. A day whose list
    // is missing or not 24 long starts again from 24 zeros.
    void addHourlyTap(const QString &day, int hour);
    // Records a sustained speed; true when it beats the all-time best.
    bool recordWPM(qint64 speed, const QString &day);
    // Taps by weekday (row 0 Monday … row 6 Sunday) and hour, over every
    // stored day whose key parses and whose list holds 24 numbers.
    std::array<std::array<qint64, 24>, 7> weekHeatmap() const;

    // The stored JSON form (one object; sets written sorted).
    QByteArray toJson() const;
    // Every key is required with its JSON type; extra keys are ignored.
    // Anything else makes the whole value unreadable (none).
    static std::optional<Records> fromJson(const QByteArray &json);

    friend bool operator==(const Records &, const Records &) = default;
};

} // namespace dorvali
