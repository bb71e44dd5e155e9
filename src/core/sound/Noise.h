#pragma once
#include "core/sound/Recipe.h"
#include <QList>
#include <QString>
#include <cstdint>

namespace dorvali {

// One special noise. `color` is the display colour as 0xRRGGBB (sRGB, opaque).
struct Noise {
    QString id;
    QString name;
    QString blurb;
    uint32_t color = 0;
    Recipe recipe;

    // The six built-in noises in display order (built once, never changed).
    static const QList<Noise> &all();
    // The noise with this id; "bubble" when there is none.
    static const Noise &named(const QString &id);

    friend bool operator==(const Noise &a, const Noise &b) = default;
};

size_t qHash(const Noise &noise, size_t seed = 0) noexcept;

} // namespace dorvali
