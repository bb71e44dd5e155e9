/*
 * Drives the popover's MenuView against a real model with faked clock and permission, and checks
 * that each side follows the other: model setters change labels, tiles and tooltips, and clicks
 * change the model. Settings such as the keyboard or the quiet reason show up at once, while
 * typing counts go through typingRefresh, which gathers changes until a flush, a frame or the next
 * opening. Tests that change counts after the view is built therefore show it and flush before
 * reading. The animation tests move the fake clock and step the buddy by hand, and two tests
 * measure laid-out geometry after events are processed.
 */
#include "ShellFixture.h"

#include "core/Levels.h"
#include "core/model/DayKey.h"
#include "core/sound/Keyboard.h"
#include "core/sound/Noise.h"
#include "mascot/ZubWidget.h"
#include "shell/BrandButton.h"
#include "shell/FittedLabel.h"
#include "shell/FocusLengthButton.h"
#include "shell/GoalRing.h"
#include "shell/KeyTile.h"
#include "shell/LevelBar.h"
#include "shell/MenuView.h"
#include "shell/ViewRefresh.h"
#include "shell/TextStyle.h"
#include "shell/ToggleSwitch.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace dorvali;
using namespace dorvali::test;

// Builds the model and the view on demand. The view refers to the model, and as a member of the
// derived class it is destroyed before the base fixture's members, so it does not outlive what it
// reads.
class MenuViewTest : public ShellModelTest {
protected:
    MenuView &view()
    {
        // A test may call make() first to set the model up before the view exists; that model is
        // then kept.
        if (!model)
            make();
        // Built once, so later calls return the same view and references taken earlier stay valid.
        if (!menu)
            menu = std::make_unique<MenuView>(*model);
        return *menu;
    }
    // Taken from the fake clock, so a run across midnight cannot shift the day.
    QString today() const { return dayKey(fakes.clock.now().date()); }
    std::unique_ptr<MenuView> menu;
};

// The counts are set before the view is built and nothing is flushed, so this covers what the
// constructor fills in by itself.
TEST_F(MenuViewTest, HeaderAtZeroTaps)
{
    AppModel &m = make();
    m.setTotalTaps(0);
    m.setTapsToday(0);
    MenuView &v = view();
    EXPECT_EQ(v.levelPill()->text(), QStringLiteral("Lv 1"));
    EXPECT_EQ(v.levelBar()->accessibleName(), QStringLiteral("Progress to level 2"));
    // isHidden() asks whether the box itself was hidden. isVisible() would be false here in any
    // case, because the view is never shown.
    EXPECT_TRUE(v.streakBox()->isHidden());
    EXPECT_EQ(v.goalText()->text(), QStringLiteral("0 / 2,000 today"));
    EXPECT_EQ(v.goalLine()->toolTip(), QStringLiteral("Daily goal"));
    EXPECT_DOUBLE_EQ(v.goalRing()->progress(), 0);
}

TEST_F(MenuViewTest, GoalLineFollowsTheCounts)
{
    // 500 of 2,000 fills a quarter, and 2,500 of 2,000 is held at a full ring. A goal of zero must
    // not be divided by: no taps leave the ring empty and the goal unreached, while a single tap
    // fills it.
    struct Case {
        qint64 taps, goal;
        double ring;
        const char *text;
        const char *tooltip;
    } cases[] = {
        {500, 2000, 0.25, "500 / 2,000 today", "Daily goal"},
        {2500, 2000, 1.0, "2,500 / 2,000 today", "Daily goal reached!"},
        {0, 0, 0.0, "0 / 0 today", "Daily goal"},
        {1, 0, 1.0, "1 / 0 today", "Daily goal reached!"},
        {1, 1, 1.0, "1 / 1 today", "Daily goal reached!"},
    };
    AppModel &m = make();
    MenuView &v = view();
    // A closed popover does not follow the counts, so it is opened before they change.
    v.show();
    for (const Case &c : cases) {
        m.setDailyGoal(c.goal);
        m.setTapsToday(c.taps);
        // Runs the pending refresh now instead of waiting for the next frame.
        v.typingRefresh()->flush();
        EXPECT_DOUBLE_EQ(v.goalRing()->progress(), c.ring) << c.text;
        EXPECT_EQ(v.goalText()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(v.goalLine()->toolTip(), QString::fromUtf8(c.tooltip)) << c.text;
    }
}

TEST_F(MenuViewTest, LevelAndStreak)
{
    AppModel &m = make();
    MenuView &v = view();
    v.show();
    // Ten taps past the start of level 3 keep the level at 3 with the bar already partly filled,
    // and the bar names level 4 as the one ahead.
    m.setTotalTaps(tapsForLevel(3) + 10);
    v.typingRefresh()->flush();
    EXPECT_EQ(v.levelPill()->text(), QStringLiteral("Lv 3"));
    EXPECT_EQ(v.levelBar()->accessibleName(), QStringLiteral("Progress to level 4"));
    EXPECT_NEAR(v.levelBar()->value(), std::clamp(m.levelProgress(), 0.0, 1.0), 1e-9);

    // Marks the count as belonging to today; the 150 taps then make today the first day of a
    // streak.
    m.setCountingDay(today());
    m.setTapsToday(150);
    v.typingRefresh()->flush();
    EXPECT_FALSE(v.streakBox()->isHidden());
    EXPECT_EQ(v.streakLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(v.streakBox()->toolTip(), QStringLiteral("1-day streak"));

    QMap<QString, qint64> history;
    // Fills the four days before today without a gap; together with today they make a streak of 5.
    for (int d = 1; d <= 4; ++d)
        history.insert(dayKey(fakes.clock.now().date().addDays(-d)), 120);
    m.setHistory(history);
    v.typingRefresh()->flush();
    EXPECT_EQ(v.streakLabel()->text(), QStringLiteral("5"));
    EXPECT_EQ(v.streakBox()->toolTip(), QStringLiteral("5-day streak"));
}

TEST_F(MenuViewTest, SoundsSwitchDimsTheVolumeRowAndTurnsSoundsOff)
{
    AppModel &m = make();
    m.setEnabled(true);
    MenuView &v = view();
    EXPECT_TRUE(v.volumeRow()->isEnabled());
    EXPECT_EQ(v.soundsSwitch()->toolTip(), QStringLiteral("Turn sounds off"));
    EXPECT_EQ(v.soundsSwitch()->accessibleName(), QStringLiteral("Sounds"));
    // The click travels from the switch to the model and back to the row, which is checked at both
    // ends.
    v.soundsSwitch()->click();
    EXPECT_FALSE(m.enabled());
    EXPECT_FALSE(v.volumeRow()->isEnabled());
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(v.volumeRow()->graphicsEffect());
    ASSERT_NE(dim, nullptr);
    EXPECT_LT(dim->opacity(), 1.0);
    EXPECT_EQ(v.soundsSwitch()->toolTip(), QStringLiteral("Turn sounds on"));

    m.setEnabled(true);
    // The slider counts in thousandths: 250 becomes a volume of 0.25.
    v.volumeSlider()->setValue(250);
    EXPECT_DOUBLE_EQ(m.volume(), 0.25);
}

TEST_F(MenuViewTest, PermissionBannerAndQuietReason)
{
    AppModel &m = make();
    MenuView &v = view();
    m.setHasPermission(true);
    m.setQuietReason(std::nullopt);
    EXPECT_TRUE(v.permissionBanner()->isHidden());
    EXPECT_TRUE(v.quietReasonLabel()->isHidden());

    m.setHasPermission(false);
    EXPECT_FALSE(v.permissionBanner()->isHidden());
    // Both ways of finding the permission are refused, so the click has to ask for it and open the
    // system settings, once each.
    fakes.permission.preflightGranted = false;
    fakes.permission.probeGranted = false;
    auto *open = v.findChild<QAbstractButton *>(QStringLiteral("openPermissionSettings"));
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_EQ(fakes.permission.requests, 1);
    EXPECT_EQ(fakes.permission.settingsOpened, 1);

    // The button's capsule (not its shadow room) lines up with the texts, sits
    // 6 pt under the explanation and 12 pt above the banner's lower edge.
    v.show();
    // Lets the layouts place the widgets; positions read before this would not be the final ones.
    QCoreApplication::processEvents();
    QWidget *banner = v.permissionBanner();
    QLabel *title = nullptr, *detail = nullptr;
    // The two labels are recognised by their text, so rewording either of them makes the assertion
    // below fail.
    for (QLabel *label : banner->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Allow Keyboard Access"))
            title = label;
        else if (label->text().startsWith(QStringLiteral("Dorvali only learns")))
            detail = label;
    }
    ASSERT_TRUE(title && detail);
    auto *button = qobject_cast<BrandButton *>(open);
    ASSERT_NE(button, nullptr);
    // capsuleRect() is in the button's own coordinates; it is moved into the banner's so that it
    // can be compared with the labels.
    const QRectF capsule =
        button->capsuleRect().translated(QPointF(button->mapTo(banner, QPoint(0, 0))));
    // The text starts after the label's left margin, so the margin belongs to the edge being
    // compared.
    const int textLeft = title->mapTo(banner, QPoint(0, 0)).x() + title->contentsMargins().left();
    EXPECT_EQ(detail->mapTo(banner, QPoint(0, 0)).x() + detail->contentsMargins().left(), textLeft);
    EXPECT_NEAR(capsule.left(), textLeft, 0.5);
    // Mapping a point at the label's full height gives the line just below its last row, where the
    // gap to the capsule begins.
    const int detailBottom = detail->mapTo(banner, QPoint(0, detail->height())).y();
    EXPECT_NEAR(capsule.top() - detailBottom, 6, 0.5);
    EXPECT_NEAR(banner->height() - capsule.bottom(), 12, 0.5);
    EXPECT_EQ(title->mapTo(banner, QPoint(0, 0)).y(), 12);

    // Application names come from other programs: shown as plain text.
    const QString reason = QStringLiteral("Muted in <b>Evil</b> <img src=x>");
    m.setQuietReason(reason);
    EXPECT_FALSE(v.quietReasonLabel()->isHidden());
    EXPECT_EQ(v.quietReasonText()->text(), reason);
    // The default AutoText would take the tags for rich text and hide them from the reader.
    EXPECT_EQ(v.quietReasonText()->textFormat(), Qt::PlainText);
}

TEST_F(MenuViewTest, KeyboardGridCaptionAndSelection)
{
    AppModel &m = make();
    MenuView &v = view();
    const QList<Keyboard> all = m.allKeyboards();
    // Tiles stand in the order of allKeyboards(), so one index serves both lists throughout.
    ASSERT_EQ(v.keyTiles().size(), all.size());
    ASSERT_EQ(all.size(), 11);
    EXPECT_EQ(v.keyTiles().last()->badge(), QStringLiteral("slider.horizontal.3"));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(v.keyTiles().at(i)->badge().isEmpty());

    const Keyboard chosen = all.at(2);
    m.setKeyboardID(chosen.id);
    EXPECT_EQ(v.keyboardCaption()->text(), chosen.name);
    // Exactly one tile is selected, and it is the chosen one.
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(v.keyTiles().at(i)->isSelected(), i == 2);

    // A rule for the frontmost application names another keyboard.
    const Keyboard other = all.at(5);
    QHash<QString, AppRule> rules;
    rules.insert(QStringLiteral("org.example.editor"), AppRule::keyboard(other.id));
    m.setAppRules(rules);
    // The rule takes effect once the application it names is in front. It changes the keyboard in
    // the caption, while the ringed tile remains the user's own choice.
    m.setFrontApp(AppModel::FrontApp{QStringLiteral("org.example.editor"), QStringLiteral("Editor")});
    EXPECT_EQ(v.keyboardCaption()->text(), other.name + QStringLiteral(" in this app"));
    EXPECT_TRUE(v.keyTiles().at(2)->isSelected());
    EXPECT_FALSE(v.keyTiles().at(5)->isSelected());
}

TEST_F(MenuViewTest, TilesChooseAndPreviewWhileSoundsAreOff)
{
    AppModel &m = make();
    m.setEnabled(false);
    MenuView &v = view();
    // Counted after the view is built, so only sounds caused by the clicks make a difference.
    const int before = scheduledSounds(m);
    v.keyTiles().at(4)->click();
    EXPECT_EQ(m.keyboardID(), m.allKeyboards().at(4).id);
    EXPECT_EQ(scheduledSounds(m), before + 1);
    EXPECT_TRUE(v.keyTiles().at(4)->isSelected());

    // Noise tiles follow the same rule as keyboard tiles: a click stores the choice and plays it
    // once, although sounds are off.
    v.noiseTiles().at(2)->click();
    EXPECT_EQ(m.noiseID(), Noise::all().at(2).id);
    EXPECT_EQ(scheduledSounds(m), before + 2);
    EXPECT_TRUE(v.noiseTiles().at(2)->isSelected());
    // Choosing it again plays again.
    v.noiseTiles().at(2)->click();
    EXPECT_EQ(scheduledSounds(m), before + 3);
}

TEST_F(MenuViewTest, NoiseSectionCaptionPickerAndUnknownNoise)
{
    AppModel &m = make();
    MenuView &v = view();
    ASSERT_EQ(v.noiseTiles().size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v.noiseTiles().at(i)->toolTip(), Noise::all().at(i).name);
        EXPECT_EQ(v.noiseTiles().at(i)->accessibleName(), Noise::all().at(i).name);
    }
    QComboBox *picker = v.bindingPicker();
    const QStringList labels = {"Nothing", "Space", "Return", "Delete", "Every key"};
    // The index is the link between label and binding, as the choice of entry 4 below shows, so
    // the order of the entries matters.
    ASSERT_EQ(picker->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(picker->itemText(i), labels.at(i));
    EXPECT_EQ(picker->toolTip(), QStringLiteral("Which key plays the special noise"));
    EXPECT_EQ(picker->accessibleName(), QStringLiteral("Plays on"));
    picker->setCurrentIndex(4);
    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand.
    emit picker->activated(4);
    EXPECT_EQ(m.noiseBinding(), NoiseBinding::all);

    // An id no noise has: no tile ringed, the caption names the fallback.
    m.setNoiseID(QStringLiteral("no-such-noise"));
    for (NoiseTile *t : v.noiseTiles())
        EXPECT_FALSE(t->isSelected());
    // For an unknown id named() still returns a noise, and the caption has to describe that same
    // one.
    const Noise &first = Noise::named(QStringLiteral("no-such-noise"));
    // The caption is rich text with a bold name, so name and blurb are escaped before they go in.
    EXPECT_EQ(v.noiseCaption()->text(),
              QStringLiteral("<b>%1</b> \u00b7 %2").arg(first.name.toHtmlEscaped(), first.blurb.toHtmlEscaped()));
}

TEST_F(MenuViewTest, BuddyRowDimsTheSizeControlWhileHidden)
{
    AppModel &m = make();
    m.setShowZub(true);
    MenuView &v = view();
    // The effect is fetched once and read again after the click, so the view has to change this
    // object's opacity; installing a new effect would delete it.
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(v.sizeControl()->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(v.sizeControl()->isEnabled());
    EXPECT_DOUBLE_EQ(fade->opacity(), 1.0);
    v.showZubSwitch()->click();
    EXPECT_FALSE(m.showZub());
    EXPECT_FALSE(v.sizeControl()->isEnabled());
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.4);
    // The switch must stay usable while the size control is dimmed, or the buddy could not be
    // brought back from here.
    EXPECT_TRUE(v.showZubSwitch()->isEnabled());
    EXPECT_EQ(v.sizeControl()->toolTip(), QStringLiteral("Zub size"));

    m.setShowZub(true);
    v.sizeSlider()->setValue(1000);
    EXPECT_DOUBLE_EQ(m.zubScale(), 1.5);
}

TEST_F(MenuViewTest, FocusRowForms)
{
    AppModel &m = make();
    MenuView &v = view();
    m.setFocusMinutes(25);
    ASSERT_EQ(v.focusButtons().size(), 4);
    const QStringList titles = {"15m", "25m", "45m", "60m"};
    // With 25 minutes set, the second button alone is tinted.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v.focusButtons().at(i)->text(), titles.at(i));
        EXPECT_EQ(v.focusButtons().at(i)->isTinted(), i == 1);
    }
    // No button stands for 30 minutes, so none may be tinted, not even the nearest.
    m.setFocusMinutes(30);
    for (FocusLengthButton *b : v.focusButtons())
        EXPECT_FALSE(b->isTinted());

    // 600 seconds after the fake now, which agrees with the 10:00 label set by hand below.
    const QDateTime end = fakes.clock.now().addSecs(600);
    m.setFocus(FocusSession{FocusSession::Phase::focus, end, 25});
    m.setFocusLabel(QStringLiteral("10:00"));
    // The view is not shown in this test; isVisibleTo() tells whether the widget would appear if
    // it were.
    EXPECT_TRUE(v.focusText()->isVisibleTo(&v));
    EXPECT_FALSE(v.focusButtons().first()->isVisibleTo(&v));
    EXPECT_EQ(v.focusText()->text(), QStringLiteral("Focusing \u00b7 10:00 left"));
    EXPECT_EQ(v.focusStopButton()->text(), QStringLiteral("Stop"));

    // In a break the label is shown as it is, without the words put around it while focusing, and
    // the button offers to skip.
    m.setFocus(FocusSession{FocusSession::Phase::rest, end, 25});
    m.setFocusLabel(QStringLiteral("Break 4:59"));
    EXPECT_EQ(v.focusText()->text(), QStringLiteral("Break 4:59"));
    EXPECT_EQ(v.focusStopButton()->text(), QStringLiteral("Skip"));
    // Skipping the break ends the whole session: the model holds no focus and the row returns to
    // its length buttons.
    v.focusStopButton()->click();
    EXPECT_FALSE(m.focus().has_value());
    EXPECT_FALSE(m.moods().inFocus);
    EXPECT_FALSE(v.focusText()->isVisibleTo(&v));
    EXPECT_TRUE(v.focusButtons().first()->isVisibleTo(&v));

    // The third button is 45m; its click starts a session of that length directly.
    v.focusButtons().at(2)->click();
    ASSERT_TRUE(m.focus().has_value());
    EXPECT_EQ(m.focus()->minutes, 45);
}

TEST_F(MenuViewTest, FooterOpensSettingsAndQuits)
{
    make();
    MenuView &v = view();
    EXPECT_EQ(v.settingsButton()->toolTip(), QStringLiteral("Settings\u2026 (Ctrl+,)"));
    EXPECT_EQ(v.settingsButton()->accessibleName(), QStringLiteral("Settings"));
    EXPECT_EQ(v.quitButton()->toolTip(), QStringLiteral("Quit Dorvali (Ctrl+Q)"));
    EXPECT_EQ(v.quitButton()->accessibleName(), QStringLiteral("Quit Dorvali"));
    // Collects the callbacks in the order they run: the popover has to be dismissed before the
    // settings open.
    QStringList calls;
    QWidget settings;
    settings.setWindowTitle(QStringLiteral("Dorvali Settings"));
    v.dismiss = [&] { calls << "dismiss"; };
    v.openSettings = [&] { calls << "open"; settings.show(); };
    v.quit = [&] { calls << "quit"; };
    v.settingsButton()->click();
    EXPECT_EQ(calls, QStringList({"dismiss", "open"}));
    v.quitButton()->click();
    EXPECT_EQ(calls.last(), QStringLiteral("quit"));
    // The raise a moment later finds the window by its title and runs without fault.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    MenuView::raiseSettingsWindow();
}

namespace {

// The header's live buddy as it is drawn now, with the margin around it.
QImage headerFrame(MenuView &v, qreal dpr = 1)
{
    QWidget *zub = v.zubView();
    // The image is sized in device pixels and then given the ratio, so render() keeps working in
    // the widget's logical size at either scale.
    QImage img((QSizeF(zub->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    zub->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Advances the fake clock and takes one animation step, so frames depend on the given seconds and
// not on how fast the test runs. It returns void because ASSERT_NE needs that; a failed assertion
// leaves just this helper.
void stepHeader(MenuView &v, FakeClock &clock, double seconds)
{
    clock.advance(seconds);
    auto *zub = qobject_cast<ZubWidget *>(v.zubView());
    ASSERT_NE(zub, nullptr);
    const_cast<Animator &>(zub->animator()).step();
}

} // namespace

// A key press while the popover is open bounces the header's buddy (its
// frames differ from the still one within 0.1 s) and moves the counters, and
// nothing else of the popover is read again. Writes a strip of header frames
// across one key press, at 1x and 2x.
TEST_F(MenuViewTest, KeyPressBouncesTheHeadersBuddyAndMovesOnlyTheCounters)
{
    AppModel &m = make();
    m.setEnabled(true);
    // One key press has to turn 41 into 42.
    m.setTapsToday(41);
    MenuView &v = view();
    v.resize(v.sizeHint());
    v.show();
    stepHeader(v, fakes.clock, 10); // at rest
    const QImage still = headerFrame(v);
    // Compared again at the end: a key press may refresh the counters but not the whole popover.
    const int refreshes = v.fullRefreshes();

    // strip[0] is drawn at 1x and strip[1] at 2x, and both begin with the frame at rest.
    std::vector<QImage> strip[2];
    for (int i = 0; i < 2; ++i)
        strip[i].push_back(headerFrame(v, i + 1));
    m.handleKey(KeyStroke{KeyKind::key, 0.3f, false, 0});
    v.typingRefresh()->flush();
    EXPECT_EQ(v.goalText()->text(), QStringLiteral("42 / 2,000 today"));
    bool moved = false;
    for (double t = 0; t < 0.1; t += 0.02) {
        stepHeader(v, fakes.clock, 0.02);
        // One differing frame is enough. The result is kept, so a later frame that equals the
        // still one does not undo it.
        moved = moved || headerFrame(v) != still;
    }
    EXPECT_TRUE(moved) << "the buddy did not move within 0.1 s of the key press";
    // Six more frames, 0.07 s apart, bring each strip to seven together with the still one.
    for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < 2; ++i)
            strip[i].push_back(headerFrame(v, i + 1));
        stepHeader(v, fakes.clock, 0.07);
    }
    // A further second leaves the bounce time to die out before the exact comparison with the
    // still frame.
    stepHeader(v, fakes.clock, 1);
    EXPECT_EQ(headerFrame(v), still); // and it settles where it started
    EXPECT_EQ(v.fullRefreshes(), refreshes);

    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    for (int i = 0; i < 2; ++i) {
        const QSize one = strip[i].front().size();
        QImage sheet(one.width() * int(strip[i].size()), one.height(), QImage::Format_ARGB32);
        sheet.fill(QColor(248, 246, 251));
        QPainter p(&sheet);
        for (size_t k = 0; k < strip[i].size(); ++k) {
            QImage f = strip[i][k];
            // At ratio 1 the frame is laid down pixel for pixel, so the offsets of one.width() fit
            // at 2x too. The strip keeps its own ratio, since f is a copy.
            f.setDevicePixelRatio(1);
            p.drawImage(QPoint(int(k) * one.width(), 0), f);
        }
        p.end();
        EXPECT_TRUE(sheet.save(QStringLiteral("%1/header-key-press-strip-x%2.png").arg(dir).arg(i + 1)));
    }
}

// A keyboard tile under the pointer when the popover closed is not lit when
// it opens again.
// Keys typed while the popover is closed cost it nothing: its buddy starts
// no bounce and no row is read. Opening it shows the counts of now at once,
// with a still buddy; while open, a burst of keys is shown once a frame.
TEST_F(MenuViewTest, ClosedPopoverFollowsNoKeyAndCatchesUpWhenOpened)
{
    AppModel &m = make();
    m.setEnabled(true);
    m.setTapsToday(41);
    MenuView &v = view();
    v.resize(v.sizeHint());
    v.show();
    // Opened once and closed again, so the keys meet a popover that has already been in use.
    v.hide();
    const auto *zub = qobject_cast<ZubWidget *>(v.zubView());
    ASSERT_NE(zub, nullptr);
    const ViewRefresh *typing = v.typingRefresh();
    // Time spent on model changes so far; an equal value after the keys means that they cost the
    // view no work at all.
    const qint64 work = v.changeWorkNanoseconds();
    for (int i = 0; i < 100; ++i)
        m.handleKey(KeyStroke{KeyKind::key, 0, false, i % 40});
    QCoreApplication::processEvents();
    EXPECT_FALSE(zub->animator().isAnimating()) << "a closed popover's buddy bounced";
    EXPECT_EQ(typing->refreshes(), 0);
    EXPECT_EQ(v.changeWorkNanoseconds(), work);
    EXPECT_EQ(v.goalText()->text(), QStringLiteral("41 / 2,000 today"));

    v.show();
    // Opening refreshes at once, before events are processed, and a single refresh covers the 100
    // keys: 41 + 100 = 141.
    EXPECT_EQ(typing->refreshes(), 1);
    EXPECT_EQ(v.goalText()->text(), QStringLiteral("141 / 2,000 today"));
    // No hop and a squash of 1 are the buddy at rest, so the bounces missed while closed are not
    // made up for.
    EXPECT_EQ(zub->presentedView().animation.hop, 0) << "the keys typed while closed were played";
    EXPECT_EQ(zub->presentedView().animation.squashY, 1);

    for (int i = 0; i < 30; ++i)
        m.handleKey(KeyStroke{KeyKind::key, 0, false, i % 40});
    // The keys only marked the counters as stale; the reading waits for the frame.
    EXPECT_EQ(typing->refreshes(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !typing->stale(); }, 1000));
    // One refresh took in the whole burst: 141 + 30 = 171.
    EXPECT_EQ(typing->refreshes(), 2);
    EXPECT_EQ(v.goalText()->text(), QStringLiteral("171 / 2,000 today"));
    EXPECT_TRUE(zub->animator().isAnimating()) << "the buddy bounces for keys typed while open";
}

TEST_F(MenuViewTest, ClosingForgetsTheHoveredTile)
{
    make();
    MenuView &v = view();
    v.show();
    KeyTile *tile = v.keyTiles().at(3);
    // The hover is set from code, so the result does not depend on where the real pointer is.
    tile->setHovering(true, false);
    ASSERT_TRUE(tile->isHovering());
    v.hide();
    v.show();
    EXPECT_FALSE(tile->isHovering());
    // Read straight after reopening, so the highlight has to be gone already and not still fading.
    EXPECT_DOUBLE_EQ(tile->hoverAmount(), 0);
}

// A long quiet reason (a long application name) wraps onto a second line or
// ends with an ellipsis; it is never cut at the popover's edge.
TEST_F(MenuViewTest, LongQuietReasonWrapsOrEndsWithAnEllipsis)
{
    const QFontMetricsF fm(styleFont(TextStyle::Caption, QFont::DemiBold));
    // The row of 60 W has no space to break at, so it must be cut although two lines are allowed.
    // The last text has plenty of spaces but is too long for two lines.
    struct Case {
        QString text;
        int lines;
        bool elided;
    } cases[] = {
        {QStringLiteral("Quiet in Files"), 1, false},
        {QStringLiteral("Quiet in LibreOffice Writer Document Recovery"), 2, false},
        {QStringLiteral("Quiet in ") + QString(60, QLatin1Char('W')), 2, true},
        {QStringLiteral("Quiet in Visual Studio Code Insiders Edition with the Remote Development "
                        "Extension Pack and Everything Else Installed Today"),
         2, true},
    };
    for (const Case &c : cases) {
        // At most two lines of 200 each; the extra 0.5 allowed below covers fractions in the
        // measured widths.
        const QStringList lines = fitLines(c.text, fm, 200, 2);
        EXPECT_EQ(lines.size(), c.lines) << c.text.toStdString();
        for (const QString &line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), 200.5) << line.toStdString();
        // The lines are joined first, so an ellipsis is found whichever line carries it.
        EXPECT_EQ(lines.join(QLatin1Char(' ')).contains(QChar(0x2026)), c.elided) << c.text.toStdString();
    }

    // In the popover: the label never draws wider than its place.
    AppModel &m = make();
    MenuView &v = view();
    v.resize(v.sizeHint());
    v.show();
    m.setQuietReason(cases[3].text);
    // A second line needs more height, so the view is resized to its new hint and the events are
    // processed before the label is measured.
    v.adjustSize();
    QApplication::processEvents();
    FittedLabel *label = v.quietReasonText();
    EXPECT_TRUE(label->isElided());
    // The label shows a cut text, so the tooltip has to carry the whole reason.
    EXPECT_EQ(label->toolTip(), cases[3].text);
    // The fitted label's text holds its lines with a line break between them, so each is measured
    // by itself.
    for (const QString &line : label->text().split(QLatin1Char('\n')))
        EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(line), label->contentsRect().width() + 0.5);
    // The label's right edge, in the popover's coordinates, keeps at least 16 from the popover's
    // edge.
    EXPECT_LE(label->mapTo(&v, QPoint(label->width(), 0)).x(), v.width() - 16);
}
