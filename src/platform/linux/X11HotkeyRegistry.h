#pragma once
#include "platform/HotkeyRegistry.h"

#include <QObject>
#include <QSet>
#include <memory>

namespace dorvali {

class X11Connection;

// Global shortcuts through key grabs on the X root window, on a connection of
// its own. Each combination is grabbed with and without Caps Lock and Num Lock,
// so those locks do not get in the way. Handlers run when the key of a grabbed
// combination is released. A combination another program holds is logged and
// left alone.
class X11HotkeyRegistry final : public QObject, public HotkeyRegistry {
    Q_OBJECT
public:
    // display empty: $DISPLAY.
    X11HotkeyRegistry(PreferencesStore &store, LogSink *log = nullptr,
                      const QByteArray &display = QByteArray());
    ~X11HotkeyRegistry() override;
    // False when no X display could be opened (then nothing is ever grabbed).
    bool isConnected() const { return x_ != nullptr; }

protected:
    bool grab(const HotkeyCombo &combo) override;
    void ungrab(const HotkeyCombo &combo) override;

private:
    void readEvents();
    unsigned xModifiers(int modifierBits) const;
    int fromXModifiers(unsigned state) const;

    std::unique_ptr<X11Connection> x_;
    unsigned long root_ = 0;
    unsigned numLockMask_ = 0;
    // Keys whose grabbed combination went down and is waiting for its release,
    // with the combination they belong to.
    QHash<int, HotkeyCombo> pending_;
    QList<HotkeyCombo> grabbed_;
};

} // namespace dorvali
