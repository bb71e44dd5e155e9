/*
 * Builds the settings page for everything that silences or softens the sounds: calls, rules per
 * app, quiet hours and the focus timer. The model holds the state. Controls write to it through
 * bind, bindChoice or direct calls, and followModel blocks bring text and visibility back in line
 * with it. The rule rows are the one part that is rebuilt at run time: a change of appRules runs
 * rebuildRules, which makes each row through ruleRowContent. The app catalog may be null, in which
 * case no apps can be added.
 */
#include "settings/QuietPage.h"

#include "core/model/AppModel.h"
#include "formkit/ElidedLabel.h"
#include "formkit/FocusRing.h"
#include "formkit/FormKit.h"
#include "shell/FocusRingOverlay.h"
#include "shell/BrandButton.h"
#include "shell/RingedToolButton.h"
#include "shell/SymbolPainter.h"
#include "settings/AppIconView.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace dorvali {

namespace {

// The page's wording in one place. Entries that need a name or a number are functions. "Silent"
// serves both the rule picker and the quiet hours mode, so a change to it shows in both.
struct Text {
    static inline const QString calls = QStringLiteral("Calls");
    static inline const QString micRule = QStringLiteral("Go quiet while the microphone is in use");
    static inline const QString callsFooter = QStringLiteral(
        "During Zoom, Meet, Jitsi or a recording, so nobody hears your keyboard. Dorvali never "
        "listens: your computer only tells it whether some app is using the mic.");
    static inline const QString perApp = QStringLiteral("Per app");
    static inline const QString noRules = QStringLiteral("No app rules yet.");
    static inline const QString x11Only = QStringLiteral(
        "Per-app rules need an X11 session: this session does not tell Dorvali which app is in "
        "front.");
    static inline const QString addApp = QStringLiteral("Add an app\u2026");
    static inline const QString rule = QStringLiteral("Rule");
    static inline const QString silent = QStringLiteral("Silent");
    static QString use(const QString &keyboard) { return QStringLiteral("Use %1").arg(keyboard); }
    static QString remove(const QString &app) { return QStringLiteral("Remove rule for %1").arg(app); }
    static inline const QString perAppFooter = QStringLiteral(
        "Silence Dorvali in some apps, or give an app its own keyboard: Clicky in your code "
        "editor, Dreamy in your notes app.");
    static inline const QString schedule = QStringLiteral("Schedule");
    static inline const QString quietHours = QStringLiteral("Quiet hours");
    static inline const QString from = QStringLiteral("From");
    static inline const QString until = QStringLiteral("Until");
    static inline const QString during = QStringLiteral("During quiet hours");
    static inline const QString softer = QStringLiteral("Softer");
    static inline const QString focusTimer = QStringLiteral("Focus timer");
    static inline const QString focusLength = QStringLiteral("Focus length");
    static QString minutes(qint64 n) { return QStringLiteral("%1 minutes").arg(n); }
    static inline const QString focusSofter = QStringLiteral("Softer sounds while focusing");
    static QString focusing(const QString &left) { return QStringLiteral("Focusing \u00B7 %1 left").arg(left); }
    static inline const QString stop = QStringLiteral("Stop");
    static inline const QString idle =
        QStringLiteral("Zub wears a headband and keeps time. A 5-minute break follows.");
    static inline const QString startFocus = QStringLiteral("Start Focus");
};

const QColor red(255, 59, 48);
const QColor indigo(88, 86, 214);
const QColor teal(48, 176, 199);
const QColor focusViolet(122, 90, 240);

// A small button that draws nothing but its symbol. The base paintEvent is not called, so the
// style adds no frame, text or hover effect; the colour change while pressed is the only press
// feedback.
class SymbolButton : public QToolButton {
public:
    SymbolButton(const QString &symbol, QWidget *parent) : QToolButton(parent), symbol_(symbol)
    {
        setFixedSize(20, 20);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawSymbol(p, symbol_, rect(), 13, isDown() ? brand::ink() : brand::secondaryLabel());
        if (hasFocus())
            paintFocusRing(p, brand::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }

private:
    QString symbol_;
};

} // namespace

// Adds the sections in the order they appear on screen. The handlers capture the model by
// reference and the page keeps a reference too, so the model must outlive the page.
QuietPage::QuietPage(AppModel &model, AppCatalog *apps, QWidget *parent)
    : SettingsPage(parent), model_(model), apps_(apps)
{
    using F = AppModel::Field;

    // 1. Why it is quiet right now.
    banner_ = addSection();
    auto *reason = new QWidget;
    auto *reasonRow = new QHBoxLayout(reason);
    reasonRow->setContentsMargins(0, 0, 0, 0);
    reasonRow->setSpacing(8);
    reasonRow->addWidget(new SymbolIcon(QStringLiteral("moon.fill"), 13, brand::violet()));
    reasonText_ = plainLabel(QString(), styleFont(TextStyle::Body, QFont::Medium), brand::violet());
    reasonText_->setWordWrap(true);
    reasonRow->addWidget(reasonText_, 1);
    banner_->addWideRow(reason);
    // The banner shows when a reason exists, whatever its text. The empty string only stands in
    // while the banner is hidden.
    followModel(banner_, model, {F::quietReason}, [this, &model] {
        reasonText_->setText(model.quietReason().value_or(QString()));
        banner_->setVisible(model.quietReason().has_value());
    });

    // 2. Calls.
    FormSection *calls = addSection(Text::calls);
    calls_ = new FormSwitch(Text::micRule);
    calls->addRow(Text::micRule, QStringLiteral("mic.slash.fill"), red, calls_);
    bind(calls_, model, F::quietOnCalls, &AppModel::quietOnCalls, &AppModel::setQuietOnCalls);
    calls->setFooter(Text::callsFooter);

    // 3. Per app.
    perApp_ = addSection(Text::perApp);
    noRules_ = plainLabel(Text::noRules, styleFont(TextStyle::Body), brand::secondaryLabel());
    // This row stays in the section for good and is only shown or hidden. Being the first row, it
    // fixes the place where rebuildRules inserts the rules.
    noRulesRow_ = perApp_->addWideRow(noRules_);
    addApp_ = new RingedToolButton;
    addApp_->setText(Text::addApp);
    addApp_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A press opens the menu directly, so the button needs no clicked handler.
    addApp_->setPopupMode(QToolButton::InstantPopup);
    addApp_->setAutoRaise(true);
    addApp_->setCursor(Qt::PointingHandCursor);
    addApp_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    addApp_->setFont(styleFont(TextStyle::Body, QFont::Medium));
    setTextColor(addApp_, brand::violet(), brand::tertiaryLabel());
    {
        // 28 by 28 pixels at a ratio of 2, so the painter works in 14 by 14 units and the icon
        // stays sharp on high-density screens. A new pixmap's contents are undefined, hence the
        // transparent fill.
        QPixmap plus(QSize(14, 14) * 2);
        plus.setDevicePixelRatio(2);
        plus.fill(Qt::transparent);
        QPainter p(&plus);
        drawSymbol(p, QStringLiteral("plus"), QRectF(0, 0, 14, 14), 13, brand::violet());
        addApp_->setIcon(QIcon(plus));
    }
    // Room around the label for the focus ring; the row's margin is reduced
    // by as much, so the label stays in line with the rows above.
    addApp_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 3px 5px; }"
                                          "QToolButton::menu-indicator { image: none; width: 0; }"));
    menu_ = new QMenu(addApp_);
    // aboutToShow is emitted before the menu appears, so the entries filled in here are the ones
    // the user sees.
    addApp_->setMenu(menu_);
    // The running applications are looked up afresh each time the menu opens.
    connect(menu_, &QMenu::aboutToShow, this, [this] { addAppMenu(); });
    // The 5 and 3 match the padding in the style sheet above and must change with it. A top margin
    // of 8 becomes 5, while one of 2 stops at 0 instead of going negative.
    if (FormRow *row = perApp_->addRow(addApp_, nullptr); row && row->layout()) {
        const QMargins m = row->layout()->contentsMargins();
        row->layout()->setContentsMargins(m.left() - 5, std::max(0, m.top() - 3), m.right(),
                                          std::max(0, m.bottom() - 3));
    }
    // Only adding is switched off. Rules already stored are still listed below and can be changed
    // or removed.
    if (!apps_ || !apps_->available()) {
        addApp_->setEnabled(false); // nothing could be offered
        x11Note_ = plainLabel(Text::x11Only, styleFont(TextStyle::Callout), brand::secondaryLabel());
        x11Note_->setWordWrap(true);
        perApp_->addWideRow(x11Note_);
    }
    perApp_->setFooter(Text::perAppFooter);
    followModel(perApp_, model, {F::appRules}, [this] { rebuildRules(); });

    // 4. Schedule.
    FormSection *schedule = addSection(Text::schedule);
    quietHours_ = new FormSwitch(Text::quietHours);
    schedule->addRow(Text::quietHours, QStringLiteral("moon.zzz.fill"), indigo, quietHours_);
    // Every field writes the whole value back through the model's setter.
    auto withHours = [&model](auto change) {
        QuietHours q = model.quietHours();
        change(q);
        model.setQuietHours(q);
    };
    bind(quietHours_, model, F::quietHours, [](AppModel &m) { return m.quietHours().enabled; },
         [withHours](AppModel &, bool on) { withHours([on](QuietHours &q) { q.enabled = on; }); });
    from_ = new FormTimeField(Text::from);
    until_ = new FormTimeField(Text::until);
    scheduleRows_ << schedule->addRow(plainLabel(Text::from, styleFont(TextStyle::Body), brand::primaryLabel()), from_);
    scheduleRows_ << schedule->addRow(plainLabel(Text::until, styleFont(TextStyle::Body), brand::primaryLabel()), until_);
    // A picked time is saved and applied before observers hear of it.
    bind(from_, model, F::quietHours, [](AppModel &m) { return m.quietHours().start; },
         [](AppModel &m, int v) {
             QuietHours q = m.quietHours();
             q.start = v;
             m.setQuietHoursTime(q);
         });
    bind(until_, model, F::quietHours, [](AppModel &m) { return m.quietHours().end; },
         [](AppModel &m, int v) {
             QuietHours q = m.quietHours();
             q.end = v;
             m.setQuietHoursTime(q);
         });
    mode_ = new SegmentedPicker({Text::softer, Text::silent});
    scheduleRows_ << schedule->addRow(
        plainLabel(Text::during, styleFont(TextStyle::Body), brand::primaryLabel()), mode_);
    // The modes stand in the same order as the picker's labels: option 0 is softer, option 1 is
    // mute. Reordering one list without the other would store the wrong mode.
    bindChoice(mode_, model, F::quietHours,
               QList<QuietHours::Mode>{QuietHours::Mode::softer, QuietHours::Mode::mute},
               [](AppModel &m) { return m.quietHours().mode; },
               [withHours](AppModel &, QuietHours::Mode v) {
                   withHours([v](QuietHours &q) { q.mode = v; });
               });
    // Hides the two times and the mode while quiet hours are off. The switch's own row is not in
    // scheduleRows_, so it stays within reach to turn them on again.
    followModel(schedule, model, {F::quietHours}, [this, &model] {
        for (FormRow *row : std::as_const(scheduleRows_))
            row->setVisible(model.quietHours().enabled);
    });

    // 5. Focus timer.
    FormSection *focus = addSection(Text::focusTimer);
    focusLength_ = new PopupPicker;
    focusLength_->setAccessibleName(Text::focusLength);
    QList<int> lengths;
    // Values and labels are added in the same pass, so option i of the picker always stands for
    // lengths[i].
    for (int n : AppModel::focusLengths) {
        lengths << n;
        focusLength_->addOption(Text::minutes(n));
    }
    focus->addRow(Text::focusLength, QStringLiteral("timer"), focusViolet, focusLength_);
    bindChoice(focusLength_, model, F::focusMinutes, lengths, &AppModel::focusMinutes,
               &AppModel::setFocusMinutes,
               std::function<QString(const int &)>([](const int &n) { return Text::minutes(n); }));
    focusSofter_ = new FormSwitch(Text::focusSofter);
    focus->addRow(Text::focusSofter, QStringLiteral("speaker.wave.1.fill"), teal, focusSofter_);
    bind(focusSofter_, model, F::focusSofter, &AppModel::focusSofter, &AppModel::setFocusSofter);

    auto *status = new QWidget;
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    // Digits of equal width keep the text from shifting sideways as the time left counts down.
    focusStatus_ = plainLabel(QString(), monospacedDigits(styleFont(TextStyle::Body)),
                              brand::primaryLabel());
    focusStatus_->setWordWrap(true);
    statusRow->addWidget(focusStatus_, 1);
    stop_ = new QPushButton(Text::stop, status);
    stop_->setFont(styleFont(TextStyle::Body));
    stop_->setCursor(Qt::PointingHandCursor);
    addFocusRing(stop_);
    start_ = new BrandButton(Text::startFocus, true, status);
    statusRow->addWidget(stop_);
    statusRow->addWidget(start_);
    focus->addWideRow(status);
    // Neither button touches the display. The block below swaps text and buttons once the model
    // reports the change.
    connect(stop_, &QPushButton::clicked, this, [&model] { model.stopFocus(); });
    connect(start_, &QAbstractButton::clicked, this, [&model] { model.startFocus(); });
    followModel(status, model, {F::focus, F::focusLabel}, [this, &model] {
        const auto session = model.focus();
        const auto label = model.focusLabel();
        // Both the session and its label are needed, as both are read below; if either is absent
        // the idle text is shown.
        const bool running = session && label;
        if (running) {
            // In the focus phase a label of "24:10" reads "Focusing · 24:10 left". In another
            // phase the label is shown as it comes.
            focusStatus_->setText(session->phase == FocusSession::Phase::focus ? Text::focusing(*label)
                                                                              : *label);
            focusStatus_->setFont(monospacedDigits(styleFont(TextStyle::Body)));
            setTextColor(focusStatus_, brand::primaryLabel());
        } else {
            // One label serves both states, so each branch sets text, font and colour; leaving one
            // out would carry the other state's look over.
            focusStatus_->setText(Text::idle);
            focusStatus_->setFont(styleFont(TextStyle::Callout));
            setTextColor(focusStatus_, brand::secondaryLabel());
        }
        // Exactly one of the two buttons is visible at a time.
        stop_->setVisible(running);
        start_->setVisible(!running);
    });
}

// Without a usable catalog the list is empty. Otherwise the open windows, the catalog's own id and
// the present rules go to runningAppsMenu, which makes the entries from them.
QList<RunningApp> QuietPage::runningApps() const
{
    if (!apps_ || !apps_->available())
        return {};
    return runningAppsMenu(apps_->runningWindows(), apps_->ownID(), model_.appRules());
}

// Refills the one menu that the button owns and returns it. Clearing deletes the old actions
// together with their connections, so repeated openings do not pile up handlers.
QMenu *QuietPage::addAppMenu()
{
    menu_->clear();
    // An ampersand in a menu text marks the next letter as a shortcut, so "R&D" is passed as
    // "R&&D" to appear as written.
    for (const RunningApp &app : runningApps()) {
        // The name is another program's: a plain action text is never rich text.
        QAction *action = menu_->addAction(QString(app.name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setData(app.bundleID);
        const QString id = app.bundleID;
        // A new rule starts as mute; the picker in its row can then change it to a keyboard. The
        // id is copied because app ends with this loop pass.
        connect(action, &QAction::triggered, this, [this, id] { model_.setAppRule(AppRule::mute(), id); });
    }
    return menu_;
}

QStringList QuietPage::ruleRowIds() const { return ruleOrder_; }

// Gives null for an id without a rule, which the two lookups below pass on. A row pointer is good
// only until the next rebuildRules, which removes the rows and makes new ones.
FormRow *QuietPage::ruleRow(const QString &id) const { return ruleRows_.value(id); }

PopupPicker *QuietPage::rulePicker(const QString &id) const
{
    FormRow *row = ruleRow(id);
    // Found by type alone, which works as long as ruleRowContent puts a single PopupPicker in the
    // row.
    return row ? row->findChild<PopupPicker *>() : nullptr;
}

QToolButton *QuietPage::removeButton(const QString &id) const
{
    FormRow *row = ruleRow(id);
    // Found by the object name that ruleRowContent sets; the two strings must stay the same.
    return row ? row->findChild<QToolButton *>(QStringLiteral("removeRule")) : nullptr;
}

// Builds the content of one rule row: icon, name, picker and remove button. An app that the
// catalog does not find still gets a row, with an empty icon name, so its rule can be edited or
// removed.
QWidget *QuietPage::ruleRowContent(const QString &id)
{
    const QString name = appDisplayName(apps_, id);
    const auto installed = apps_ ? apps_->installedApp(id) : std::nullopt;
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(new AppIconView(installed ? installed->icon : QString(), iconDecoder_, row));
    auto *title = new ElidedLabel(styleFont(TextStyle::Body), brand::primaryLabel(), row);
    title->setText(name);
    l->addWidget(title, 1);
    auto *picker = new PopupPicker(row);
    picker->setAccessibleName(Text::rule);
    picker->addOption(Text::silent);
    picker->addSeparator();
    const QList<Keyboard> keyboards = model_.allKeyboards();
    // Runs parallel to the picker's options: mute is entry 0 and keyboard i is entry i + 1. The
    // separator has no entry. With keyboards a, b and c, option 2 is the rule for b.
    QList<AppRule> rules{AppRule::mute()};
    for (const Keyboard &k : keyboards) {
        picker->addOption(Text::use(k.name));
        rules << AppRule::keyboard(k.id);
    }
    const AppRule current = model_.appRules().value(id, AppRule::mute());
    // indexOf gives -1 when the rule names a keyboard that is no longer in the list.
    const int index = int(rules.indexOf(current));
    // A keyboard that is gone is shown by the id the rule stores.
    picker->setValue(index, index < 0 ? Text::use(current.keyboardID) : QString());
    // The handler keeps its own copy of the rules, so an option means what it meant when the row
    // was built. An index outside the list changes nothing.
    connect(picker, &PopupPicker::edited, this, [this, rules, id](int option) {
        if (option >= 0 && option < rules.size())
            model_.setAppRule(rules[option], id);
    });
    l->addWidget(picker);
    auto *remove = new SymbolButton(QStringLiteral("minus.circle.fill"), row);
    remove->setObjectName(QStringLiteral("removeRule"));
    remove->setAccessibleName(Text::remove(name));
    remove->setToolTip(plainToolTip(Text::remove(name)));
    // Passing nullopt instead of a rule takes the app's rule away.
    connect(remove, &QToolButton::clicked, this,
            [this, id] { model_.setAppRule(std::nullopt, id); });
    l->addWidget(remove);
    return row;
}

// Replaces all the rule rows instead of comparing old with new. The old rows leave the section
// before the hash is cleared, since the hash is what lists them.
void QuietPage::rebuildRules()
{
    for (FormRow *row : std::as_const(ruleRows_))
        perApp_->removeRow(row);
    ruleRows_.clear();
    const QHash<QString, AppRule> rules = model_.appRules();
    // A hash returns its keys in no fixed order, so ruleRowOrder settles the sequence, with the
    // display names at hand. ruleRowIds reports this same order.
    ruleOrder_ = ruleRowOrder(rules.keys(), [this](const QString &id) { return appDisplayName(apps_, id); });
    int index = 1; // after the "No app rules yet." row
    // Two rules take positions 1 and 2 and push the "Add an app…" row down, so it stays below
    // them.
    for (const QString &id : std::as_const(ruleOrder_))
        ruleRows_.insert(id, perApp_->insertRow(index++, nullptr, ruleRowContent(id)));
    noRulesRow_->setVisible(rules.isEmpty());
}

} // namespace dorvali
