#pragma once
#include "formkit/SettingsPage.h"

namespace dorvali {

class HotkeyRegistry;
class ShortcutRecorder;

// The Shortcuts tab: a recorder for each of the four global shortcuts.
// Without a registry (no X11 session) the recorders are disabled and the
// footer says why.
class ShortcutsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit ShortcutsPage(HotkeyRegistry *registry, QWidget *parent = nullptr);
    QList<ShortcutRecorder *> recorders() const { return recorders_; }

private:
    QList<ShortcutRecorder *> recorders_;
};

} // namespace dorvali
