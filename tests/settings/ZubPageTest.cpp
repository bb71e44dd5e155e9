/*
 * Drives the Zub settings page the way a user would and checks that the model, the preview and the
 * captions agree. Tests put presets or the clock in place, call make() for the model, then open()
 * the page on it; the model has to come first because open() dereferences it. Clicks on the page
 * are read back from the model, and changes to the model are read back from the page, so both
 * directions are covered. The fake store's write log shows that merely opening pages stores
 * nothing. Along the way shoot() saves pictures of page sections, which nothing here compares.
 */
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "ShellFixture.h"
#include "core/Levels.h"
#include "mascot/ZubWidget.h"
#include "formkit/FormKit.h"
#include "settings/WardrobeGrid.h"
#include "settings/ZubPreviewCard.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"
#include "settings/SoundSettings.h"
#include "settings/ZubSettings.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class ZubPage : public SettingsTest {
protected:
    // Needs make() to have run. The test owns the page through a local pointer, so it goes before
    // the fixture's model, which it follows while it lives.
    std::unique_ptr<ZubSettings> open()
    {
        auto page = std::make_unique<ZubSettings>(*model);
        page->resize(640, 560);
        page->show();
        // Lets the show and layout events through, so that sections have their real geometry
        // before a test clicks or measures.
        QCoreApplication::processEvents();
        return page;
    }
    // A stretch of the page, top to bottom of the given sections, at DPR 1 and 2.
    static void shoot(ZubSettings *page, const QString &name, QWidget *from, QWidget *to)
    {
        QWidget *content = page->scrollArea()->widget();
        // Grows the page to its whole content, so that no stretch is scrolled out of view when it
        // is drawn.
        page->resize(640, content->sizeHint().height() + 2);
        // The resize only posts its layout requests; the geometry read below would be stale
        // without handling them.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // geometry() is relative to the parent, while the region drawn below is in page
        // coordinates, so the crop relies on the content starting at the top of the page.
        // QRect::bottom() is the last row inside: a section at 100, 200 high, gives 88 to 311, an
        // image 223 high.
        const int top = from->geometry().top() - 12;
        const int bottom = to->geometry().bottom() + 12;
        for (int dpr : {1, 2}) {
            // The buffer is in device pixels: at ratio 2 a stretch 223 high needs 1280 by 446.
            // With the ratio set on the image, drawing still uses page units.
            QImage image(QSize(640, bottom - top) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            // The region's top left lands at the image's origin, so the stretch needs no offset of
            // its own.
            page->render(&image, QPoint(), QRegion(0, top, 640, bottom - top));
            EXPECT_TRUE(image.save(QStringLiteral("%1/%2@%3x.png")
                                       .arg(QStringLiteral(SETTINGS_ARTIFACTS_DIR), name)
                                       .arg(dpr)));
        }
        // Back to the size open() gave, for checks that follow.
        page->resize(640, 560);
    }
    // Climbs the parents to the nearest section; a section given directly is returned as it is.
    // Without one the loop ends on null and so does the result.
    static FormSection *sectionOf(QWidget *w)
    {
        while (w && !qobject_cast<FormSection *>(w))
            w = w->parentWidget();
        return qobject_cast<FormSection *>(w);
    }
};

TEST_F(ZubPage, OpeningWritesNothing)
{
    fakes.store.preset("zubGlow", "sometimes"); // unreadable: the default stands, nothing rewritten
    make();
    auto page = open();
    EXPECT_TRUE(fakes.store.writes.isEmpty()) << fakes.store.writes.join(",").toStdString();
    EXPECT_EQ(page->glow()->value(), 0);
    EXPECT_EQ(page->colour()->value(), 0);
    EXPECT_EQ(page->caption()->text(), "Zub\u2019s classic cream keycap.");
}

TEST_F(ZubPage, LookFollowsSkinGlowAndKeyboard)
{
    AppModel &m = make();
    auto page = open();
    FormSection *look = sectionOf(page->preview());
    const struct {
        ZubSkin skin;
        ZubGlow glow;
        const char *name;
    } looks[] = {{ZubSkin::cream, ZubGlow::off, "zub-look-cream-glow-off"},
                 {ZubSkin::cream, ZubGlow::on, "zub-look-cream-glow-on"},
                 {ZubSkin::keyboard, ZubGlow::off, "zub-look-keyboard-glow-off"},
                 {ZubSkin::keyboard, ZubGlow::on, "zub-look-keyboard-glow-on"}};
    // Set once, before the loop: only the keyboard skin's caption names the keyboard, and the
    // cream rows must ignore it.
    m.setKeyboardID("pixel");
    for (const auto &l : looks) {
        page->colour()->pick(l.skin == ZubSkin::cream ? 0 : 1);
        page->glow()->setCurrentIndex(l.glow == ZubGlow::on ? 1 : 2);
        // Setting the index from code does not emit activated, which stands for the user's choice,
        // so the test emits it. Index 0 is automatic, 1 on, 2 off.
        emit page->glow()->activated(l.glow == ZubGlow::on ? 1 : 2);
        EXPECT_EQ(m.zubSkin(), l.skin);
        EXPECT_EQ(m.zubGlow(), l.glow);
        EXPECT_EQ(page->preview()->zub()->view().glow, l.glow == ZubGlow::on);
        EXPECT_EQ(page->preview()->zub()->view().palette == ZubPalette::cream(),
                  l.skin == ZubSkin::cream);
        // The backing depends on the glow alone: both skins share the same two colours.
        EXPECT_EQ(page->preview()->backing(), l.glow == ZubGlow::on
                                                  ? QColor(0x23, 0x20, 0x2B)
                                                  : QColor::fromRgbF(1, 1, 1, 0.6f));
        EXPECT_EQ(page->caption()->text(), l.skin == ZubSkin::keyboard
                                               ? QStringLiteral("Zub wears the Pixel keycap colours.")
                                               : QStringLiteral("Zub\u2019s classic cream keycap."));
        shoot(page.get(), QString::fromLatin1(l.name), look, look);
    }
    // With dark mode: glow and dark backing only while the desktop is dark.
    page->glow()->setCurrentIndex(0);
    emit page->glow()->activated(0);
    EXPECT_FALSE(page->preview()->zub()->view().glow);
    // Only the model changes here; the page has to notice by itself.
    m.setSystemDark(true);
    EXPECT_TRUE(page->preview()->zub()->view().glow);
    EXPECT_EQ(page->preview()->backing(), QColor(0x23, 0x20, 0x2B));

    // The preview squashes with each key press (it follows the press counter).
    const int tick = page->preview()->zub()->view().tick;
    m.setTick(m.tick() + 1);
    EXPECT_EQ(page->preview()->zub()->view().tick, tick + 1);
}

TEST_F(ZubPage, PreviewWearsTheSeasonsOutfitUntilOutfitsAreOff)
{
    // Set before make(), so the season is already Halloween when the model starts.
    fakes.clock.setNow(QDateTime(QDate(2026, 10, 28), QTime(12, 0), QTimeZone("UTC")));
    AppModel &m = make();
    auto page = open();
    ASSERT_EQ(m.season(), Season::halloween);
    EXPECT_EQ(page->preview()->zub()->view().hat, Hat::witch);
    EXPECT_TRUE(page->wardrobe()[0]->cell(Hat::none)->isChecked()); // the chosen hat: none
    // One of the three seasonal hats counts in this season; out of season the count is 0 of 3.
    EXPECT_EQ(page->wardrobeCounts()[2]->text(), "1 of 3");
    shoot(page.get(), QStringLiteral("zub-wardrobe-halloween"), sectionOf(page->preview()),
          sectionOf(page->wardrobe()[2]));
    // The first toggle is seasonal outfits. With it off the preview falls back to the chosen hat,
    // which is none.
    page->behaviour()[0]->click();
    EXPECT_FALSE(m.seasonalOutfits());
    EXPECT_EQ(page->preview()->zub()->view().hat, Hat::none);
}

TEST_F(ZubPage, WardrobeAtLevelOneAndAtLevelTwentyWithAwards)
{
    AppModel &m = make();
    auto page = open();
    const QList<QLabel *> &counts = page->wardrobeCounts();
    ASSERT_EQ(counts.size(), 3);
    EXPECT_EQ(counts[0]->text(), "1 of 15");
    EXPECT_EQ(counts[1]->text(), "0 of 5");
    EXPECT_EQ(counts[2]->text(), "0 of 3");
    EXPECT_EQ(page->wardrobeSections()[0]->footer()->text(),
              "You\u2019re level 1. New hats arrive as you level up.");
    EXPECT_EQ(page->wardrobeSections()[0]->header()->text(), "Level hats");
    shoot(page.get(), QStringLiteral("zub-wardrobe-level-1"), page->wardrobeSections()[0],
          page->wardrobeSections()[2]);

    // A locked cell does nothing.
    QTest::mouseClick(page->wardrobe()[0]->cell(Hat::crown), Qt::LeftButton);
    EXPECT_EQ(m.hat(), Hat::none);

    // Ten taps past the threshold, so the level is 20 and not just below it.
    m.setTotalTaps(tapsForLevel(20) + 10);
    m.setOwnedHats({Hat::laurel, Hat::propeller});
    EXPECT_EQ(counts[0]->text(), "10 of 15");
    // Owned award hats count in the second section only; the level hats above went from 1 to 10 by
    // level alone.
    EXPECT_EQ(counts[1]->text(), "2 of 5");
    EXPECT_EQ(page->wardrobeSections()[0]->footer()->text(),
              "You\u2019re level 20. New hats arrive as you level up.");
    // The same click that did nothing at level 1 now puts the hat on.
    QTest::mouseClick(page->wardrobe()[0]->cell(Hat::crown), Qt::LeftButton);
    EXPECT_EQ(m.hat(), Hat::crown);
    EXPECT_EQ(page->preview()->zub()->view().hat, Hat::crown);
    page->colour()->pick(1);
    m.setKeyboardID("softie");
    shoot(page.get(), QStringLiteral("zub-wardrobe-level-20-awards"), page->wardrobeSections()[0],
          page->wardrobeSections()[2]);
}

TEST_F(ZubPage, BehaviourTogglesWriteOnlyTheirFlagAndReactionsAreFixed)
{
    AppModel &m = make();
    auto page = open();
    ASSERT_EQ(page->behaviour().size(), 5);
    using Get = bool (AppModel::*)() const;
    // In the order of the page's toggles: entry i must be the flag that toggle i writes, or the
    // loop below fails.
    const Get flags[] = {&AppModel::seasonalOutfits, &AppModel::speechBubbles,
                         &AppModel::idleAnimations, &AppModel::hideInScreenShare,
                         &AppModel::hideOverFullScreen};
    const int before = scheduledSounds(m);
    for (int i = 0; i < 5; ++i) {
        bool was[5];
        // Taken afresh before each click, since earlier rounds leave their flags flipped. At i =
        // 2, flags 0 and 1 must keep their flipped values and only flag 2 may change.
        for (int j = 0; j < 5; ++j)
            was[j] = (m.*flags[j])();
        page->behaviour()[i]->click();
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ((m.*flags[j])(), j == i ? !was[j] : was[j]) << i << " " << j;
    }
    // Five clicks must not have scheduled a sound.
    EXPECT_EQ(scheduledSounds(m), before);

    FormSection *reactions = page->reactions();
    EXPECT_EQ(reactions->header()->text(), "Zub reacts when\u2026");
    const QList<FormRow *> rows = reactions->rows();
    ASSERT_EQ(rows.size(), 15);
    // Rows are checked by position, so adding or moving a reaction shifts these indexes.
    EXPECT_EQ(rows[3]->badge()->title(), "Your computer goes to sleep");
    EXPECT_EQ(qobject_cast<QLabel *>(rows[5]->content())->text(), "Sweating \u2192 On fire");
    EXPECT_EQ(qobject_cast<QLabel *>(rows[14]->content())->text(), "Sleepy / Asleep");
    const QString moods = qobject_cast<QLabel *>(rows[1]->content())->text();
    // Event sounds start on, so one click turns them off; the reaction's text must not depend on
    // that.
    page->eventSounds()->click();
    EXPECT_FALSE(m.eventSounds());
    EXPECT_EQ(qobject_cast<QLabel *>(rows[1]->content())->text(), moods);
    shoot(page.get(), QStringLiteral("zub-behaviour-reactions"), sectionOf(page->behaviour()[0]),
          reactions);
}

} // namespace

namespace {

TEST_F(ZubPage, TheWindowCarriesTheSoundsAndZubPages)
{
    AppModel &m = make();
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow({&m}));
    EXPECT_NE(qobject_cast<SoundSettings *>(window->page(SettingsTab::Sounds)), nullptr);
    EXPECT_NE(qobject_cast<ZubSettings *>(window->page(SettingsTab::Zub)), nullptr);
    window->show();
    window->selectTab(SettingsTab::Zub);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fakes.store.writes.isEmpty());
    EXPECT_TRUE(saveScreenshots(window.get(), QStringLiteral("zub-in-window")));
    window->selectTab(SettingsTab::Sounds);
    EXPECT_TRUE(saveScreenshots(window.get(), QStringLiteral("sounds-in-window")));
    // Checked again after the second tab and the pictures, since building or showing Sounds could
    // write too.
    EXPECT_TRUE(fakes.store.writes.isEmpty());
}

} // namespace
