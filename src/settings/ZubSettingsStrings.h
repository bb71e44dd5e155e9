/*
 * Holds the wording, symbol names and row colours of the Zub page as default member values, so a
 * default-constructed object is complete. Sentences with a changing part are stored as halves that
 * carry their own spaces and punctuation, to be joined around the value. Rows come in fixed-size
 * arrays that the page loops over, and the switch rows are matched by index to a table of model
 * fields in ZubSettings.cpp.
 */
#pragma once
#include <QString>
#include <array>

namespace dorvali {

// Every text the Zub tab and its wardrobe show, in one place.
struct ZubSettingsStrings {
    // Look.
    QString lookHeader = QStringLiteral("Look");
    QString colour = QStringLiteral("Colour");
    QString cream = QStringLiteral("Cream");
    QString matchKeyboard = QStringLiteral("Match keyboard");
    QString glow = QStringLiteral("Glow");
    QString glowAuto = QStringLiteral("With dark mode");
    QString glowOn = QStringLiteral("Always");
    QString glowOff = QStringLiteral("Never");
    // "Zub wears the <keyboard> keycap colours."
    QString wearsBefore = QStringLiteral("Zub wears the ");
    // Starts with a space, as wearsBefore ends with one, because the name is joined in directly: a
    // keyboard called Mint gives "Zub wears the Mint keycap colours."
    QString wearsAfter = QStringLiteral(" keycap colours.");
    QString classicCream = QStringLiteral("Zub\u2019s classic cream keycap.");
    QString lookFooter =
        QStringLiteral("The glow is a soft light rim that keeps Zub visible on dark wallpapers.");

    // Wardrobe. "%1 of %2" counts the available hats of a group.
    QString countOf = QStringLiteral(" of ");
    QString levelFooterBefore = QStringLiteral("You\u2019re level ");
    // Opens with the full stop that ends the first half: with 7 between them the text reads
    // "You’re level 7. New hats arrive as you level up."
    QString levelFooterAfter = QStringLiteral(". New hats arrive as you level up.");
    QString awardFooter = QStringLiteral("Earn these with badges (see Awards).");
    QString seasonFooter =
        QStringLiteral("Zub collects each one by itself while its season lasts, and keeps it.");
    QString lockedSuffix = QStringLiteral(", locked");
    QString tooltipSeparator = QStringLiteral(": ");

    // Behaviour.
    QString behaviourHeader = QStringLiteral("Behaviour");
    // One switch row: the page uses the title both for the row and for the switch itself, and
    // turns the colour into a brush-ready value through brand::fromHex.
    struct Toggle {
        QString title, symbol;
        unsigned colour; // 0xRRGGBB
    };
    // Colours pack red, green and blue in that order: 0x32ADE6 is 50, 173, 230. The entries must
    // match the flags table in ZubSettings::buildBehaviour one for one; an entry added here needs
    // one there, or the loop would read past the end of that table.
    std::array<Toggle, 5> behaviour = {{
        {QStringLiteral("Seasonal outfits"), QStringLiteral("snowflake"), 0x32ADE6},
        {QStringLiteral("Speech bubbles"), QStringLiteral("bubble.left.fill"), 0x8B6CF0},
        {QStringLiteral("Fidget while you\u2019re not typing"), QStringLiteral("figure.wave"),
         0xFF9500},
        {QStringLiteral("Hide from screen sharing"),
         QStringLiteral("rectangle.on.rectangle.slash"), 0x8E8E93},
        {QStringLiteral("Hide over full-screen apps"),
         QStringLiteral("arrow.up.left.and.arrow.down.right"), 0x8E8E93},
    }};
    // X11 lets any program capture any window, so the screen-sharing switch is
    // kept and shown but cannot hide Zub: the footer says so.
    QString behaviourFooter = QStringLiteral(
        "Without a hat picked, Zub wears the season\u2019s outfit. On this desktop any app can "
        "capture any window, so hiding from screen sharing has no effect yet.");
    // Set as the tooltip of the screen-sharing row alone, while behaviourFooter explains the same
    // limit for the whole section.
    QString screenShareNote = QStringLiteral("Has no effect on this desktop.");

    // Reactions.
    QString reactionsHeader = QStringLiteral("Zub reacts when\u2026");
    // Kept out of the behaviour array because the page places it at the head of the reactions
    // section and binds it by itself.
    Toggle eventSounds = {QStringLiteral("Play little sounds for events"),
                          QStringLiteral("bell.fill"), 0xFF3B30};
    struct Reaction {
        QString trigger, symbol;
        unsigned colour; // 0xRRGGBB
        QString mood;
    };
    // The size is part of the type, so change 14 together with the list. With one entry too few
    // the code still compiles and the page ends in a blank row; with one too many it does not
    // compile.
    std::array<Reaction, 14> reactions = {{
        {QStringLiteral("The charger goes in"), QStringLiteral("bolt.fill"), 0x34C759,
         QStringLiteral("Snacking")},
        {QStringLiteral("The charger comes out"), QStringLiteral("bolt.slash.fill"), 0xFF9500,
         QStringLiteral("Sweating")},
        {QStringLiteral("Your computer goes to sleep"), QStringLiteral("moon.fill"), 0x5856D6,
         QStringLiteral("Bye!")},
        {QStringLiteral("Caps Lock is on"), QStringLiteral("capslock.fill"), 0x007AFF,
         QStringLiteral("Ears covered")},
        {QStringLiteral("You type really fast"), QStringLiteral("flame.fill"), 0xFF3B30,
         QStringLiteral("Sweating \u2192 On fire")},
        {QStringLiteral("25 minutes of steady typing, or a focus timer"),
         QStringLiteral("brain.head.profile"), 0x7A5AF0, QStringLiteral("In the zone")},
        {QStringLiteral("You set a new speed record"), QStringLiteral("star.fill"), 0xFFCC00,
         QStringLiteral("Proud")},
        {QStringLiteral("A flurry of deletes"), QStringLiteral("delete.left.fill"), 0xFF2D55,
         QStringLiteral("Oops")},
        {QStringLiteral("You reach your daily goal"), QStringLiteral("target"), 0x2FA596,
         QStringLiteral("Goal!")},
        {QStringLiteral("Zub levels up"), QStringLiteral("party.popper.fill"), 0xFF2D55,
         QStringLiteral("Party")},
        {QStringLiteral("The pointer comes close"), QStringLiteral("cursorarrow"), 0x30B0C7,
         QStringLiteral("Curious")},
        {QStringLiteral("You shake the pointer"), QStringLiteral("cursorarrow.motionlines"),
         0x30B0C7, QStringLiteral("Dizzy")},
        {QStringLiteral("A couple of quiet minutes"), QStringLiteral("hourglass"), 0x8E8E93,
         QStringLiteral("Bored")},
        {QStringLiteral("It\u2019s late, or you\u2019ve been away"), QStringLiteral("zzz"),
         0xAF52DE, QStringLiteral("Sleepy / Asleep")},
    }};
};

} // namespace dorvali
