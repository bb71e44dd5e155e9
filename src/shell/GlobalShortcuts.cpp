#include "shell/GlobalShortcuts.h"

#include "core/model/AppModel.h"
#include "platform/Clock.h"
#include "platform/HotkeyRegistry.h"
#include "platform/Random.h"
#include "shell/ShellActions.h"

#include <QPointer>

namespace dorvali {

void toggleSoundAction(AppModel &model) { model.setEnabled(!model.enabled()); }

void toggleZubAction(AppModel &model)
{
    // The setter saves the preferences and calls the window hook.
    model.setShowZub(!model.showZub());
}

void toggleFocusAction(AppModel &model)
{
    if (!model.focus())
        model.startFocus();
    else
        stopFocus(model);
}

void randomSoundAction(AppModel &model)
{
    QList<Keyboard> others;
    for (const Keyboard &k : model.allKeyboards())
        if (k.id != model.keyboardID())
            others.append(k);
    if (others.isEmpty())
        return;
    const int64_t i = std::clamp<int64_t>(
        model.services().random->uniformInt(0, others.size() - 1), 0, others.size() - 1);
    const QString id = others.at(int(i)).id;
    model.setKeyboardID(id);
    playPreview(model, model.keyboard(id).recipe);
    model.moods().setEvent(Mood::party, model.services().clock->monotonic(), 1.5);
    model.refreshMood();
}

void registerGlobalShortcuts(HotkeyRegistry &registry, AppModel &model)
{
    QPointer<AppModel> weak(&model);
    auto bind = [weak](void (*action)(AppModel &)) {
        return [weak, action] {
            if (weak)
                action(*weak);
        };
    };
    registry.onKeyUp(shortcut::toggleSound, bind(&toggleSoundAction));
    registry.onKeyUp(shortcut::toggleZub, bind(&toggleZubAction));
    registry.onKeyUp(shortcut::toggleFocus, bind(&toggleFocusAction));
    registry.onKeyUp(shortcut::randomSound, bind(&randomSoundAction));
}

} // namespace dorvali
