// Values derived from the model's state, computed on every call.
#include "core/Color.h"
#include "core/Levels.h"
#include "core/model/AppModel.h"
#include "core/model/DayKey.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/LoginItem.h"
#include <cmath>

namespace dorvali {

qint64 AppModel::currentStreak() const
{
    QMap<QString, qint64> days = history_;
    days.insert(countingDay_, tapsToday_);
    QDate day = services_.clock->now().date();
    if (tapsToday_ < 100)
        day = day.addDays(-1);
    qint64 count = 0;
    while (day.isValid()) {
        auto it = days.constFind(dayKey(day));
        if (it == days.cend() || it.value() < 100)
            break;
        ++count;
        day = day.addDays(-1);
    }
    return count;
}

QList<AppModel::DayTaps> AppModel::recentDays(int n) const
{
    QList<DayTaps> days;
    const QDateTime now = services_.clock->now();
    const QString todayKey = dayKey(now.date());
    for (int i = n - 1; i >= 0; --i) {
        const QDateTime date = now.addDays(-i);
        if (!date.isValid())
            continue;
        const QString key = dayKey(date.date());
        days.append({date, key == todayKey ? tapsToday_ : history_.value(key, 0)});
    }
    return days;
}

double AppModel::levelProgress() const
{
    const int level = levelForTaps(totalTaps_);
    const qint64 a = tapsForLevel(level);
    const qint64 c = tapsForLevel(level + 1);
    return double(totalTaps_ - a) / double(std::max<qint64>(1, c - a));
}

Hat AppModel::wornHat() const
{
    if (hat_ == Hat::none && seasonalOutfits_)
        return seasonHat(season_);
    return hat_;
}

ZubPalette AppModel::palette() const
{
    if (zubSkin_ == ZubSkin::keyboard) {
        const Keyboard k = keyboard(keyboardID_);
        return ZubPalette::fromKeyboard(k.topHex, k.sideHex);
    }
    return ZubPalette::cream();
}

bool AppModel::glowOn() const
{
    switch (zubGlow_) {
    case ZubGlow::on: return true;
    case ZubGlow::off: return false;
    case ZubGlow::automatic: break;
    }
    return systemDark_;
}

std::optional<QDateTime> AppModel::earnedDate(Achievement achievement) const
{
    auto it = records_.earned.constFind(achievementRawValue(achievement));
    // A time outside what a date can hold (a hand-edited file) reads as unknown.
    if (it == records_.earned.cend() || !(std::abs(it.value()) < 1e14))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(it.value() * 1000.0)), QTimeZone::utc());
}

bool AppModel::launchAtLogin() const
{
    (void)loginTick_;
    if (!services_.loginItem)
        return false;
    return services_.loginItem->status() == LoginItem::Status::enabled;
}

void AppModel::setLaunchAtLogin(bool on)
{
    if (services_.loginItem) {
        QString error;
        const bool ok = on ? services_.loginItem->registerItem(&error)
                           : services_.loginItem->unregisterItem(&error);
        if (!ok)
            services_.log->log(QStringLiteral("Dorvali: launch at login failed: ") + error);
    }
    setLoginTick(loginTick_ + 1);
}

Keyboard AppModel::keyboard(const QString &id) const
{
    if (id == QLatin1String("custom"))
        return Keyboard::custom(customSound_);
    return Keyboard::named(id);
}

QList<Keyboard> AppModel::allKeyboards() const
{
    QList<Keyboard> list = Keyboard::all();
    list.append(keyboard(QStringLiteral("custom")));
    return list;
}

Keyboard AppModel::currentKeyboard() const
{
    if (frontApp_) {
        auto it = appRules_.constFind(frontApp_->bundleID);
        if (it != appRules_.cend() && it.value().kind == AppRule::Kind::keyboard)
            return keyboard(it.value().keyboardID);
    }
    return keyboard(keyboardID_);
}

bool AppModel::hatAvailable(Hat hat) const
{
    return dorvali::hatAvailable(hat, totalTaps_, ownedHats_);
}

} // namespace dorvali
