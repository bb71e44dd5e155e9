#pragma once
#include "core/Hat.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace dorvali {

class AppModel;

// The window-size presets of the buddy's menu, by their `zubScale`.
enum class ZubSize { small, medium, large };
inline constexpr ZubSize allZubSizes[3] = {ZubSize::small, ZubSize::medium, ZubSize::large};
double zubSizeRawValue(ZubSize size);  // 0.65, 1.0, 1.3
QString zubSizeLabel(ZubSize size);    // "Small", "Medium", "Large"
// Only an exact raw value makes a preset.
std::optional<ZubSize> zubSizeFromRaw(double raw);
// The preset nearest to a scale; ties go to the smaller preset.
ZubSize nearestZubSize(double scale);

// The hats the menu offers, in wardrobe order: no hat, the level hats up to
// the level of the taps so far, and every owned hat.
QList<Hat> hatChoices(const AppModel &model);

// One entry of the buddy's context menu as plain data: a button, a picker
// choice (checkable), a submenu (children) or a divider. Titles are plain
// text.
struct ZubMenuEntry {
    QString title;
    std::function<void()> action;
    bool checkable = false;
    bool checked = false;
    bool divider = false;
    QList<ZubMenuEntry> children;
};

// The context menu, built from the model each time it opens: the focus
// timer, the Hat and Size pickers, a divider and "Hide Zub". `onPinchEnd`
// saves the window frame after a size choice.
QList<ZubMenuEntry> zubMenu(AppModel &model, const std::function<void()> &onPinchEnd);

} // namespace dorvali
