#pragma once
#include <QString>
#include <array>
#include <optional>

namespace dorvali {

// The buddy's moods. The raw string of each is its case name.
enum class Mood {
    happy, sweating, fire, dizzy, snacking, ears, sleepy, asleep,
    party, bye, focused, proud, shocked, bored, curious, goal
};

inline constexpr std::array<Mood, 16> allMoods = {
    Mood::happy, Mood::sweating, Mood::fire, Mood::dizzy, Mood::snacking, Mood::ears,
    Mood::sleepy, Mood::asleep, Mood::party, Mood::bye, Mood::focused, Mood::proud,
    Mood::shocked, Mood::bored, Mood::curious, Mood::goal};

QString moodRawValue(Mood mood);
// True for the seven moods that show the buddy's pops.
bool moodShowsPops(Mood mood);

} // namespace dorvali
