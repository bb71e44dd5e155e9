/*
 * Checks the settings window as a frame around its pages: the order of the tabs, the fixed size,
 * replacing a page, and the backdrop showing through. A page is built when its tab is shown, when
 * page() asks for it, or later while the event loop is idle, so tests that measure pages select
 * each tab first. One test then walks through the visible rows and labels of every page, comparing
 * their geometry with the card or the text.
 */
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "formkit/SettingsPage.h"
#include "settings/SettingsPages.h"
#include "stats/StatsTabs.h"
#include "settings/SettingsWindow.h"
#include "settings/SettingsTabBar.h"
#include "shell/BrandBackdrop.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include "formkit/ElidedLabel.h"
#include "formkit/FormSection.h"
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class FrameTest : public SettingsTest {};

TEST_F(FrameTest, EightTabsInOrderWithLabelsAndSymbols)
{
    const QList<SettingsTabInfo> tabs = SettingsWindow::tabList();
    const QStringList labels = {"General", "Sounds", "Zub",      "Quiet",
                                "Stats",   "Awards", "Shortcuts", "About"};
    const QStringList symbols = {"gearshape", "speaker.wave.2", "face.smiling", "moon",
                                 "chart.bar", "rosette",        "command",      "info.circle"};
    ASSERT_EQ(tabs.size(), 8);
    for (int i = 0; i < 8; ++i) {
        // The enum value has to equal the position in the row: other tests here turn an index into
        // a SettingsTab by a cast.
        EXPECT_EQ(int(tabs[i].tab), i);
        EXPECT_EQ(tabs[i].label, labels[i]);
        EXPECT_EQ(tabs[i].symbol, symbols[i]);
    }
    // Made without a model or pages; the tabs alone come from the window.
    SettingsWindow window;
    ASSERT_EQ(window.tabs()->count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(window.tabs()->tabText(i), labels[i]);
    EXPECT_EQ(window.currentTab(), SettingsTab::General);
}

TEST_F(FrameTest, FixedFrameWhateverThePage)
{
    AppModel &m = make();
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow({&m}));
    window->show();
    // Each page has the whole 640 × 600 points; the tab row lies above it.
    const int tabRow = window->tabs()->tabBar()->height();
    // Without this, a tab row of height 0 would let the size checks below pass with no tabs
    // showing.
    EXPECT_GT(tabRow, 0);
    // The height of the tab row is read from the widget, since it depends on font and style; only
    // the 600 below it is fixed.
    EXPECT_EQ(window->size(), QSize(640, 600 + tabRow));
    for (int i = 0; i < 8; ++i) {
        window->selectTab(SettingsTab(i));
        EXPECT_EQ(window->size(), QSize(640, 600 + tabRow)) << i;
        EXPECT_EQ(window->tabs()->tabBar()->width(), 640);
        // The slot is what the tab widget holds at this index, and the page is asked for
        // separately. Both must have the full size, so that no margin is lost between them.
        QWidget *slot = window->tabs()->widget(i);
        EXPECT_EQ(slot->size(), QSize(640, 600)) << i;
        EXPECT_EQ(slot->mapTo(window.get(), QPoint(0, 0)), QPoint(0, tabRow)) << i;
        EXPECT_EQ(window->page(SettingsTab(i))->size(), QSize(640, 600)) << i;
    }
}

TEST_F(FrameTest, ReplacingAPageKeepsTheTabAndItsPlace)
{
    SettingsWindow window;
    window.selectTab(SettingsTab::Quiet);
    auto *page = new SettingsPage;
    window.setPage(SettingsTab::Quiet, page);
    EXPECT_EQ(window.page(SettingsTab::Quiet), page);
    // Quiet is at index 3. Replacing a tab by removing and inserting it could lose the label, the
    // place or the selection, so all three are checked.
    EXPECT_EQ(window.tabs()->tabText(3), QStringLiteral("Quiet"));
    EXPECT_EQ(window.currentTab(), SettingsTab::Quiet);
    // A name that matches no tab is refused and adds no tab.
    EXPECT_FALSE(window.setPage(QStringLiteral("Nope"), new SettingsPage));
    EXPECT_EQ(window.tabs()->count(), 8);
}

TEST_F(FrameTest, PagesScrollOverTheBackdropWithNothingOpaqueBetween)
{
    SettingsPage page;
    page.resize(640, 600);
    // Twelve sections with a header and a row each are taller than 600, so there is something to
    // scroll.
    for (int i = 0; i < 12; ++i)
        page.addSection(QStringLiteral("Section %1").arg(i))->addRow(QStringLiteral("Row"),
                                                                      QStringLiteral("gearshape"),
                                                                      Qt::gray);
    page.show();
    // Both the viewport and the widget inside it lie over the backdrop; either one filling its
    // background would hide it.
    EXPECT_FALSE(page.scrollArea()->viewport()->autoFillBackground());
    EXPECT_FALSE(page.scrollArea()->widget()->autoFillBackground());
    EXPECT_GT(page.scrollArea()->verticalScrollBar()->maximum(), 0); // taller rows scroll
    // Between the rows' cards the backdrop shows: the pixel equals the backdrop's.
    const QImage shot = renderAt(&page, 1);
    // The backdrop is painted alone at the page's size, so that the same coordinates can be
    // compared in both images.
    QImage backdrop(page.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&backdrop);
        BrandBackdrop::paint(p, backdrop.rect());
    }
    // x = 4 is in the side margin, left of the cards, halfway down the page.
    EXPECT_EQ(shot.pixel(4, 300), backdrop.pixel(4, 300));
}

TEST_F(FrameTest, EveryTabScreenshots)
{
    AppModel &m = make();
    std::unique_ptr<SettingsWindow> window(
        makeSettingsWindow({&m, nullptr, nullptr, nullptr, makeStatsPage, makeAwardsPage}));
    window->show();
    for (const SettingsTabInfo &t : SettingsWindow::tabList()) {
        window->selectTab(t.tab);
        EXPECT_TRUE(saveScreenshots(window.get(), QStringLiteral("window-") + t.label.toLower()));
    }
}

// Every page at the window's own size: each row's pieces lie inside their
// card, clear of its 12-point side padding, and no one-line text is cut.
// (Names from other programs may be elided; none are on a fresh model.)
TEST_F(FrameTest, EveryPageKeepsItsRowsInsideTheirCardsAndCutsNoText)
{
    constexpr int padding = 12;
    AppModel &m = make();
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow({&m}));
    window->show();
    for (const SettingsTabInfo &t : SettingsWindow::tabList()) {
        SCOPED_TRACE(t.label.toStdString());
        window->selectTab(t.tab);
        QWidget *page = window->page(t.tab);
        ASSERT_TRUE(page);
        // Posted layout requests have to be handled before geometry is read, or the rows could
        // still have the sizes from before the tab was shown.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(page->size(), SettingsWindow::kPageSize);
        int rows = 0;
        for (FormRow *row : page->findChildren<FormRow *>()) {
            // Visibility is taken relative to the page, so rows hidden by a setting are skipped.
            if (!row->isVisibleTo(page))
                continue;
            ++rows;
            QWidget *card = row->parentWidget();
            // Only the sides are drawn in. A card 600 wide leaves 576, starting at x = 12.
            const QRect inside = card->rect().adjusted(padding, 0, -padding, 0);
            // Direct children only: what lies deeper is placed by its own parent. Pieces that are
            // windows are skipped, as their position is not relative to the card.
            for (QWidget *piece : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!piece->isVisibleTo(row) || piece->isWindow())
                    continue;
                QRect r(piece->mapTo(card, QPoint(0, 0)), piece->size());
                // A borderless link button keeps room around its label for
                // the focus ring, which may reach into the padding: its
                // label is what lines up with the other rows.
                if (qobject_cast<QToolButton *>(piece) && piece->styleSheet().contains(QLatin1String("border: none")))
                    r.adjust(5, 3, -5, -3);
                EXPECT_TRUE(inside.contains(r))
                    << "row " << row->objectName().toStdString() << ": "
                    << piece->metaObject()->className() << " at " << r.x() << "," << r.y() << " "
                    << r.width() << "x" << r.height() << " outside card of width " << card->width();
            }
        }
        for (QLabel *label : page->findChildren<QLabel *>()) {
            // horizontalAdvance() measures one line of plain text, so wrapped, rich or multi-line
            // labels would give a width that means nothing here.
            if (!label->isVisibleTo(page) || label->wordWrap() || label->text().isEmpty()
                || label->textFormat() == Qt::RichText || label->text().contains(QLatin1Char('\n')))
                continue;
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            // One pixel of slack: a label 100 wide may hold text measured at 101.
            EXPECT_LE(needed, label->contentsRect().width() + 1)
                << "cut: \"" << label->text().toStdString() << "\"";
        }
        for (ElidedLabel *label : page->findChildren<ElidedLabel *>()) {
            if (label->isVisibleTo(page)) {
                EXPECT_EQ(label->shownText(), label->text()) << label->text().toStdString();
            }
        }
        // On the other five tabs at least one visible row is required; otherwise the loop above
        // could pass by finding nothing to check.
        if (t.tab != SettingsTab::About && t.tab != SettingsTab::Stats && t.tab != SettingsTab::Awards) {
            EXPECT_GT(rows, 0);
        }
    }
}

TEST_F(FrameTest, PagesAreBuiltWhenFirstNeeded)
{
    AppModel &m = make();
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow({&m}));
    EXPECT_TRUE(window->isPagePending(SettingsTab::General));
    window->show(); // the shown tab's page first
    EXPECT_FALSE(window->isPagePending(SettingsTab::General));
    // No events have been processed since show(), so idle building has not had its turn.
    EXPECT_TRUE(window->isPagePending(SettingsTab::About));
    EXPECT_NE(window->page(SettingsTab::Shortcuts), nullptr); // asked for: built now
    EXPECT_FALSE(window->isPagePending(SettingsTab::Shortcuts));
    // The rest while idle.
    QElapsedTimer waited;
    waited.start();
    // Each pass handles events for about 10 ms, and after 3 seconds the loop gives up, so a page
    // that is never built fails the test instead of hanging it.
    while (window->isPagePending(SettingsTab::About) && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(window->isPagePending(SettingsTab::About));
    // The loop waits for About alone, so this also expects Quiet to be built no later than About.
    EXPECT_FALSE(window->isPagePending(SettingsTab::Quiet));
}

} // namespace
