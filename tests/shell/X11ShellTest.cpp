#include "ImageDifference.h"
#include "WaitFor.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"
#include "TrayBuddy.h"

#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/linux/LocalSocketInstance.h"
#include "platform/linux/X11HotkeyRegistry.h"
#include "platform/linux/Xi2KeySource.h"
#include "core/model/AppRule.h"
#include "shell/AppDelegate.h"
#include "shell/FocusLengthButton.h"
#include "shell/GlobalShortcuts.h"
#include "shell/MenuBarIcon.h"
#include "shell/MenuView.h"
#include "shell/KeyTile.h"
#include "core/sound/Keyboard.h"
#include "shell/PopoverWindow.h"
#include "shell/TrayController.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QSet>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QPainter>
#include <QImage>
#include <QTimeZone>
#include <algorithm>

using namespace dorvali;
using dorvali::test::waitFor;
using namespace dorvali::test;

namespace {

int xdotool(const QStringList &args)
{
    return runProgram(QStringLiteral("xdotool"), args, 10000);
}

// S with Ctrl and Alt.
const HotkeyCombo kCtrlAltS{1, HotkeyCombo::controlBit | HotkeyCombo::optionBit};

} // namespace

TEST(X11Hotkeys, ShortcutFiresOnReleaseOncePerPress)
{
    MemoryPreferencesStore store;
    FakeLogSink log;
    X11HotkeyRegistry registry(store, &log);
    ASSERT_TRUE(registry.isConnected());
    int fired = 0;
    registry.setCombination(shortcut::toggleSound, kCtrlAltS);
    registry.onKeyUp(shortcut::toggleSound, [&] { ++fired; });
    ASSERT_TRUE(registry.isActive(shortcut::toggleSound));

    ASSERT_EQ(xdotool({"keydown", "ctrl+alt+s"}), 0);
    QTest::qWait(300);
    EXPECT_EQ(fired, 0); // not on press
    ASSERT_EQ(xdotool({"keyup", "s"}), 0);
    xdotool({"keyup", "ctrl+alt"});
    ASSERT_TRUE(waitFor([&] { return fired == 1; }));

    // With Caps Lock on it still works.
    xdotool({"key", "Caps_Lock"});
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    ASSERT_TRUE(waitFor([&] { return fired == 2; }));
    xdotool({"key", "Caps_Lock"});

    // Another combination is not taken: the shortcut typed after it, which
    // arrives after it, fires once more and nothing else has.
    xdotool({"key", "ctrl+alt+d"});
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    ASSERT_TRUE(waitFor([&] { return fired >= 3; }));
    EXPECT_EQ(fired, 3);
}

TEST(X11Hotkeys, CombinationHeldByAnotherProgramIsLoggedAndLeftAlone)
{
    MemoryPreferencesStore storeA, storeB;
    FakeLogSink logA, logB;
    X11HotkeyRegistry first(storeA, &logA);
    int firstFired = 0;
    first.setCombination(shortcut::toggleZub, kCtrlAltS);
    first.onKeyUp(shortcut::toggleZub, [&] { ++firstFired; });
    ASSERT_TRUE(first.isActive(shortcut::toggleZub));

    X11HotkeyRegistry second(storeB, &logB); // its own connection: another client
    second.setCombination(shortcut::toggleZub, kCtrlAltS);
    second.onKeyUp(shortcut::toggleZub, [] {});
    EXPECT_FALSE(second.isActive(shortcut::toggleZub));
    ASSERT_FALSE(logB.lines.isEmpty());
    EXPECT_TRUE(logB.lines.last().contains(QStringLiteral("held by another program")));

    xdotool({"key", "ctrl+alt+s"});
    ASSERT_TRUE(waitFor([&] { return firstFired == 1; }));
}

TEST(X11Hotkeys, ReleaseReadWhileAnotherShortcutIsTakenStillFires)
{
    MemoryPreferencesStore store;
    X11HotkeyRegistry registry(store);
    int fired = 0;
    registry.setCombination(shortcut::toggleSound, kCtrlAltS);
    registry.onKeyUp(shortcut::toggleSound, [&] { ++fired; });
    ASSERT_TRUE(registry.isActive(shortcut::toggleSound));

    // The press and release wait on the connection; taking another shortcut
    // before the event loop runs reads them off it along with the reply.
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    registry.onKeyUp(shortcut::toggleFocus, [] {});
    registry.setCombination(shortcut::toggleFocus,
                            HotkeyCombo{2, HotkeyCombo::controlBit | HotkeyCombo::optionBit});
    EXPECT_TRUE(waitFor([&] { return fired == 1; }, 3000));
}

class X11ShellTest : public ShellModelTest {};

TEST_F(X11ShellTest, GlobalShortcutTogglesSounds)
{
    AppModel &m = make();
    X11HotkeyRegistry registry(fakes.store, &fakes.log);
    registry.setCombination(shortcut::toggleSound, kCtrlAltS);
    registerGlobalShortcuts(registry, m);
    m.setEnabled(true);
    xdotool({"key", "ctrl+alt+s"});
    ASSERT_TRUE(waitFor([&] { return !m.enabled(); }));
    xdotool({"key", "ctrl+alt+s"});
    ASSERT_TRUE(waitFor([&] { return m.enabled(); }));
}

TEST(X11Tray, ClickOnTheTrayIconOpensThePopoverNextToIt)
{
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"),
                 {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                  "--SetDockType", "true", "--expand", "true", "--transparent", "false"});
    ASSERT_TRUE(trayer.waitForStarted());
    ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

    FakeShellServices fakes;
    ShellServices shell;
    AppDelegate delegate(fakes.services(), shell);
    delegate.applicationDidFinishLaunching();
    TrayController *tray = delegate.tray();
    ASSERT_NE(tray, nullptr);
    const bool placed = waitFor([&] { return !tray->icon()->geometry().isEmpty(); });
    ASSERT_TRUE(placed) << tray->icon()->isVisible() << " "
                        << tray->icon()->geometry().width() << "x" << tray->icon()->geometry().height();
    // The tray host embeds the icon at its origin first, then moves it into
    // the panel at the top right.
    ASSERT_TRUE(waitFor([&] { return tray->icon()->geometry().left() > 0; }))
        << tray->icon()->geometry().left();
    QTest::qWait(300); // and lets it settle there
    const QRect icon = tray->icon()->geometry();
    int activations = 0;
    QObject::connect(tray->icon(), &QSystemTrayIcon::activated, [&] { ++activations; });

    const QPoint c = icon.center();
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return tray->popoverOpen(); }))
        << activations << " icon " << icon.x() << "," << icon.y() << " " << icon.width() << "x"
        << icon.height();
    const QRect pop = tray->popover()->frameGeometry();
    EXPECT_GE(pop.top(), icon.bottom()); // under the icon of a top panel
    EXPECT_LE(pop.top() - icon.bottom(), 12);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(pop));
    EXPECT_LE(std::abs(pop.center().x() - icon.center().x()),
              std::max(0, pop.center().x() - (1280 - pop.width() / 2)) + pop.width() / 2);

    // A click outside closes it; Escape too.
    xdotool({"mousemove", "200", "700", "click", "1"});
    ASSERT_TRUE(waitFor([&] { return !tray->popoverOpen(); }));
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return tray->popoverOpen(); }));
    QTest::qWait(200);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !tray->popoverOpen(); }));

    // A second click on the icon closes the open popover and leaves it closed.
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return tray->popoverOpen(); }));
    QTest::qWait(300);
    const int before = activations;
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return !tray->popoverOpen(); }));
    QTest::qWait(600); // whatever the click still delivers has arrived by now
    EXPECT_FALSE(tray->popoverOpen()) << "activations since: " << activations - before;

    tray->icon()->hide();
    trayer.terminate();
    trayer.waitForFinished(3000);
}

TEST(X11Tray, SecondStartOpensTheRunningInstancesPopover)
{
    QTemporaryDir runtime;
    LocalSocketInstance instance(runtime.path());
    ASSERT_TRUE(instance.claim(QByteArray()));
    FakeShellServices fakes;
    ShellServices shell;
    shell.instance = &instance;
    AppDelegate delegate(fakes.services(), shell); // no tray host here
    delegate.applicationDidFinishLaunching();
    ASSERT_NE(delegate.tray(), nullptr);
    EXPECT_FALSE(delegate.tray()->popoverOpen());

    // A second program start finds the instance taken and asks it to open.
    QProcess second;
    second.start(QStringLiteral(SHELL_SECOND_START), {runtime.path()});
    ASSERT_TRUE(waitFor([&] { return delegate.tray()->popoverOpen(); }));
    ASSERT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 3); // it did not become the instance
    delegate.tray()->closePopover();
}

// Pictures of the popover in its main states, for people to look at: the
// window as the X server shows it (1x) and its content drawn at 2x. Each
// state is reached through the model as the program reaches it.
TEST(X11Screenshots, PopoverStates)
{
    AppDelegate::forceLightAppearance(); // as the program looks
    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    struct State {
        const char *file;
        std::function<void(AppModel &, FakeShellServices &)> set;
    } states[] = {
        {"popover-sounds-on", [](AppModel &m, FakeShellServices &) {
             m.setEnabled(true);
         }},
        {"popover-sounds-off", [](AppModel &m, FakeShellServices &) {
             m.setEnabled(false);
         }},
        {"popover-focus-running", [](AppModel &m, FakeShellServices &f) {
             // Six minutes into a 25-minute focus with softer sounds, typing.
             m.setFocusSofter(true);
             m.startFocus(25);
             f.clock.advance(360);
             for (int i = 0; i < 3; ++i) {
                 m.handleKey(KeyStroke{KeyKind::key, 0, false, 0});
                 f.clock.advance(0.4);
             }
             m.heartbeatTick();
         }},
        {"popover-permission-missing", [](AppModel &m, FakeShellServices &) {
             m.setHasPermission(false);
         }},
        {"popover-long-quiet-reason", [](AppModel &m, FakeShellServices &) {
             const QString id = QStringLiteral("org.example.LongName");
             m.setAppRule(AppRule::mute(), id);
             m.frontAppChanged(FrontApp{id, QStringLiteral(
                 "Visual Studio Code Insiders Edition with the Remote Development Extension Pack"), {}});
         }},
    };
    for (const State &s : states) {
        FakeShellServices fakes;
        AppModel model(fakes.services());
        model.setHasPermission(true);
        model.setTotalTaps(5200);
        model.setTapsToday(1234);
        model.setKeyboardID(model.allKeyboards().at(1).id);
        s.set(model, fakes);
        PopoverWindow popover(model);
        bool painted = false;
        QObject::connect(&popover, &PopoverWindow::painted, [&] { painted = true; });
        popover.showNear(QRect(900, 0, 24, 24));
        ASSERT_TRUE(waitFor([&] { return painted; }));
        // The run with QT_SCALE_FACTOR=2 (see CMakeLists.txt) writes the 2x pictures.
        const int dpr = qRound(popover.devicePixelRatio());
        // The painted content reaches the server when the backing store is
        // flushed: grab until the window shows more than one colour.
        QPixmap shot;
        const bool drawn = waitFor([&] {
            shot = QGuiApplication::primaryScreen()->grabWindow(popover.winId());
            const QImage image = shot.toImage();
            if (image.isNull())
                return false;
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    if (image.pixel(x, y) != image.pixel(0, 0))
                        return true;
            return false;
        });
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(drawn) << s.file << ": the window shows one colour only";
        EXPECT_EQ(shot.height(), popover.height() * dpr);
        EXPECT_TRUE(shot.save(QStringLiteral("%1/%2-x%3.png").arg(dir, s.file).arg(dpr)));
        if (QLatin1String(s.file) == QLatin1String("popover-focus-running")) {
            EXPECT_EQ(model.quietReason(), QStringLiteral("Focus \u00b7 softer"));
            EXPECT_EQ(model.mood(), Mood::focused); // the header's buddy wears its headband
        }
        if (QLatin1String(s.file) == QLatin1String("popover-sounds-on")) {
            // The focus buttons up close (4 times), where their corners show.
            QWidget *row = popover.menu()->focusButtons().first()->parentWidget();
            const QRect r(row->mapTo(&popover, QPoint(0, 0)) * dpr, row->size() * dpr);
            const QImage native = shot.toImage().copy(r);
            QImage img(native.size() * 4, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&img);
            p.drawImage(img.rect(), native);
            p.end();
            EXPECT_TRUE(img.save(QStringLiteral("%1/focus-buttons-x%2.png").arg(dir).arg(dpr)));
        }
        popover.close();
    }
}

namespace {

// Opens the popover under a top-right tray icon and waits for its first paint.
bool openAtTop(PopoverWindow &popover)
{
    bool painted = false;
    QObject::connect(&popover, &PopoverWindow::painted, [&] { painted = true; });
    popover.showNear(QRect(900, 0, 24, 24));
    return waitFor([&] { return painted; });
}

QPixmap grabPopover(PopoverWindow &popover)
{
    QTest::qWait(100);
    return QGuiApplication::primaryScreen()->grabWindow(popover.winId());
}

} // namespace

// The popover with each keyboard selected, as the tray opens it. The run
// with QT_SCALE_FACTOR=2 writes the 2x pictures.
TEST(X11Screenshots, PopoverEachKeyboardSelected)
{
    AppDelegate::forceLightAppearance();
    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    FakeShellServices fakes;
    AppModel model(fakes.services());
    model.setHasPermission(true);
    for (const Keyboard &k : model.allKeyboards()) {
        SCOPED_TRACE(k.id.toStdString());
        model.setKeyboardID(k.id);
        PopoverWindow popover(model);
        ASSERT_TRUE(openAtTop(popover));
        const int dpr = qRound(popover.devicePixelRatio());
        const QPixmap shot = grabPopover(popover);
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QStringLiteral("%1/popover-keyboard-%2-x%3.png").arg(dir, k.id).arg(dpr)));
        for (KeyTile *tile : popover.findChildren<KeyTile *>())
            EXPECT_EQ(tile->shownName(), tile->name());
        popover.close();
    }
}

// Tab from the popover's first control reaches every control, the keyboard
// tiles, special noises and focus lengths included, and the one that has
// the keyboard shows a ring that stands out from the backdrop.
TEST(X11Screenshots, PopoverTabReachesEveryControlWithAVisibleRing)
{
    AppDelegate::forceLightAppearance();
    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    FakeShellServices fakes;
    AppModel model(fakes.services());
    model.setHasPermission(true);
    PopoverWindow popover(model);
    ASSERT_TRUE(openAtTop(popover));
    ASSERT_TRUE(waitFor([&] { return popover.isActiveWindow(); }));
    QSet<QWidget *> reached;
    QWidget *first = nullptr;
    KeyTile *tileWithFocus = nullptr;
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &popover,
                        Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        if (f == first)
            break;
        if (!first)
            first = f;
        reached.insert(f);
        if (auto *tile = qobject_cast<KeyTile *>(f); tile && tile->objectName() == "mechanical")
            tileWithFocus = tile;
    }
    QList<QWidget *> controls;
    for (QWidget *w : popover.findChildren<QWidget *>())
        if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSlider *>(w)
             || qobject_cast<QComboBox *>(w)) && w->isVisibleTo(&popover) && w->isEnabled())
            controls << w;
    EXPECT_GE(controls.size(), 11 + 6 + 3);
    for (QWidget *w : std::as_const(controls))
        EXPECT_TRUE(reached.contains(w)) << w->metaObject()->className() << " "
                                         << w->accessibleName().toStdString();

    // The ring on a keyboard tile, against the same tile without it.
    ASSERT_NE(tileWithFocus, nullptr);
    tileWithFocus->setFocus(Qt::TabFocusReason);
    const int dpr = qRound(popover.devicePixelRatio());
    const QPixmap ringed = grabPopover(popover);
    EXPECT_TRUE(ringed.save(QStringLiteral("%1/popover-focus-ring-tile-x%2.png").arg(dir).arg(dpr)));
    const QRect r(tileWithFocus->mapTo(&popover, QPoint(0, 0)) * dpr, tileWithFocus->size() * dpr);
    const QImage with = ringed.toImage().copy(r);
    popover.menu()->setFocus();
    const QImage without = grabPopover(popover).toImage().copy(r);
    // Along the tile's left edge the ring is a strong violet, far from the backdrop.
    int strong = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < 3 * dpr; ++x) {
            const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
            const int diff = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                             + std::abs(a.blue() - b.blue());
            strong += diff > 90;
        }
    }
    EXPECT_GT(strong, with.height() / 2) << "the focus ring hardly shows";
    popover.close();
}

// The tray icon on a light and on a dark panel, enabled and dimmed.
TEST(X11Screenshots, TrayIconOnLightAndDarkPanels)
{
    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    const QImage icon = menuBarIconAsset(22, 4);
    QImage sheet(4 * 32 * 4, 32 * 4, QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(4);
    QPainter p(&sheet);
    const QColor panels[] = {QColor(240, 240, 240), QColor(240, 240, 240), QColor(40, 40, 44),
                             QColor(40, 40, 44)};
    for (int i = 0; i < 4; ++i) {
        p.fillRect(QRectF(i * 32, 0, 32, 32), panels[i]);
        p.setOpacity(i % 2 ? 0.45 : 1.0);
        p.drawImage(QPointF(i * 32 + 5, 5), icon);
        p.setOpacity(1);
    }
    p.end();
    EXPECT_TRUE(sheet.save(dir + QStringLiteral("/tray-icon.png")));
    // Each panel shows the icon on it (more than the panel's colour), and the
    // dimmed icon differs from the enabled one.
    EXPECT_EQ(sheet.size(), QSize(4 * 32 * 4, 32 * 4));
    QImage cells[4];
    for (int i = 0; i < 4; ++i) {
        cells[i] = sheet.copy(i * 32 * 4, 0, 32 * 4, 32 * 4);
        const QRgb panel = cells[i].pixel(0, 0);
        int ink = 0;
        for (int y = 0; y < cells[i].height(); ++y)
            for (int x = 0; x < cells[i].width(); ++x)
                ink += cells[i].pixel(x, y) != panel;
        EXPECT_GT(ink, 22 * 4) << "panel " << i << " shows no icon";
    }
    EXPECT_NE(cells[0], cells[1]);
    EXPECT_NE(cells[2], cells[3]);
}

// The buddy in a tray host's panel, as the X server shows it: the party hat,
// and in December, with no hat chosen, the Santa outfit. What the panel
// shows is the buddy painted straight from the view over the panel's colour.
// Written magnified under artifacts/shell/.
TEST(X11Screenshots, TrayBuddyInARealTray)
{
    const QString dir = QStringLiteral(SHELL_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The host keeps a pixel above and below its icons: a slot of 22 points.
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"),
                 {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                  QString::number(int(22 * scale) + 2), "--SetDockType", "true", "--transparent", "false"});
    ASSERT_TRUE(trayer.waitForStarted());
    ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

    FakeShellServices fakes;
    fakes.clock.setNow(QDateTime(QDate(2026, 12, 10), QTime(10, 0), QTimeZone("UTC")));
    ShellServices shell;
    AppDelegate delegate(fakes.services(), shell);
    delegate.applicationDidFinishLaunching();
    AppModel &model = delegate.model();
    model.setOwnedHats(model.ownedHats() + QSet<Hat>{Hat::partyHat});
    model.setMenuBarZub(true);
    TrayController *tray = delegate.tray();
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(waitFor([&] { return tray->icon()->geometry().left() > 0; }));
    QTest::qWait(2000); // the icon is drawn again once the host has told its size
    const QRect slot = tray->icon()->geometry();
    ASSERT_EQ(slot.size(), QSize(22, 22));

    const struct {
        const char *name;
        Hat chosen, worn;
    } cases[] = {{"party-hat", Hat::partyHat, Hat::partyHat}, {"december-santa", Hat::none, Hat::santa}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model.setHat(c.chosen);
        ASSERT_EQ(model.wornHat(), c.worn);
        QTest::qWait(500);
        // The slot and a little around it: at 2x the host may place the icon
        // half a point off the place the toolkit reports.
        const QRect around = slot.adjusted(-1, -1, 1, 1).intersected(QGuiApplication::primaryScreen()->geometry());
        const QImage area = QGuiApplication::primaryScreen()
                                ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The buddy over the panel's colour, taken where the buddy leaves the
        // panel bare; the place on screen where the two agree best.
        const QImage buddy = trayBuddyInItsFrame(model.mood(), c.worn, scale);
        QPoint bare(-1, -1);
        for (int y = 0; y < buddy.height() && bare.x() < 0; ++y)
            for (int x = 0; x < buddy.width() && bare.x() < 0; ++x)
                if (qAlpha(buddy.pixel(x, y)) == 0)
                    bare = QPoint(x, y);
        ASSERT_GE(bare.x(), 0);
        QImage pixels = buddy; // drawn pixel for pixel
        pixels.setDevicePixelRatio(1);
        QImage shown, expected;
        int best = 256;
        for (int dy = 0; dy + pixels.height() <= area.height(); ++dy)
            for (int dx = 0; dx + pixels.width() <= area.width(); ++dx) {
                const QImage here = area.copy(dx, dy, pixels.width(), pixels.height());
                QImage panel(here.size(), QImage::Format_ARGB32_Premultiplied);
                panel.fill(here.pixel(bare));
                QPainter(&panel).drawImage(QPoint(0, 0), pixels);
                const int difference = largestDifference(here, panel, QRect(), false);
                if (difference < best) {
                    best = difference;
                    shown = here;
                    expected = panel;
                }
            }
        ASSERT_FALSE(shown.isNull());
        EXPECT_LE(best, 3);
        QImage sheet(shown.width() * 16, shown.height() * 8, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        p.drawImage(QRect(0, 0, sheet.width() / 2, sheet.height()), shown);
        p.drawImage(QRect(sheet.width() / 2, 0, sheet.width() / 2, sheet.height()), expected);
        p.end();
        EXPECT_TRUE(sheet.save(QStringLiteral("%1/tray-real-%2-x%3.png").arg(dir).arg(c.name).arg(int(scale))));
    }
    tray->icon()->hide();
    trayer.terminate();
    trayer.waitForFinished(3000);
}

// ---- the popover on a real X server: keys and global shortcuts while it
// holds the keyboard, its edge next to the tray when its content changes
// size, the picker's list and Escape.

namespace {

// Opens a popover next to an icon at the bottom right of the screen (a
// bottom panel) and waits until it has painted.
bool openAtBottom(PopoverWindow &popover)
{
    bool painted = false;
    QObject::connect(&popover, &PopoverWindow::painted, [&] { painted = true; });
    popover.showNear(QRect(1200, 776, 24, 24));
    return waitFor([&] { return painted && popover.isActiveWindow(); }) || painted;
}

} // namespace

class X11PopoverTest : public ShellModelTest {};

// The popup grabs the keyboard while it is open; XInput 2.2 raw events still
// reach the key monitor, so each key sounds, counts and moves the popover.
TEST_F(X11PopoverTest, KeysTypedWhileItIsOpenSoundCountAndMoveItsCounters)
{
    const QByteArray display = qgetenv("DISPLAY");
    Xi2KeySource source(display);
    Xi2Permission permission(&source, display);
    AppServices services = fakes.services();
    services.keys = &source;
    services.permission = &permission;
    AppModel m(services);
    m.setEnabled(true);
    ASSERT_TRUE(m.hasPermission());

    PopoverWindow popover(m);
    ASSERT_TRUE(openAtBottom(popover));
    QTest::qWait(200);
    const qint64 taps = m.tapsToday();
    const int sounds = scheduledSounds(m);
    const QString goal = popover.menu()->goalText()->text();

    ASSERT_EQ(xdotool({"key", "--delay", "20", "a", "s", "d", "f", "space"}), 0);
    ASSERT_TRUE(waitFor([&] { return m.tapsToday() == taps + 5; }))
        << "counted " << m.tapsToday() - taps << " of 5";
    EXPECT_EQ(scheduledSounds(m), sounds + 5);
    // An open view catches up once a frame.
    EXPECT_TRUE(waitFor([&] { return popover.menu()->goalText()->text() != goal; }))
        << popover.menu()->goalText()->text().toStdString();
    EXPECT_TRUE(popover.isVisible()); // typing does not close it
    popover.dismiss();
}

// The popup's keyboard grab keeps the system grabs from firing, so the
// popover recognises the combinations itself: each shortcut fires once with
// the popover open, and once (through the grab) with it closed.
TEST_F(X11PopoverTest, GlobalShortcutsFireOnceWithThePopoverOpenAndClosed)
{
    AppModel &m = make();
    X11HotkeyRegistry registry(fakes.store, &fakes.log);
    ASSERT_TRUE(registry.isConnected());
    registry.setCombination(shortcut::toggleSound, kCtrlAltS);
    registerGlobalShortcuts(registry, m);
    int fired = 0;
    registry.onKeyUp(shortcut::toggleSound, [&] { ++fired; });
    m.setEnabled(true);

    PopoverWindow popover(m);
    popover.setHotkeys(&registry);
    ASSERT_TRUE(openAtBottom(popover));
    QTest::qWait(200);
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    ASSERT_TRUE(waitFor([&] { return fired >= 1; }));
    QTest::qWait(300);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(m.enabled());
    EXPECT_TRUE(popover.isVisible());

    popover.dismiss();
    ASSERT_TRUE(waitFor([&] { return !popover.isVisible(); }));
    QTest::qWait(200);
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    ASSERT_TRUE(waitFor([&] { return fired >= 2; }));
    QTest::qWait(300);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(m.enabled());

    // Other keys typed into the popover fire nothing.
    ASSERT_TRUE(openAtBottom(popover));
    QTest::qWait(200);
    ASSERT_EQ(xdotool({"key", "ctrl+alt+d", "s"}), 0);
    // The shortcut typed after them arrives after them: once it has fired,
    // they have been read, and fired nothing.
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    ASSERT_TRUE(waitFor([&] { return fired >= 3; }));
    EXPECT_EQ(fired, 3);
    popover.dismiss();
}

// A focus timer makes the popover taller and "Stop" shorter again: the edge
// next to the tray icon stays where it is, and the popover stays on screen.
TEST_F(X11PopoverTest, EdgeNextToTheTrayStaysWhenAFocusStartsAndStops)
{
    AppModel &m = make();
    m.setHasPermission(true);
    PopoverWindow popover(m);
    ASSERT_TRUE(openAtBottom(popover));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int bottom = popover.geometry().bottom();
    EXPECT_LT(bottom, 776); // above the icon of a bottom panel

    m.setFocusSofter(true); // adds the quiet reason's row too
    m.startFocus(25);
    ASSERT_TRUE(waitFor([&] { return popover.menu()->focusText()->isVisible(); }));
    waitFor([&] { return popover.geometry().bottom() == bottom; }, 3000);
    EXPECT_EQ(popover.geometry().bottom(), bottom);
    EXPECT_TRUE(screen.contains(popover.geometry()));

    popover.menu()->focusStopButton()->click();
    ASSERT_TRUE(waitFor([&] { return !popover.menu()->focusText()->isVisible(); }));
    waitFor([&] { return popover.geometry().bottom() == bottom; }, 3000);
    EXPECT_EQ(popover.geometry().bottom(), bottom);
    popover.dismiss();
}

// Escape on the open "Plays on" list closes the list and leaves the popover open.
TEST_F(X11PopoverTest, EscapeOnThePickersListClosesOnlyTheList)
{
    AppModel &m = make();
    PopoverWindow popover(m);
    ASSERT_TRUE(openAtBottom(popover));
    QTest::qWait(200);
    QComboBox *picker = popover.menu()->bindingPicker();
    const QPoint c = picker->mapToGlobal(picker->rect().center());
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return picker->view()->isVisible(); }));
    QTest::qWait(200);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !picker->view()->isVisible(); }));
    QTest::qWait(300);
    EXPECT_TRUE(popover.isVisible());
    // A second Escape closes the popover.
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !popover.isVisible(); }));
}
