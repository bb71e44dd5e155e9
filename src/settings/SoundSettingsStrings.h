/*
 * Holds the display texts as default member values, so a default-constructed object is ready to
 * use. The sounds page keeps one as a const member and hands it to its editor. The two arrays are
 * read by position, so their order has to agree with the sound rules elsewhere.
 */
#pragma once
#include <QString>
#include <array>

namespace dorvali {

// Every text the Sounds tab and its custom-sound editor show, in one place.
struct SoundSettingsStrings {
    // Sections.
    QString keyboardHeader = QStringLiteral("Keyboard");
    QString makeYourOwn = QStringLiteral("Make your own");
    QString useIt = QStringLiteral("Use it");
    // Quotes the label of the `preview` button below; change the two together.
    QString customFooter = QStringLiteral(
        "Every change re-tunes the \u201cMine\u201d keyboard. Tap Preview, or just type.");
    QString noiseHeader = QStringLiteral("Special noise");
    QString playsOn = QStringLiteral("Plays on");
    QString noiseFooter =
        QStringLiteral("A fun extra sound for one key, like a pop on the space bar.");
    QString feelHeader = QStringLiteral("Feel");
    QString stereo = QStringLiteral("Stereo placement");
    // The platform's modifier names: Shift, Super, Alt and Ctrl.
    QString modifiers = QStringLiteral("Shift, Super, Alt and Ctrl click too");
    QString feelFooter = QStringLiteral(
        "Every key has its own slightly different sound, like a real board. With stereo on, "
        "keys on the left sound from the left.");

    // The editor.
    struct SliderText {
        // The low and high texts name the two ends of the slider.
        QString title, low, high;
    };
    // Same order and length as customSliderFields: pitch, body, brightness, clack, length. Row 3,
    // for example, is titled "Clack" and must write CustomSound::clack; swapping two entries here
    // alone would put the wrong title on a slider.
    std::array<SliderText, 5> sliders = {{
        {QStringLiteral("Pitch"), QStringLiteral("Low"), QStringLiteral("High")},
        {QStringLiteral("Body"), QStringLiteral("Thin"), QStringLiteral("Thocky")},
        {QStringLiteral("Brightness"), QStringLiteral("Muffled"), QStringLiteral("Crisp")},
        {QStringLiteral("Clack"), QStringLiteral("Soft"), QStringLiteral("Loud")},
        {QStringLiteral("Length"), QStringLiteral("Short"), QStringLiteral("Long")},
    }};
    QString tone = QStringLiteral("Tone");
    // The position is the stored wave number, as in toneSegment: wave 1 shows as "Hollow".
    std::array<QString, 3> tones = {QStringLiteral("Smooth"), QStringLiteral("Hollow"),
                                    QStringLiteral("Buzzy")};
    QString keycapColour = QStringLiteral("Keycap colour");
    QString preview = QStringLiteral("Preview");
};

} // namespace dorvali
