#pragma once
#include <QDateTime>
#include <QString>

namespace dorvali {

// A running focus timer or its break; never stored.
struct FocusSession {
    enum class Phase { focus, rest };

    Phase phase = Phase::focus;
    QDateTime endsAt;   // when the phase ends (wall time)
    int minutes = 25;   // the length the user chose for the focus phase

    // Time left as "m:ss", rounded up to a whole second, "0:00" once passed.
    QString remainingText(const QDateTime &now) const;

    friend bool operator==(const FocusSession &, const FocusSession &) = default;
};

} // namespace dorvali
