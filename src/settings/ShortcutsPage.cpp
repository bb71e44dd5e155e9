/*
 * Builds the shortcuts tab from a fixed table: one row per global shortcut, each with a recorder
 * that works directly on the registry, so the page has no saving step of its own. The footer under
 * the rows joins a sentence to drawn key caps. A null registry is a normal case: the rows are
 * still built around it, and an explanatory note is added to the footer.
 */
#include "settings/ShortcutsPage.h"

#include "formkit/FormKit.h"
#include "settings/ShortcutRecorder.h"
#include "shell/GlobalShortcuts.h"
#include "shell/KeyGlyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dorvali {

namespace {

struct Text {
    static inline const QString header = QStringLiteral("Global shortcuts");
    // Ends in mid-sentence on purpose: the key caps from exampleKeys follow it on the same line.
    static inline const QString footer =
        QStringLiteral("These work from any app. Pick a combination other apps don\u2019t use, like");
    static inline const QString x11Only =
        QStringLiteral("Global shortcuts need an X11 session; this session does not allow them.");
    // The example combination, as the key caps of this platform.
    static inline const QStringList exampleKeys = {QStringLiteral("Ctrl"), QStringLiteral("Alt"),
                                                   QStringLiteral("Super"), QStringLiteral("K")};
};

// `name` is the key the recorder looks up in the registry; `title` is only what people see and
// hear.
struct Row {
    QString name, title, symbol;
    QColor color;
};

} // namespace

ShortcutsPage::ShortcutsPage(HotkeyRegistry *registry, QWidget *parent) : SettingsPage(parent)
{
    // The order here is the order of the rows and of recorders().
    const Row rows[] = {
        {shortcut::toggleSound, QStringLiteral("Sounds on / off"),
         QStringLiteral("speaker.wave.2.fill"), brand::violet()},
        {shortcut::randomSound, QStringLiteral("Random keyboard"), QStringLiteral("shuffle"),
         QColor(255, 149, 0)},
        {shortcut::toggleZub, QStringLiteral("Show / hide Zub"),
         QStringLiteral("face.smiling.inverse"), brand::pink()},
        {shortcut::toggleFocus, QStringLiteral("Start / stop focus"), QStringLiteral("timer"),
         QColor(122, 90, 240)},
    };
    FormSection *section = addSection(Text::header);
    for (const Row &row : rows) {
        // The registry may be null here; the recorder then disables itself.
        auto *recorder = new ShortcutRecorder(registry, row.name);
        // Screen readers call it by its row's title, not the registry's name.
        recorder->setAccessibleName(row.title);
        recorders_ << recorder;
        section->addRow(row.title, row.symbol, row.color, recorder);
    }
    auto *footer = new QWidget;
    auto *lines = new QVBoxLayout(footer);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    auto *example = new QHBoxLayout;
    example->setSpacing(3);
    example->addWidget(
        plainLabel(Text::footer, styleFont(TextStyle::Caption), brand::secondaryLabel(), footer));
    for (const QString &key : Text::exampleKeys)
        example->addWidget(new KeyGlyph(key, footer));
    // The stretch takes the spare width, so the key caps stay close to the sentence instead of
    // spreading out.
    example->addStretch(1);
    lines->addLayout(example);
    if (!registry) {
        QLabel *note =
            plainLabel(Text::x11Only, styleFont(TextStyle::Caption), brand::secondaryLabel(), footer);
        // The note is a full sentence, so it may wrap instead of forcing the page wider.
        note->setWordWrap(true);
        lines->addWidget(note);
    }
    section->setFooterWidget(footer);
}

} // namespace dorvali
