#pragma once
#include "core/Hat.h"
#include "settings/ZubSettingsStrings.h"
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>

namespace dorvali {

// What one wardrobe cell shows, worked out from the taps, the owned hats and
// the chosen hat. Widget-free, so the rules can be tested on their own.
struct WardrobeCell {
    Hat hat = Hat::none;
    bool available = false;
    // The chosen hat (not the worn one: with no hat chosen "No hat" is
    // selected even while a seasonal outfit is worn).
    bool selected = false;
    QString caption;        // the name when available, how to get it otherwise
    QString toolTip;        // "Halo" or "Halo: Level 40"
    QString accessibleName; // "Halo" or "Halo, locked"
};

// One wardrobe section: a hat group with its count, footer and cells.
struct WardrobeSection {
    HatGroup group = HatGroup::level;
    QString title;  // "Level hats", "Award hats", "Seasonal"
    int available = 0;
    int total = 0;
    QString count;  // "1 of 15"
    QString footer;
    QList<WardrobeCell> cells;
};

// The hats of a group in declaration order (no hat counts with the level hats).
QList<Hat> hatsOfGroup(HatGroup group);
WardrobeCell wardrobeCell(Hat hat, int64_t totalTaps, const QSet<Hat> &owned, Hat chosen,
                          const ZubSettingsStrings &text);
WardrobeSection wardrobeSection(HatGroup group, int64_t totalTaps, const QSet<Hat> &owned,
                                Hat chosen, const ZubSettingsStrings &text);

} // namespace dorvali
