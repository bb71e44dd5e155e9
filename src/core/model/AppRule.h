#pragma once
#include <QHashFunctions>
#include <QString>
#include <optional>

namespace dorvali {

// What a per-application rule does while that application is in front:
// silence the sounds, or play a keyboard of its own.
struct AppRule {
    enum class Kind { mute, keyboard };

    Kind kind = Kind::mute;
    QString keyboardID;  // only for Kind::keyboard

    static AppRule mute() { return {Kind::mute, {}}; }
    static AppRule keyboard(const QString &id) { return {Kind::keyboard, id}; }

    // "mute", or "kb:" followed by the keyboard id.
    QString toStored() const;
    // Exactly "mute" → mute; "kb:<id>" → keyboard(id) (id may be empty);
    // anything else → none.
    static std::optional<AppRule> fromStored(const QString &stored);

    friend bool operator==(const AppRule &a, const AppRule &b)
    {
        return a.kind == b.kind && (a.kind == Kind::mute || a.keyboardID == b.keyboardID);
    }
};

inline size_t qHash(const AppRule &r, size_t seed = 0)
{
    return r.kind == AppRule::Kind::mute ? ::qHash(0, seed) : ::qHash(r.keyboardID, seed ^ 1);
}

} // namespace dorvali
