#pragma once
#include "core/sound/CustomSound.h"
#include "core/sound/Recipe.h"
#include <QList>
#include <QString>
#include <cstdint>

namespace dorvali {

// One selectable keyboard sound. `id` is what gets stored; the colours are
// the keycap's top and side as 0xRRGGBB.
struct Keyboard {
    QString id;
    QString name;
    QString blurb;
    uint32_t topHex = 0;
    uint32_t sideHex = 0;
    Recipe recipe;

    // The ten built-in keyboards in display order (built once, never changed).
    static const QList<Keyboard> &all();
    // The built-in keyboard with this id; "clicky" when there is none
    // (also for "custom": the user keyboard comes from custom()).
    static const Keyboard &named(const QString &id);
    // The user keyboard "Mine" (id "custom") made from the custom sound.
    static Keyboard custom(const CustomSound &sound);

    friend bool operator==(const Keyboard &a, const Keyboard &b) = default;
};

size_t qHash(const Keyboard &keyboard, size_t seed = 0) noexcept;

} // namespace dorvali
