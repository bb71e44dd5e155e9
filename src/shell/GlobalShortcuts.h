#pragma once
#include <QString>
#include <QStringList>

namespace dorvali {

class AppModel;
class HotkeyRegistry;

// The four global shortcut names (they are part of the stored settings).
namespace shortcut {
inline const QString toggleSound = QStringLiteral("toggleSound");
inline const QString toggleZub = QStringLiteral("toggleZub");
inline const QString toggleFocus = QStringLiteral("toggleFocus");
inline const QString randomSound = QStringLiteral("randomSound");
inline QStringList all() { return {toggleSound, toggleZub, toggleFocus, randomSound}; }
} // namespace shortcut

// Registers one key-up handler per name, in the order above. Each handler
// does nothing once the model is gone.
void registerGlobalShortcuts(HotkeyRegistry &registry, AppModel &model);

void toggleSoundAction(AppModel &model);
void toggleZubAction(AppModel &model);
void toggleFocusAction(AppModel &model);
void randomSoundAction(AppModel &model);

} // namespace dorvali
