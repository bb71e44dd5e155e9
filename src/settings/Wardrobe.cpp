/*
 * Works out what the wardrobe shows as plain values. A section lists its group's hats, builds a
 * cell for each, then derives its counts from those cells, so the numbers can't disagree with what
 * is listed. Nothing is stored between calls; the caller asks again when taps, owned hats or the
 * choice change.
 */
#include "settings/Wardrobe.h"
#include "core/Levels.h"

namespace dorvali {

QList<Hat> hatsOfGroup(HatGroup group)
{
    QList<Hat> hats;
    for (Hat h : allHats())
        if (hatGroup(h) == group)
            hats.append(h);
    return hats;
}

WardrobeCell wardrobeCell(Hat hat, int64_t totalTaps, const QSet<Hat> &owned, Hat chosen,
                          const ZubSettingsStrings &text)
{
    WardrobeCell c;
    c.hat = hat;
    c.available = hatAvailable(hat, totalTaps, owned);
    // Independent of availability, so a chosen hat that is locked is still marked as selected.
    c.selected = hat == chosen;
    const QString name = hatDisplayName(hat);
    if (c.available) {
        c.caption = name;
        c.toolTip = name;
        c.accessibleName = name;
    } else {
        c.caption = hatUnlockText(hat);
        // Uses the caption set just above, so a locked hat's tooltip reads name, separator, unlock
        // text.
        c.toolTip = name + text.tooltipSeparator + c.caption;
        c.accessibleName = name + text.lockedSuffix;
    }
    return c;
}

WardrobeSection wardrobeSection(HatGroup group, int64_t totalTaps, const QSet<Hat> &owned,
                                Hat chosen, const ZubSettingsStrings &text)
{
    WardrobeSection s;
    s.group = group;
    s.title = hatGroupRawValue(group);
    for (Hat h : hatsOfGroup(group)) {
        s.cells.append(wardrobeCell(h, totalTaps, owned, chosen, text));
        s.available += s.cells.back().available ? 1 : 0;
    }
    s.total = int(s.cells.size());
    // With 1 available cell out of 15 this gives "1 of 15".
    s.count = QString::number(s.available) + text.countOf + QString::number(s.total);
    switch (group) {
    case HatGroup::level:
        // Only this footer depends on the taps, so it changes with the level.
        s.footer = text.levelFooterBefore + QString::number(levelForTaps(totalTaps)) +
                   text.levelFooterAfter;
        break;
    case HatGroup::award: s.footer = text.awardFooter; break;
    case HatGroup::season: s.footer = text.seasonFooter; break;
    }
    return s;
}

} // namespace dorvali
