/*
 * Runs the settings pages over fake services and checks both directions: a change in the model
 * must show in the controls, and a click, key press or picked value must reach the model, the
 * store or the updater. The fixtures keep the page beside the fakes it reads, and open() builds
 * it; what a page should find when it is built is set before that call. Tests that look for writes
 * clear the store's log first, so an older write cannot satisfy them. The moc file is included at
 * the end because a class with Q_OBJECT is defined in this source.
 */
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "core/model/FocusSession.h"
#include "platform/fake/FakeAppCatalog.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/linux/JsonPreferencesStore.h"
#include "settings/AboutPage.h"
#include "formkit/FormKit.h"
#include "settings/GeneralPage.h"
#include "settings/QuietPage.h"
#include "settings/SettingsPages.h"
#include "stats/StatsTabs.h"
#include "settings/SettingsWindow.h"
#include "shell/BrandButton.h"
#include "platform/Updater.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "shell/BrandTheme.h"
#include "shell/FittedLabel.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimeEdit>
#include <QToolButton>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Catches the addresses the desktop would open, while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        // Qt keeps these handlers for the whole process and calls the slot by its name, so "open"
        // must stay a slot that takes one QUrl. Both schemes are caught, whichever one a link
        // uses.
        for (const char *scheme : {"https", "http"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        // Gives both schemes back to the desktop. Without this the registration would reach beyond
        // the one click a catcher is made for.
        for (const char *scheme : {"https", "http"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // One entry per opened address, repeats included, so the size counts the openings.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

QString readAll(const QString &path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file. The text
    // is compared after decoding from UTF-8.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every page opened over a preferences file with values no control can show:
// the file stays byte for byte as it was.
TEST(OpeningPages, NeverWritesAPreference)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    // The goal of 137 lies below 500, where the stepper stops; 137 minutes is none of the four
    // focus lengths; 5000 and -20 are outside the 0 to 1439 minutes of a day. A page that pulled
    // such a value into its control's range and wrote it back would change the file.
    QVariantMap values;
    values.insert(QStringLiteral("dailyGoal"), qlonglong(137));
    values.insert(QStringLiteral("volume"), 3.0);
    values.insert(QStringLiteral("enabled"), true);
    values.insert(QStringLiteral("focusMinutes"), qlonglong(137));
    values.insert(QStringLiteral("quietHours"),
                  QByteArray(R"({"enabled":true,"start":5000,"end":-20,"mode":"mute"})"));
    values.insert(QStringLiteral("appRules"),
                  QVariantMap{{QStringLiteral("org.example.Gone"), QStringLiteral("kb:vanished")},
                              {QStringLiteral("../../etc/passwd"), QStringLiteral("mute")}});
    {
        // The inner block closes the file, which puts its bytes on disk before they are read back
        // and before the store opens the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The store's own encoder gives the file the layout the store itself would write, so a
        // later difference means a changed value and not mere formatting.
        f.write(JsonPreferencesStore::encode(values));
    }
    const QString before = readAll(path);
    FakeAppServices fakes;
    JsonPreferencesStore store(fakes.log, fakes.clock, path);
    AppServices services = fakes.allServices();
    services.preferences = &store;
    FakeLoginItem login;
    services.loginItem = &login;
    AppModel model(services);
    // Flushing here puts on disk whatever the model wrote while loading. The text read next
    // therefore covers loading alone, and the one read after the tabs were shown covers the pages,
    // so a failure tells which of the two wrote.
    store.flush();
    const QString loaded = readAll(path);
    FakeAppCatalog apps;
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow(
        {&model, nullptr, nullptr, &apps, makeStatsPage, makeAwardsPage}));
    window->show();
    // Selecting a tab shows its page, and processing events runs what the page queued for that
    // moment, so late writes happen before the final comparison.
    for (int i = 0; i < 8; ++i) {
        window->selectTab(SettingsTab(i));
        QCoreApplication::processEvents();
    }
    // The Quiet page shows what is stored, without selecting anything else.
    auto *quiet = static_cast<QuietPage *>(window->page(SettingsTab::Quiet));
    // The stored rule names a keyboard that is not among the picker's options. The picker then has
    // no selection, which is -1, and names the missing keyboard in its placeholder; falling back
    // to option 0 would show the rule as "Silent".
    EXPECT_EQ(quiet->rulePicker(QStringLiteral("org.example.Gone"))->value(), -1);
    EXPECT_EQ(quiet->rulePicker(QStringLiteral("org.example.Gone"))->placeholderText(),
              QStringLiteral("Use vanished"));
    auto *general = static_cast<GeneralPage *>(window->page(SettingsTab::General));
    // The label shows the stored 137 itself, not the nearest goal the buttons could reach.
    EXPECT_EQ(general->dailyGoal()->text(), QStringLiteral("137 taps"));
    store.flush();
    EXPECT_EQ(readAll(path), loaded);
    EXPECT_EQ(loaded, before); // loading wrote nothing either
    // The unsafe id was never looked up among the installed applications by path.
    EXPECT_TRUE(quiet->ruleRowIds().contains(QStringLiteral("../../etc/passwd")));
}

// Gives the model a login item that the test can make fail. The page is declared last here and the
// model belongs to the base class, so the page is destroyed before both the login item and the
// model it refers to.
class GeneralTest : public SettingsTest {
protected:
    FakeLoginItem login;
    std::unique_ptr<GeneralPage> page;
    // Builds a new model over the fixture's services and then the page. The log is cleared between
    // the two, so it holds only what happens from the page's construction on. The reference stays
    // valid until the next call replaces the page.
    GeneralPage &open()
    {
        AppServices s = fakes.allServices();
        s.loginItem = &login;
        model = std::make_unique<AppModel>(s);
        fakes.store.clearLog();
        page = std::make_unique<GeneralPage>(*model);
        page->resize(640, 600);
        page->show();
        return *page;
    }
};

TEST_F(GeneralTest, RowsFollowTheModel)
{
    GeneralPage &g = open();
    AppModel &m = *model;
    m.setEnabled(false);
    EXPECT_FALSE(g.volumeRow()->isEnabled()); // label and slider
    EXPECT_NE(g.volumeRow()->label()->graphicsEffect(), nullptr); // the label dims too
    m.setEnabled(true);
    EXPECT_TRUE(g.volumeRow()->isEnabled());
    // Hiding Zub disables the size slider alone: the row's label stays enabled and has no dimming
    // effect. The volume row above is disabled as a whole, label included.
    m.setShowZub(false);
    EXPECT_FALSE(g.zubSize()->isEnabled());
    EXPECT_TRUE(g.sizeRow()->label()->isEnabled());
    EXPECT_EQ(g.sizeRow()->label()->graphicsEffect(), nullptr);
    m.setQuietReason(std::nullopt);
    EXPECT_TRUE(g.reasonRow()->isHidden());
    m.setQuietReason(QStringLiteral("Quiet hours <b>until</b> 07:00"));
    EXPECT_FALSE(g.reasonRow()->isHidden());
    EXPECT_EQ(g.reasonText()->text(), QStringLiteral("Quiet hours <b>until</b> 07:00"));
    // A long reason from elsewhere is cut short, never widening the page.
    m.setQuietReason(QString(300, QLatin1Char('x')));
    // The layout has to take in the new text before the minimum width is read. The limit of 640 is
    // the width open() gave the page, and 0x2026 is the ellipsis that marks the cut.
    QCoreApplication::processEvents();
    EXPECT_LE(g.scrollArea()->widget()->minimumSizeHint().width(), 640);
    EXPECT_TRUE(g.reasonText()->shownText().endsWith(QChar(0x2026)));
    m.setHasPermission(true);
    EXPECT_FALSE(g.permissionAllowed()->isHidden());
    EXPECT_TRUE(g.allowButton()->isHidden());
    m.setHasPermission(false);
    EXPECT_TRUE(g.permissionAllowed()->isHidden());
    // The click must reach the permission service exactly once. It does not itself grant anything
    // in the model.
    g.allowButton()->click();
    EXPECT_EQ(fakes.permission.requests, 1);
}

TEST_F(GeneralTest, GoalStepsAndShowsGroupedDigits)
{
    GeneralPage &g = open();
    model->setDailyGoal(10000);
    EXPECT_EQ(g.dailyGoal()->text(), QStringLiteral("10,000 taps"));
    model->setDailyGoal(500);
    // The goal moves in steps of 500 between 500 and 50000. A step past either end leaves the
    // model as it was, and one step down from 50000 gives 49500.
    EXPECT_FALSE(g.dailyGoal()->downButton()->isEnabled());
    g.dailyGoal()->step(-1);
    EXPECT_EQ(model->dailyGoal(), 500);
    model->setDailyGoal(50000);
    g.dailyGoal()->step(+1);
    EXPECT_EQ(model->dailyGoal(), 50000);
    g.dailyGoal()->step(-1);
    EXPECT_EQ(model->dailyGoal(), 49500);
}

TEST_F(GeneralTest, RefusedLoginChangeShowsTheRealState)
{
    GeneralPage &g = open();
    login.failError = QStringLiteral("read-only folder");
    // The click asks for a change that the login item refuses. The switch must then fall back to
    // the real state, off, and the reason goes to the log. With the error cleared, the same click
    // succeeds.
    g.launchAtLogin()->click();
    EXPECT_FALSE(g.launchAtLogin()->value());
    EXPECT_TRUE(fakes.log.lines.contains(
        QStringLiteral("Dorvali: launch at login failed: read-only folder")));
    login.failError.clear();
    g.launchAtLogin()->click();
    EXPECT_TRUE(g.launchAtLogin()->value());
    // The status changes here without a click, so the page learns of it only through the raised
    // tick. Waiting for approval counts as off.
    login.status_ = LoginItem::Status::requiresApproval;
    model->setLoginTick(model->loginTick() + 1);
    EXPECT_FALSE(g.launchAtLogin()->value());
}

TEST_F(GeneralTest, Screenshots)
{
    GeneralPage &g = open();
    model->setHasPermission(true);
    EXPECT_TRUE(saveScreenshots(&g, QStringLiteral("general")));
    model->setEnabled(false);
    // The model's heartbeat reads the permission and the quiet rules again
    // while the screenshot waits for layouts: the services must agree.
    fakes.permission.preflightGranted = false;
    fakes.permission.probeGranted = false;
    model->setHasPermission(false);
    const QTime now = fakes.clock.now().time();
    const int minute = now.hour() * 60 + now.minute();
    QuietHours hours = model->quietHours();
    hours.enabled = true;
    // Puts the current time in the middle of a two-hour quiet period. Adding 1380 is going back 60
    // minutes without a negative result: at 00:30 the minute is 30, the start becomes 1410 (23:30)
    // and the end 90 (01:30), a period across midnight.
    hours.start = (minute + 1380) % 1440;
    hours.end = (minute + 60) % 1440;
    model->setQuietHours(hours);
    ASSERT_TRUE(model->quietReason());
    EXPECT_TRUE(saveScreenshots(&g, QStringLiteral("general-sounds-off-reason-no-permission")));
    EXPECT_FALSE(g.reasonRow()->isHidden());
}

// Holds the catalog of installed and running applications that the page reads. It is declared
// before the page, so it outlives it.
class QuietTest : public SettingsTest {
protected:
    FakeAppCatalog apps;
    std::unique_ptr<QuietPage> page;
    QuietPage &open()
    {
        // A model that the test has already made is kept, so rules set before open() are there
        // when the page builds its rows. Otherwise a fresh one is made.
        if (!model)
            make();
        page = std::make_unique<QuietPage>(*model, &apps);
        page->resize(640, 600);
        page->show();
        return *page;
    }
    void install(const QString &id, const QString &name)
    {
        // Rule rows take their name from this entry. An id without an entry is shown as its own
        // name.
        apps.installed.insert(id, InstalledApp{id, name, {}});
    }
};

TEST_F(QuietTest, RuleRowsSortByNameCaseSensitivelyTiesById)
{
    install(QStringLiteral("a.alpha"), QStringLiteral("alpha"));
    install(QStringLiteral("b.beta"), QStringLiteral("Beta"));
    install(QStringLiteral("g.gamma"), QStringLiteral("Gamma"));
    install(QStringLiteral("z.twin"), QStringLiteral("Twin"));
    install(QStringLiteral("y.twin"), QStringLiteral("Twin"));
    make();
    for (const char *id : {"a.alpha", "b.beta", "g.gamma", "z.twin", "y.twin"})
        model->setAppRule(AppRule::mute(), QString::fromLatin1(id));
    QuietPage &q = open();
    // Capitals sort before small letters, so "alpha" comes last although it would lead in a
    // dictionary. The two applications called "Twin" are ordered by id, y before z, the reverse of
    // the order in which their rules were added.
    EXPECT_EQ(q.ruleRowIds(), QStringList({"b.beta", "g.gamma", "y.twin", "z.twin", "a.alpha"}));
    // Built again, the same order (no hash order leaks through).
    model->setAppRule(AppRule::keyboard(QStringLiteral("clicky")), QStringLiteral("z.twin"));
    EXPECT_EQ(q.ruleRowIds(), QStringList({"b.beta", "g.gamma", "y.twin", "z.twin", "a.alpha"}));
}

TEST_F(QuietTest, MenuOffersRunningAppsOnceAndAddsSilentRules)
{
    apps.running = {
        {QStringLiteral("g.gamma"), QStringLiteral("Gamma"), true},
        {QStringLiteral("a.alpha"), QStringLiteral("alpha"), true},
        {QStringLiteral("dorvali"), QStringLiteral("Dorvali"), true},     // the program itself
        {std::nullopt, QStringLiteral("No identity"), true},
        {QStringLiteral("panel"), QStringLiteral("Panel"), false},        // not a normal window
        {QStringLiteral("b.beta"), QStringLiteral("Beta"), true},
        {QStringLiteral("b.beta"), QStringLiteral("Beta second"), true},  // one entry per id
        {QStringLiteral("x.tag"), QStringLiteral("<b>Bold</b> & co"), true},
    };
    apps.running << RunningWindow{QStringLiteral("x.long"), QString(200, QLatin1Char('L')), true};
    QuietPage &q = open();
    EXPECT_FALSE(q.noRulesText()->parentWidget()->isHidden());
    // Asks the page anew on each call, so the same helper shows how the list shrinks when a rule
    // is added and grows back when it is removed.
    auto names = [&] {
        QStringList out;
        for (const RunningApp &a : q.runningApps())
            out << a.name;
        return out;
    };
    // Nine windows leave five entries: the program itself, the one without an id, the one that is
    // not a normal window and the second "b.beta" drop out, and the first name seen for an id
    // stays. Unlike the rule rows, this list ignores case, so "alpha" stands before "Beta".
    EXPECT_EQ(names(), QStringList({"<b>Bold</b> & co", "alpha", "Beta", "Gamma",
                                    QString(200, QLatin1Char('L'))}));
    QMenu *menu = q.addAppMenu();
    ASSERT_EQ(menu->actions().size(), 5);
    // A rule for an application with a very long name keeps the page's width.
    model->setAppRule(AppRule::mute(), QStringLiteral("x.long"));
    apps.installed.insert(QStringLiteral("x.long"), InstalledApp{QStringLiteral("x.long"), QString(200, QLatin1Char('L')), {}});
    // Taking the rule away and adding it again builds the row anew, now that the application is
    // installed under its long name. The first row had only the short id to show.
    model->setAppRule(std::nullopt, QStringLiteral("x.long"));
    model->setAppRule(AppRule::mute(), QStringLiteral("x.long"));
    QCoreApplication::processEvents();
    EXPECT_LE(q.scrollArea()->widget()->minimumSizeHint().width(), 640);
    // The rule goes again so that the application returns to the menu and the positions used below
    // match the five names checked above.
    model->setAppRule(std::nullopt, QStringLiteral("x.long"));
    // In a menu text a single ampersand marks the shortcut letter and is not drawn. It must be
    // doubled for the name to show "& co".
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("<b>Bold</b> && co"));
    menu->actions()[2]->trigger(); // Beta
    EXPECT_EQ(model->appRules().value(QStringLiteral("b.beta")), AppRule::mute());
    EXPECT_EQ(q.ruleRowIds(), QStringList({"b.beta"}));
    EXPECT_EQ(q.rulePicker(QStringLiteral("b.beta"))->value(), 0);
    EXPECT_EQ(q.rulePicker(QStringLiteral("b.beta"))->currentText(), QStringLiteral("Silent"));
    EXPECT_TRUE(q.noRulesText()->parentWidget()->isHidden());
    EXPECT_EQ(names(), QStringList({"<b>Bold</b> & co", "alpha", "Gamma", QString(200, QLatin1Char('L'))}));
    // Not installed: the id is its name, also in the remove button's label.
    EXPECT_EQ(q.removeButton(QStringLiteral("b.beta"))->accessibleName(),
              QStringLiteral("Remove rule for b.beta"));
    q.removeButton(QStringLiteral("b.beta"))->click();
    EXPECT_TRUE(model->appRules().isEmpty());
    EXPECT_EQ(names().size(), 5);
    // Every running app has a rule: an empty menu.
    for (const RunningApp &a : q.runningApps())
        model->setAppRule(AppRule::mute(), a.bundleID);
    EXPECT_TRUE(q.addAppMenu()->actions().isEmpty());
}

namespace {
// The text a tooltip shows: the toolkit renders it as rich text whenever it
// looks like markup.
QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    // Rendering the markup and taking the plain text gives what a user would read. A raw tip
    // `<b>bold</b>` comes out as "bold" and fails to match the name, while an escaped one comes
    // back with its tags visible.
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}
} // namespace

// Names come from other programs' desktop entries and window classes; rich
// text there would load `<img src>` files (a FIFO freezes the program,
// /dev/zero fills its memory). Every tooltip shows the name as written.
TEST_F(QuietTest, NamesFromOtherProgramsShowAsWrittenInTheirTooltips)
{
    // The names cover a tag with an ampersand, text that already looks like escapes, a simple tag
    // and plain text. If the second were shown without escaping, its entities would turn into "<>"
    // and the name would no longer read as written.
    const QStringList names{QStringLiteral("<img src=\"/dev/zero\"> Evil & Co"),
                            QStringLiteral("Fish &lt;&gt; Chips"), QStringLiteral("<b>bold</b>"),
                            QStringLiteral("Plain Name")};
    make();
    for (int i = 0; i < names.size(); ++i) {
        install(QStringLiteral("app.%1").arg(i), names[i]);
        model->setAppRule(AppRule::mute(), QStringLiteral("app.%1").arg(i));
    }
    // A rule for a bare window class: its class is its name.
    model->setAppRule(AppRule::mute(), QStringLiteral("<img src=\"/dev/zero\">Class"));
    QuietPage &q = open();
    // Runs one step past the list: the last round, with i equal to names.size(), is the rule for
    // the bare window class, where id and name are the same text.
    for (int i = 0; i <= names.size(); ++i) {
        const QString id = i < names.size() ? QStringLiteral("app.%1").arg(i) : QStringLiteral("<img src=\"/dev/zero\">Class");
        const QString name = i < names.size() ? names[i] : id;
        SCOPED_TRACE(name.toStdString());
        FormRow *row = q.ruleRow(id);
        ASSERT_NE(row, nullptr);
        QStringList tips;
        // Collects the tips of the whole row, since the name and the remove button each carry one.
        // Both must be there as written.
        for (QWidget *w : row->findChildren<QWidget *>())
            if (!w->toolTip().isEmpty())
                tips << shownToolTip(w->toolTip());
        EXPECT_TRUE(tips.contains(name)) << tips.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(tips.contains(QStringLiteral("Remove rule for ") + name)) << tips.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(q.removeButton(id)->accessibleName(), QStringLiteral("Remove rule for ") + name);
    }
    // The popover's quiet reason, cut short, offers the whole text as its tooltip.
    FittedLabel reason(2);
    reason.resize(120, 40);
    const QString why = QStringLiteral("Quiet in <img src=\"/dev/zero\"> ") + QString(80, QLatin1Char('x'));
    reason.setFullText(why);
    // The tooltip matters only when the text is really cut, so the test stops here if the label
    // had room for it.
    ASSERT_TRUE(reason.isElided());
    EXPECT_EQ(shownToolTip(reason.toolTip()), why);
}

TEST_F(QuietTest, RulePickerOffersSilentThenEveryKeyboard)
{
    install(QStringLiteral("org.notes"), QStringLiteral("Notes.app Pro.app"));
    make();
    model->setAppRule(AppRule::mute(), QStringLiteral("org.notes"));
    QuietPage &q = open();
    PopupPicker *picker = q.rulePicker(QStringLiteral("org.notes"));
    ASSERT_NE(picker, nullptr);
    const QList<Keyboard> keyboards = model->allKeyboards();
    // Option 0 is "Silent" and option n stands for keyboard n - 1, hence one more option than
    // there are keyboards. The last keyboard is "Mine", stored under the id "custom".
    ASSERT_EQ(picker->optionCount(), 1 + keyboards.size());
    EXPECT_EQ(picker->optionText(0), QStringLiteral("Silent"));
    EXPECT_EQ(picker->optionText(1), QStringLiteral("Use ") + keyboards[0].name);
    EXPECT_EQ(picker->optionText(picker->optionCount() - 1), QStringLiteral("Use Mine"));
    // Emitting the signal stands for the user's pick. It carries the option's index, which the
    // page must turn into a rule.
    emit picker->edited(picker->optionCount() - 1);
    EXPECT_EQ(model->appRules().value(QStringLiteral("org.notes")),
              AppRule::keyboard(QStringLiteral("custom")));
    // ".app" goes wherever it stands.
    EXPECT_EQ(q.removeButton(QStringLiteral("org.notes"))->accessibleName(),
              QStringLiteral("Remove rule for Notes Pro"));
}

TEST_F(QuietTest, BannerAndCallsFollowTheModel)
{
    QuietPage &q = open();
    model->setQuietReason(std::nullopt);
    EXPECT_TRUE(q.reasonBanner()->isHidden());
    model->setQuietReason(QStringLiteral("Silent in Terminal"));
    EXPECT_FALSE(q.reasonBanner()->isHidden());
    EXPECT_EQ(q.reasonText()->text(), QStringLiteral("Silent in Terminal"));
    // The starting value is read and not assumed, so the check holds whatever the default is.
    const bool before = model->quietOnCalls();
    q.calls()->click();
    EXPECT_EQ(model->quietOnCalls(), !before);
}

TEST_F(QuietTest, ScheduleRowsWriteTheWholeValue)
{
    QuietPage &q = open();
    QuietHours off = model->quietHours();
    off.enabled = false;
    model->setQuietHours(off);
    for (FormRow *row : q.scheduleRows())
        EXPECT_TRUE(row->isHidden());
    // Cleared after the schedule was switched off, because that step may itself have written
    // "quietHours". The write found below then comes from the click.
    fakes.store.clearLog();
    q.quietHours()->click();
    EXPECT_TRUE(model->quietHours().enabled);
    EXPECT_TRUE(fakes.store.writes.contains(QStringLiteral("quietHours")));
    for (FormRow *row : q.scheduleRows())
        EXPECT_FALSE(row->isHidden());
    // Times are stored as minutes since midnight: 07:30 is 7 * 60 + 30 = 450 and 22:00 is 1320.
    q.until()->editor()->setTime(QTime(7, 30));
    EXPECT_EQ(model->quietHours().end, 450);
    q.from()->editor()->setTime(QTime(22, 0));
    EXPECT_EQ(model->quietHours().start, 1320);
    // Across midnight and equal times are stored as picked.
    q.from()->editor()->setTime(QTime(7, 30));
    EXPECT_EQ(model->quietHours().start, 450);
    EXPECT_EQ(q.quietMode()->segments(), QStringList({"Softer", "Silent"}));
    // The whole value is compared, so picking the second segment must change the mode to mute and
    // leave the start, the end and the switch as they were.
    const QuietHours beforeMode = model->quietHours();
    q.quietMode()->pick(1);
    QuietHours expected = beforeMode;
    expected.mode = QuietHours::Mode::mute;
    EXPECT_EQ(model->quietHours(), expected);
    QuietHours midnight = model->quietHours();
    // Zero is a real time, midnight, and must not be taken for a time that was not set.
    midnight.start = 0;
    model->setQuietHours(midnight);
    EXPECT_EQ(q.from()->editor()->time(), QTime(0, 0));
}

// A picked start or end time is stored, saved and applied to the quiet rules
// before observers are told: whoever hears of the new hours sees them saved
// and the sounds already quiet.
TEST_F(QuietTest, APickedTimeIsSavedAndAppliedBeforeObserversHear)
{
    QuietPage &q = open();
    const QTime now = fakes.clock.now().time();
    const int minute = now.hour() * 60 + now.minute();
    QuietHours hours = model->quietHours();
    hours.enabled = true;
    // The period starts an hour from now and ends an hour after that, so the hours are on but do
    // not apply yet. The assertion below makes sure of it; otherwise the reason seen later could
    // be an old one.
    hours.start = (minute + 60) % 1440;
    hours.end = (minute + 120) % 1440;
    model->setQuietHours(hours);
    ASSERT_FALSE(model->quietReason());
    fakes.store.clearLog();
    QStringList heard;
    QObject::connect(model.get(), &AppModel::changed, q.from(), [&](AppModel::Field f) {
        if (f == AppModel::Field::quietHours) {
            heard << QStringLiteral("quietHours");
            EXPECT_TRUE(fakes.store.writes.contains(QStringLiteral("quietHours")));
            EXPECT_TRUE(model->quietReason().has_value());
        } else if (f == AppModel::Field::quietReason) {
            heard << QStringLiteral("quietReason");
        }
    });
    // Adding 1430 modulo 1440 is ten minutes ago, while the end stays two hours ahead, so the
    // current time now falls inside. At 00:05 this gives 1435, that is 23:55. The minute part can
    // skip the modulo by 1440 because that is a multiple of 60.
    q.from()->editor()->setTime(QTime((minute + 1430) % 1440 / 60, (minute + 1430) % 60));
    EXPECT_EQ(model->quietHours().start, (minute + 1430) % 1440);
    // The reason is announced before the hours, which shows that the rules were applied before the
    // new hours were made known.
    EXPECT_EQ(heard, QStringList({"quietReason", "quietHours"}));
}

TEST_F(QuietTest, FocusRowsFollowTheTimer)
{
    QuietPage &q = open();
    QStringList lengths;
    for (int i = 0; i < q.focusLength()->optionCount(); ++i)
        lengths << q.focusLength()->optionText(i);
    EXPECT_EQ(lengths, QStringList({"15 minutes", "25 minutes", "45 minutes", "60 minutes"}));
    EXPECT_EQ(q.focusStatus()->text(),
              QStringLiteral("Zub wears a headband and keeps time. A 5-minute break follows."));
    EXPECT_TRUE(q.stopButton()->isHidden());
    // Index 2 is the third length, 45 minutes. It is stored in the model at once, and the start
    // button takes it from there.
    emit q.focusLength()->edited(2);
    EXPECT_EQ(model->focusMinutes(), 45);
    q.startButton()->click();
    ASSERT_TRUE(model->focus().has_value());
    EXPECT_EQ(model->focus()->minutes, 45);
    EXPECT_EQ(q.focusStatus()->text(), QStringLiteral("Focusing \u00B7 45:00 left"));
    EXPECT_FALSE(q.stopButton()->isHidden());
    EXPECT_TRUE(q.startButton()->isHidden());
    // A new length leaves the running timer alone.
    emit q.focusLength()->edited(0);
    EXPECT_EQ(model->focus()->minutes, 45);
    // Turns a copy of the running session into its break, ending 300 seconds from the fake clock's
    // time, which the status shows as 5:00. Stopping during a break must clear the session and the
    // focus mood as well.
    FocusSession rest = *model->focus();
    rest.phase = FocusSession::Phase::rest;
    rest.endsAt = fakes.clock.now().addSecs(300);
    model->setFocus(rest);
    EXPECT_EQ(q.focusStatus()->text(), QStringLiteral("Break 5:00"));
    q.stopButton()->click();
    EXPECT_FALSE(model->focus().has_value());
    EXPECT_FALSE(model->moods().inFocus);
    EXPECT_FALSE(q.startButton()->isHidden());
}

TEST_F(QuietTest, WithoutAnX11SessionTheSectionSaysSo)
{
    apps.isAvailable = false;
    // A window is listed although the catalog is unavailable, so the empty result shows that the
    // page goes by availability and not by an empty list.
    apps.running = {{QStringLiteral("a.alpha"), QStringLiteral("alpha"), true}};
    QuietPage &q = open();
    EXPECT_TRUE(q.runningApps().isEmpty());
    EXPECT_FALSE(q.addAppButton()->isEnabled());
    // It looks disabled too: its text is not the enabled violet.
    EXPECT_NE(q.addAppButton()->palette().color(QPalette::Disabled, QPalette::ButtonText),
              q.addAppButton()->palette().color(QPalette::Active, QPalette::ButtonText));
    EXPECT_TRUE(saveScreenshots(&q, QStringLiteral("quiet-no-x11")));
    bool said = false;
    for (QLabel *l : q.perApp()->findChildren<QLabel *>())
        said = said || l->text().startsWith(QStringLiteral("Per-app rules need an X11 session"));
    EXPECT_TRUE(said);
}

TEST_F(QuietTest, Screenshots)
{
    install(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"));
    make();
    model->setAppRule(AppRule::mute(), QStringLiteral("org.gnome.TextEditor"));
    // No application is installed under "code", so the picture also has a row named by its id.
    model->setAppRule(AppRule::keyboard(QStringLiteral("custom")), QStringLiteral("code"));
    QuietPage &q = open();
    EXPECT_TRUE(saveScreenshots(&q, QStringLiteral("quiet")));
    QuietHours on = model->quietHours();
    on.enabled = true;
    model->setQuietHours(on);
    model->setQuietReason(QStringLiteral("Silent in Text Editor"));
    model->startFocus(25);
    // The reason and the schedule rows have just appeared and make the page longer. The layout
    // must catch up before the scroll bar's maximum is read, or the picture would stop short of
    // the bottom.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    q.scrollArea()->verticalScrollBar()->setValue(q.scrollArea()->verticalScrollBar()->maximum());
    EXPECT_TRUE(saveScreenshots(&q, QStringLiteral("quiet-reason-schedule-timer-running")));
    q.scrollArea()->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(saveScreenshots(&q, QStringLiteral("quiet-reason-top")));
}

// The automatic-checks box shows the updater's setting each time the page
// is shown, and a click writes the new value straight to it, with or
// without an update feed built in. Opening writes nothing. The links to the
// web site are there only when the build names a host.
TEST(AboutPage, VersionLinksAndUpdaterSetting)
{
    // Pairs an empty and a filled feed with an unset and a stored setting. An unset setting counts
    // as on, and the feed makes no difference to the box.
    struct Case {
        QString feed;
        std::optional<bool> stored;
        bool ticked;
    } cases[] = {{QString(), std::nullopt, true},
                 {QString(), false, false},
                 {QStringLiteral("https://example.org/feed.json"), std::nullopt, true},
                 {QStringLiteral("https://example.org/feed.json"), false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.feed.toStdString() + (c.stored ? " stored" : ""));
        MemoryPreferencesStore store;
        // The value is put in place without an entry in the list of writes, which the check for an
        // empty list below depends on.
        if (c.stored)
            store.preset(Updater::automaticChecksKey(), *c.stored);
        Updater updater(c.feed, QStringLiteral("0.1.0"), &store);
        AboutPage page(&updater, QStringLiteral("0.1.0"));
        page.resize(640, 600);
        page.show();
        EXPECT_EQ(page.versionLabel()->text(), QStringLiteral("Version 0.1.0"));
        EXPECT_EQ(page.automaticChecks()->isChecked(), c.ticked);
        EXPECT_TRUE(page.automaticChecks()->isEnabled());
        EXPECT_TRUE(page.automaticChecks()->toolTip().isEmpty());
        // Showing the default must not store it: an unset setting stays unset until the user
        // clicks.
        EXPECT_EQ(store.storedValue(Updater::automaticChecksKey()).has_value(), c.stored.has_value());
        EXPECT_TRUE(store.writes.isEmpty());
        if (c.feed.isEmpty() && !c.stored) {
            EXPECT_TRUE(saveScreenshots(&page, QStringLiteral("about")));
        }

        // A click writes the new value to the updater's setting.
        QTest::mouseClick(page.automaticChecks(), Qt::LeftButton, {},
                          page.automaticChecks()->rect().center());
        EXPECT_EQ(updater.automaticallyChecksForUpdates(), !c.ticked);
        EXPECT_EQ(store.storedValue(Updater::automaticChecksKey()), std::optional<QVariant>(!c.ticked));
        // The page shows the setting again each time it is shown, and a
        // page opened anew reads it back.
        updater.setAutomaticallyChecksForUpdates(c.ticked);
        // The setting was changed behind the open page, and hiding and showing it makes the box
        // read it again. Space then toggles from that value, so a box left at the old state would
        // write the wrong one.
        page.hide();
        page.show();
        EXPECT_EQ(page.automaticChecks()->isChecked(), c.ticked);
        page.automaticChecks()->setFocus();
        QTest::keyClick(page.automaticChecks(), Qt::Key_Space);
        EXPECT_EQ(updater.automaticallyChecksForUpdates(), !c.ticked);
        const auto writes = store.writes.size();
        AboutPage reopened(&updater, QStringLiteral("0.1.0"));
        reopened.resize(640, 600);
        reopened.show();
        EXPECT_EQ(reopened.automaticChecks()->isChecked(), !c.ticked);
        EXPECT_EQ(store.writes.size(), writes);
        if (c.feed.isEmpty() && !c.stored) {
            EXPECT_TRUE(saveScreenshots(&reopened, QStringLiteral("about-automatic-checks-off")));
        }

        QStringList links;
        for (QLabel *l : page.links())
            links << l->text() + QLatin1Char('=') + l->property("url").toUrl().path();
        EXPECT_EQ(links, brand::hasWebSite()
                             ? QStringList({"Website=/", "Privacy=/privacy", "Contact=/contact"})
                             : QStringList());
        EXPECT_EQ(page.checkButton()->text(), QStringLiteral("Check for Updates\u2026"));
        // Only a left click opens a link.
        for (QLabel *link : page.links()) {
            // A fresh catcher for each link starts the count at zero, so the single address at the
            // end belongs to this link's left click.
            UrlCatcher caught;
            QTest::mouseClick(link, Qt::RightButton);
            QTest::mouseClick(link, Qt::MiddleButton);
            EXPECT_TRUE(caught.urls.isEmpty());
            QTest::mouseClick(link, Qt::LeftButton);
            EXPECT_EQ(caught.urls.size(), 1);
        }
    }
    // The page must also open without an updater, and an empty version shows as a dash and not as
    // a blank.
    AboutPage noVersion(nullptr, QString());
    EXPECT_EQ(noVersion.versionLabel()->text(), QStringLiteral("Version \u2013"));
}

} // namespace

#include "PagesTest.moc"
