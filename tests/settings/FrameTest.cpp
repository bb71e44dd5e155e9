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
#include "formkit/FormSection.h"
#include <QTabBar>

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
        EXPECT_EQ(int(tabs[i].tab), i);
        EXPECT_EQ(tabs[i].label, labels[i]);
        EXPECT_EQ(tabs[i].symbol, symbols[i]);
    }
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
    EXPECT_EQ(window->size(), QSize(640, 600));
    for (int i = 0; i < 8; ++i) {
        window->selectTab(SettingsTab(i));
        EXPECT_EQ(window->size(), QSize(640, 600)) << i;
        EXPECT_EQ(window->tabs()->tabBar()->width(), 640);
    }
}

TEST_F(FrameTest, ReplacingAPageKeepsTheTabAndItsPlace)
{
    SettingsWindow window;
    window.selectTab(SettingsTab::Quiet);
    auto *page = new SettingsPage;
    window.setPage(SettingsTab::Quiet, page);
    EXPECT_EQ(window.page(SettingsTab::Quiet), page);
    EXPECT_EQ(window.tabs()->tabText(3), QStringLiteral("Quiet"));
    EXPECT_EQ(window.currentTab(), SettingsTab::Quiet);
    EXPECT_FALSE(window.setPage(QStringLiteral("Nope"), new SettingsPage));
    EXPECT_EQ(window.tabs()->count(), 8);
}

TEST_F(FrameTest, PagesScrollOverTheBackdropWithNothingOpaqueBetween)
{
    SettingsPage page;
    page.resize(640, 542);
    for (int i = 0; i < 12; ++i)
        page.addSection(QStringLiteral("Section %1").arg(i))->addRow(QStringLiteral("Row"),
                                                                      QStringLiteral("gearshape"),
                                                                      Qt::gray);
    page.show();
    EXPECT_FALSE(page.scrollArea()->viewport()->autoFillBackground());
    EXPECT_FALSE(page.scrollArea()->widget()->autoFillBackground());
    EXPECT_GT(page.scrollArea()->verticalScrollBar()->maximum(), 0); // taller rows scroll
    // Between the rows' cards the backdrop shows: the pixel equals the backdrop's.
    const QImage shot = renderAt(&page, 1);
    QImage backdrop(page.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&backdrop);
        BrandBackdrop::paint(p, backdrop.rect());
    }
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

TEST_F(FrameTest, PagesAreBuiltWhenFirstNeeded)
{
    AppModel &m = make();
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow({&m}));
    EXPECT_TRUE(window->isPagePending(SettingsTab::General));
    window->show(); // the shown tab's page first
    EXPECT_FALSE(window->isPagePending(SettingsTab::General));
    EXPECT_TRUE(window->isPagePending(SettingsTab::About));
    EXPECT_NE(window->page(SettingsTab::Shortcuts), nullptr); // asked for: built now
    EXPECT_FALSE(window->isPagePending(SettingsTab::Shortcuts));
    // The rest while idle.
    QElapsedTimer waited;
    waited.start();
    while (window->isPagePending(SettingsTab::About) && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(window->isPagePending(SettingsTab::About));
    EXPECT_FALSE(window->isPagePending(SettingsTab::Quiet));
}

} // namespace
