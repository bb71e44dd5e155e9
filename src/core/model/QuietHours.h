#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace dorvali {

// The daily quiet window, stored as JSON under "quietHours".
struct QuietHours {
    enum class Mode { mute, softer };

    bool enabled = false;
    int start = 1320;   // minutes after midnight (22:00)
    int end = 420;      // minutes after midnight (07:00); before start wraps past midnight
    Mode mode = Mode::softer;

    static QString modeRawValue(Mode mode);
    static std::optional<Mode> modeFromRaw(const QString &raw);

    QByteArray toJson() const;
    // Every key required with its type, mode "mute" or "softer"; extra keys ignored.
    static std::optional<QuietHours> fromJson(const QByteArray &json);

    friend bool operator==(const QuietHours &, const QuietHours &) = default;
};

} // namespace dorvali
