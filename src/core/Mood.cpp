#include "core/Mood.h"

namespace dorvali {

static const char *const moodNames[] = {
    "happy", "sweating", "fire", "dizzy", "snacking", "ears", "sleepy", "asleep",
    "party", "bye", "focused", "proud", "shocked", "bored", "curious", "goal"};

QString moodRawValue(Mood mood) { return QString::fromLatin1(moodNames[int(mood)]); }

bool moodShowsPops(Mood mood)
{
    switch (mood) {
    case Mood::happy: case Mood::sweating: case Mood::snacking: case Mood::party:
    case Mood::bye: case Mood::proud: case Mood::goal:
        return true;
    default:
        return false;
    }
}

} // namespace dorvali
