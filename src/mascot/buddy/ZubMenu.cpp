/*
 * Builds the buddy's context menu as plain data and converts between window scales and the three
 * size presets. Building only reads the model; changes happen later, when an entry's action runs.
 * Those actions hold the model by reference, so it must outlive the returned entries. Titles and
 * check marks are fixed at build time, so a menu that is kept goes out of date.
 */
#include "mascot/buddy/ZubMenu.h"

#include "core/Levels.h"
#include "core/model/AppModel.h"
#include "platform/Clock.h"

#include <cmath>

namespace dorvali {

double zubSizeRawValue(ZubSize size)
{
    switch (size) {
    case ZubSize::small: return 0.65;
    case ZubSize::medium: return 1.0;
    case ZubSize::large: return 1.3;
    }
    return 1.0;
}

QString zubSizeLabel(ZubSize size)
{
    switch (size) {
    case ZubSize::small: return QStringLiteral("Small");
    case ZubSize::medium: return QStringLiteral("Medium");
    case ZubSize::large: return QStringLiteral("Large");
    }
    return {};
}

std::optional<ZubSize> zubSizeFromRaw(double raw)
{
    // Exact comparison works for values that came from zubSizeRawValue; a scale in between, such
    // as 1.2, gives nullopt.
    for (ZubSize s : allZubSizes)
        if (zubSizeRawValue(s) == raw)
            return s;
    return std::nullopt;
}

ZubSize nearestZubSize(double s)
{
    // These literals repeat zubSizeRawValue and must change together with it.
    const double dS = std::abs(0.65 - s), dM = std::abs(1.0 - s), dL = std::abs(1.3 - s);
    const ZubSize pick = dS > dM ? ZubSize::medium : ZubSize::small;
    // For 1.2 the distances are 0.55, 0.2 and 0.1: medium beats small, then 0.2 > 0.1 makes it
    // large. Both comparisons are strict, which is what leaves a tie with the smaller preset.
    return std::min(dS, dM) > dL ? ZubSize::large : pick;
}

QList<Hat> hatChoices(const AppModel &model)
{
    const int level = levelForTaps(model.totalTaps());
    const QSet<Hat> owned = model.ownedHats();
    QList<Hat> out;
    for (Hat hat : allHats()) {
        const HatUnlock unlock = hatUnlock(hat);
        // Ownership counts whatever the unlock kind, so an owned level hat stays on offer below
        // its level.
        const bool offered = unlock.kind == HatUnlock::Kind::free
                             || (unlock.kind == HatUnlock::Kind::level && level >= unlock.value)
                             || owned.contains(hat);
        if (offered)
            out.append(hat);
    }
    return out;
}

QList<ZubMenuEntry> zubMenu(AppModel &model, const std::function<void()> &onPinchEnd)
{
    QList<ZubMenuEntry> menu;

    // 1. The focus timer: start one, or end the one running.
    if (const std::optional<FocusSession> focus = model.focus()) {
        ZubMenuEntry stop;
        // The phase is tested first because a break shows no remaining time.
        stop.title = focus->phase == FocusSession::Phase::rest
                         ? QStringLiteral("End Break")
                         : QStringLiteral("Stop Focus (") + focus->remainingText(model.services().clock->now())
                               + QStringLiteral(" left)");
        stop.action = [&model] { model.stopFocus(); };
        menu.append(stop);
    } else {
        ZubMenuEntry start;
        start.title = QStringLiteral("Focus");
        for (int minutes : {15, 25, 45, 60}) {
            ZubMenuEntry item;
            item.title = QString::asprintf("%lld", static_cast<long long>(minutes)) + QStringLiteral(" minutes");
            // The minutes are captured by value, since the loop variable is gone when the action
            // runs.
            item.action = [&model, minutes] { model.startFocus(minutes); };
            start.children.append(item);
        }
        menu.append(start);
    }

    // 2. The chosen hat (not a seasonal outfit worn in its place).
    ZubMenuEntry hats;
    hats.title = QStringLiteral("Hat");
    const Hat chosen = model.hat();
    for (Hat hat : hatChoices(model)) {
        ZubMenuEntry item;
        item.title = hatDisplayName(hat);
        item.checkable = true;
        item.checked = hat == chosen;
        item.action = [&model, hat] { model.setHat(hat); };
        hats.children.append(item);
    }
    menu.append(hats);

    // 3. The window size, as the preset nearest to the scale.
    ZubMenuEntry sizes;
    sizes.title = QStringLiteral("Size");
    // A scale between presets still checks one entry; choosing that entry then snaps the scale to
    // the exact preset.
    const ZubSize current = nearestZubSize(model.zubScale());
    for (ZubSize size : allZubSizes) {
        ZubMenuEntry item;
        item.title = zubSizeLabel(size);
        item.checkable = true;
        item.checked = size == current;
        // The callback is copied because the parameter is only a reference. It runs after the
        // scale is set, and an empty one is skipped, as calling it would throw.
        item.action = [&model, size, onPinchEnd] {
            model.setZubScale(zubSizeRawValue(size));
            if (onPinchEnd)
                onPinchEnd();
        };
        sizes.children.append(item);
    }
    menu.append(sizes);

    // 4. A divider, 5. hiding the buddy.
    ZubMenuEntry divider;
    // Title and action stay empty here, so test this flag before calling an action.
    divider.divider = true;
    menu.append(divider);
    ZubMenuEntry hide;
    hide.title = QStringLiteral("Hide Zub");
    hide.action = [&model] { model.setShowZub(false); };
    menu.append(hide);
    return menu;
}

} // namespace dorvali
