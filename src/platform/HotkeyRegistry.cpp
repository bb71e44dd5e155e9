#include "platform/HotkeyRegistry.h"

#include "platform/LogSink.h"
#include "platform/PreferencesStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

namespace dorvali {

QByteArray HotkeyCombo::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("carbonKeyCode"), keyCode);
    o.insert(QStringLiteral("carbonModifiers"), modifiers);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

static std::optional<int> jsonInt(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return int(d);
}

std::optional<HotkeyCombo> HotkeyCombo::fromJson(const QByteArray &json)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const auto key = jsonInt(o.value(QStringLiteral("carbonKeyCode")));
    const auto mods = jsonInt(o.value(QStringLiteral("carbonModifiers")));
    if (!key || !mods)
        return std::nullopt;
    return HotkeyCombo{*key, *mods};
}

QString HotkeyCombo::displayText() const
{
    QStringList parts;
    if (modifiers & controlBit)
        parts << QStringLiteral("Ctrl");
    if (modifiers & optionBit)
        parts << QStringLiteral("Alt");
    if (modifiers & shiftBit)
        parts << QStringLiteral("Shift");
    if (modifiers & commandBit)
        parts << QStringLiteral("Super");
    parts << QStringLiteral("Key %1").arg(keyCode);
    return parts.join(QLatin1Char('+'));
}

HotkeyRegistry::HotkeyRegistry(PreferencesStore &store, LogSink *log)
    : store_(store), log_(log)
{
}

HotkeyRegistry::~HotkeyRegistry() = default;

void HotkeyRegistry::log(const QString &line) const
{
    if (log_)
        log_->log(line);
}

std::optional<HotkeyCombo> HotkeyRegistry::combination(const QString &name) const
{
    const auto stored = store_.storedValue(storageKey(name));
    if (!stored)
        return std::nullopt;
    // Kept as JSON text; data holding the same text reads as well.
    QByteArray json;
    if (stored->typeId() == QMetaType::QString)
        json = stored->toString().toUtf8();
    else if (stored->typeId() == QMetaType::QByteArray)
        json = stored->toByteArray();
    else
        return std::nullopt;
    return HotkeyCombo::fromJson(json);
}

void HotkeyRegistry::setCombination(const QString &name, const std::optional<HotkeyCombo> &combo)
{
    if (combo)
        store_.setString(storageKey(name), QString::fromUtf8(combo->toJson()));
    else
        store_.remove(storageKey(name));
    refresh(name);
}

void HotkeyRegistry::onKeyUp(const QString &name, std::function<void()> handler)
{
    if (!entries_.contains(name))
        order_ << name;
    entries_[name].handlers.push_back(std::move(handler));
    refresh(name);
}

bool HotkeyRegistry::isActive(const QString &name) const
{
    auto it = entries_.constFind(name);
    return it != entries_.constEnd() && it->grabbed.has_value();
}

void HotkeyRegistry::setPaused(bool paused)
{
    if (paused_ == paused)
        return;
    paused_ = paused;
    for (const QString &name : std::as_const(order_))
        refresh(name);
}

void HotkeyRegistry::refresh(const QString &name)
{
    auto it = entries_.find(name);
    if (it == entries_.end())
        return; // nobody listens: nothing to grab
    std::optional<HotkeyCombo> wanted;
    if (!paused_ && !it->handlers.empty())
        wanted = combination(name);
    if (wanted == it->grabbed)
        return;
    if (it->grabbed) {
        // Another name may share the combination: give it back only when unused.
        bool shared = false;
        for (auto other = entries_.cbegin(); other != entries_.cend(); ++other)
            if (other.key() != name && other->grabbed == it->grabbed)
                shared = true;
        if (!shared)
            ungrab(*it->grabbed);
        it->grabbed.reset();
    }
    if (wanted) {
        bool held = false;
        for (auto other = entries_.cbegin(); other != entries_.cend(); ++other)
            if (other.key() != name && other->grabbed == wanted)
                held = true;
        if (held || grab(*wanted))
            it->grabbed = wanted;
        else
            log(QStringLiteral("Dorvali: shortcut %1 (%2) is held by another program")
                    .arg(name, wanted->displayText()));
    }
}

bool HotkeyRegistry::keyPressedInApp(quint32 nativeKey, const HotkeyCombo &combo)
{
    for (const QString &name : std::as_const(order_)) {
        if (entries_[name].grabbed == combo) {
            appPending_.insert(nativeKey, combo);
            return true;
        }
    }
    return false;
}

bool HotkeyRegistry::keyReleasedInApp(quint32 nativeKey)
{
    // The modifiers may already be up: the key alone ends the shortcut.
    auto it = appPending_.find(nativeKey);
    if (it == appPending_.end())
        return false;
    const HotkeyCombo combo = *it;
    appPending_.erase(it);
    comboReleased(combo);
    return true;
}

void HotkeyRegistry::comboReleased(const HotkeyCombo &combo)
{
    // Copy first: a handler may change the registrations.
    std::vector<std::function<void()>> run;
    for (const QString &name : std::as_const(order_)) {
        const Entry &e = entries_[name];
        if (e.grabbed == combo)
            run.insert(run.end(), e.handlers.begin(), e.handlers.end());
    }
    for (auto &h : run)
        h();
}

} // namespace dorvali
