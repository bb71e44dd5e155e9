/*
 * Supplies the first-run window's texts as member initialisers, so a page makes a default instance
 * of its struct and reads the fields. Nothing is shared or changed between instances.
 * PermissionStrings is the exception: part of it depends on the session, so a factory function
 * fills it and OnboardingContext carries the result to the pages. Some texts quote others or
 * repeat a number, and the compiler does not link them, so such texts have to be edited together.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The first-run window's user-visible texts, one struct per page. Button
// titles and every text that logic or tests compare are written as the
// product defines them; help prose names this desktop's things (the tray on
// the top panel, the `input` group, a new login).
namespace dorvali {

struct WindowStrings {
    QString title = QStringLiteral("Welcome to Dorvali");
};

// OnboardingFlow::primaryTitle() picks the primary button's title from these by step, permission
// and whether access was asked for; the view uses back directly.
struct FooterStrings {
    QString back = QStringLiteral("Back");
    QString getStarted = QStringLiteral("Get Started");
    QString continueTitle = QStringLiteral("Continue");
    // The permission instructions quote this title, and inputGroup()'s help body quotes the next
    // one. Reword them together, or the help will name a button that does not exist.
    QString openSettings = QStringLiteral("Open Keyboard Access Help");
    QString openSettingsAgain = QStringLiteral("Open Keyboard Access Help Again");
    QString startTyping = QStringLiteral("Start Typing");
    // step counts from 1, so callers add 1 to a raw step value. Each arg() fills the
    // lowest-numbered marker left: progress(3, 5) gives "Step 3 of 5".
    QString progress(int step, int total) const
    {
        return QStringLiteral("Step %1 of %2").arg(step).arg(total);
    }
};

struct WelcomeStrings {
    QString tagline = QStringLiteral("TINY TAPS, BIG VIBES.");
    QString title = QStringLiteral("Hi, I’m Zub.");
    QString pitch = QStringLiteral(
        "I make every key you press sound amazing, and I bounce along with you on your desktop.");
    struct Chip {
        QString symbol;
        QString text;
    };
    // The outer braces open the std::array, the next its inner array, and the innermost each chip.
    // One entry too many fails to compile, but one too few compiles and leaves a blank chip.
    std::array<Chip, 3> chips{{{QStringLiteral("keyboard"), QStringLiteral("10 keyboards")},
                               {QStringLiteral("sparkles"), QStringLiteral("6 special noises")},
                               {QStringLiteral("face.smiling"), QStringLiteral("Moods & hats")}}};
};

struct DemoStrings {
    QString title = QStringLiteral("How it works");
    QString caption = QStringLiteral("Watch me for a second. This is what happens whenever you type.");
    QString sound = QStringLiteral("Sound");
    QString spaceLabel = QStringLiteral("space");
    // Filled by position in the list below, so a change in the order of these fields would
    // silently swap texts, all three being QString.
    struct Card {
        QString symbol;
        QString title;
        QString caption; // empty: made from the current keyboard's name
    };
    std::array<Card, 3> cards{{
        {QStringLiteral("keyboard"), QStringLiteral("You type"), QStringLiteral("In any app, anywhere.")},
        {QStringLiteral("speaker.wave.2.fill"), QStringLiteral("Every key taps"), QString()},
        {QStringLiteral("flame.fill"), QStringLiteral("Zub reacts"), QStringLiteral("Bounces, sweats, catches fire.")},
    }};
    // Makes the caption for a card that depends on the current keyboard: "Oak" gives "Oak sound,
    // or any of 10." The 10 is plain text, as it is in the welcome chip "10 keyboards", so both
    // need changing if the count does.
    QString keyboardCaption(const QString &keyboardName) const
    {
        return keyboardName + QStringLiteral(" sound, or any of 10.");
    }
};

// How keyboard access is granted differs by session: an X11 session needs
// nothing; elsewhere the keyboards are read from /dev/input, which takes
// membership of the `input` group and a new login. Texts between ** are bold.
struct PermissionStrings {
    QString titleGranted = QStringLiteral("I can hear you now!");
    QString titleAsking = QStringLiteral("Let me hear your keys");
    QString explanationGranted = QStringLiteral("Keyboard access is on. Taking you to the fun part…");
    // This field, instructions, waiting, helpTitle and helpBody have no initialiser and are empty
    // in a default instance. Take one from inputGroup() or xServer(), and have a new factory set
    // all five.
    QString explanationAsking;
    std::array<QString, 3> instructions;
    QString neverReads = QStringLiteral("Never reads what you type");
    QString nothingLeaves = QStringLiteral("Nothing leaves your computer");
    QString waiting;
    QString helpTitle;
    QString helpBody;
    QString restart = QStringLiteral("Or restart Dorvali");

    // Keyboards read from /dev/input (Wayland and console sessions).
    static PermissionStrings inputGroup()
    {
        PermissionStrings s;
        s.explanationAsking = QStringLiteral(
            "Your computer lets me read the keyboards once you’re in the **input** group. "
            "It takes about a minute.");
        // The no-break spaces keep the command on one line when the text wraps. In usermod, -a
        // makes -G add the group; without it the user's other supplementary groups would be
        // replaced. The promise to come back rests on the stored step: restoreStep returns to the
        // permission step, or goes on to the try-it step once access works.
        s.instructions = {
            QStringLiteral("Click **Open Keyboard Access Help** below to see the steps."),
            QStringLiteral("Add yourself to the **input** group in a terminal: "
                           "**sudo\u00A0usermod\u00A0-aG\u00A0input\u00A0$USER**"),
            QStringLiteral("**Log out and log in again.** I’ll come back right here."),
        };
        s.waiting = QStringLiteral("Waiting for access to your keyboards…");
        s.helpTitle = QStringLiteral("Already in the group, but still waiting?");
        // Group membership is fixed for a process when the session starts, hence the advice to
        // check groups after a new login. The button title quoted here is the one shown once
        // access has been asked for.
        s.helpBody = QStringLiteral(
            "A new group counts only after a new login. Check that **groups** lists **input**, "
            "then click **Open Keyboard Access Help Again**.");
        return s;
    }
    // An X session whose server lacks the XInput 2 extension.
    static PermissionStrings xServer()
    {
        PermissionStrings s;
        s.explanationAsking = QStringLiteral(
            "I listen to your keys through the X server’s **XInput 2** extension, "
            "which this session does not offer.");
        // Three entries, as in inputGroup(), because the array's size is fixed. The bold markers
        // must stay in pairs here too.
        s.instructions = {
            QStringLiteral("Click **Open Keyboard Access Help** below to see the steps."),
            QStringLiteral("Start a session whose X server offers **XInput 2**, or one that lets me read **/dev/input**."),
            QStringLiteral("**Log in again.** I’ll come back right here."),
        };
        s.waiting = QStringLiteral("Waiting for access to your keyboards…");
        s.helpTitle = QStringLiteral("Still waiting?");
        s.helpBody = QStringLiteral("Restarting me makes me look for your keyboards again.");
        return s;
    }
};

// Every field has its text here, whatever the session. The first one repeats the opening words of
// PermissionStrings::explanationGranted, so reword the two together.
struct TryItStrings {
    QString granted = QStringLiteral("Keyboard access is on");
    QString title = QStringLiteral("Pick your sound");
    QString caption = QStringLiteral("Click a keyboard to hear it, then type below. Zub bounces with every key.");
    QString placeholder = QStringLiteral("Type anything here to hear it…");
    QString soundsOff = QStringLiteral("Sounds are off. Turn them on");
};

// Read by both DonePage, for the title, caption and tips, and MenuBarMock, for the panel's texts;
// each makes its own instance.
struct DoneStrings {
    QString title = QStringLiteral("You’re all set!");
    QString caption = QStringLiteral(
        "Dorvali lives in your tray on the top panel. It’s already playing while you type in any app.");
    struct Tip {
        QString symbol;
        quint32 color; // 0xRRGGBB; 0 stands for the standard orange
        QString title;
        QString caption;
    };
    // DonePage makes one row per entry, in this order, and joins title and caption with a comma
    // for screen readers. A title therefore reads best without closing punctuation.
    std::array<Tip, 3> tips{{
        {QStringLiteral("cursorarrow.click.2"), 0x8B6CF0, QStringLiteral("Click Zub in the tray"),
         QStringLiteral("Switch keyboards, volume and special noises.")},
        {QStringLiteral("hand.draw"), 0xF39BBD, QStringLiteral("Drag Zub anywhere"),
         QStringLiteral("Put me wherever I won’t get in your way. Right-click me to change my size or hide me.")},
        {QStringLiteral("crown"), 0, QStringLiteral("Level up as you type"),
         QStringLiteral("Every tap counts. Unlock hats and keep your streak going.")},
    }};
    // The mock top panel.
    QString mockAccessible = QStringLiteral("Dorvali is in the tray, near the clock");
    // The mock draws this in bold, then the two menu words, from left to right, each starting 14
    // after the measured end of the one before. A longer text pushes the later ones right.
    QString activities = QStringLiteral("Activities");
    QString files = QStringLiteral("Files");
    QString edit = QStringLiteral("Edit");
    // A fixed text, not the current time. The mock lays out its right side from here, so a wider
    // text moves the battery, network, tray icon and hint to the left.
    QString clock = QStringLiteral("9:41");
    // Ends just left of the arrow under the tray icon, so a longer text grows to the left.
    QString findMe = QStringLiteral("Find me up here");
};

} // namespace dorvali
