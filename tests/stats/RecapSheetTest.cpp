/*
 * Drives the weekly recap sheet through its buttons and looks at what comes out: clipboard, saved
 * files, log lines and button labels. Each test fills a week first and then builds the sheet on
 * that model. Copied and saved bytes are compared with a card drawn afresh from the same model,
 * which works because equal models give equal bytes. The file name comes from a chooser callback,
 * so no save dialog has to be answered.
 */
#include "FocusWalk.h"
#include "Screenshots.h"
#include "StatsFixture.h"
#include "platform/fake/FakeLogSink.h"
#include "shell/BrandButton.h"
#include "stats/RecapCard.h"
#include "stats/RecapSheet.h"
#include "stats/StatsSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Adds a week of typing to the model fixture. fillWeek() makes the model itself, so it comes
// before anything that uses `model`.
class RecapSheetTest : public StatsModelTest {
protected:
    void fillWeek()
    {
        make();
        // Counts from today backwards are 600, 2000, 3400, 1300, 2700, 600 and 2000, so the bars
        // differ and the peak lies two days ago.
        for (int ago = 0; ago < 7; ++ago)
            setTaps(ago, 600 + 700 * ((ago * 2) % 5));
        model->setTotalTaps(22400);
        Records rec = model->records();
        rec.dayBestWPM.insert(dayKey(today().addDays(-1)), 78);
        model->setRecords(rec);
        model->setHat(Hat::bow);
        fakes.log.lines.clear(); // start-up lines
    }
};

TEST_F(RecapSheetTest, CopyPutsOnlyThePngAndTheLabelStaysCopied)
{
    fillWeek();
    // Filling the week writes to the store as well. Clearing the log here leaves only the sheet's
    // own writes for the last check.
    fakes.store.clearLog();
    RecapSheet sheet(*model);
    EXPECT_EQ(sheet.width(), 480);
    EXPECT_EQ(sheet.copyButton()->text(), QStringLiteral("Copy Image"));
    EXPECT_EQ(sheet.saveButton()->text(), QStringLiteral("Save Image\u2026"));
    EXPECT_EQ(sheet.doneButton()->text(), QStringLiteral("Done"));
    EXPECT_TRUE(saveScreenshots(&sheet, QStringLiteral("recap-sheet")));

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    sheet.copyButton()->click();
    EXPECT_TRUE(sheet.copied());
    EXPECT_EQ(sheet.copyButton()->text(), QStringLiteral("Copied!"));
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->formats(), QStringList{QStringLiteral("image/png")});
    const QByteArray copied = mime->data(QStringLiteral("image/png"));
    EXPECT_EQ(copied, recapCardFor(*model).png());
    EXPECT_EQ(QImage::fromData(copied, "PNG").size(), QSize(1080, 1080));

    // A second click while the label already says "Copied!" must not switch it back.
    sheet.copyButton()->click();
    EXPECT_EQ(sheet.copyButton()->text(), QStringLiteral("Copied!"));
    EXPECT_TRUE(saveScreenshots(&sheet, QStringLiteral("recap-sheet-copied")));
    EXPECT_TRUE(preferenceWrites().isEmpty()) << "the sheet writes no preference";
}

// Tab round the sheet's buttons: each shows the brand's focus ring.
TEST_F(RecapSheetTest, EveryTabStopShowsTheRing)
{
    fillWeek();
    RecapSheet sheet(*model);
    sheet.show();
    // Keyboard focus only moves inside the active window, so the sheet is made active before the
    // walk.
    QApplication::setActiveWindow(&sheet);
    QCoreApplication::processEvents();
    const QList<FocusStop> stops = walkTab(&sheet);
    EXPECT_EQ(stops.size(), 3) << "Done, Copy Image, Save Image…";
    EXPECT_EQ(faintStops(stops), "");
    sheet.doneButton()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(saveScreenshots(&sheet, QStringLiteral("recap-sheet-focus-done")));
}

// Save proposes "Dorvali week <UTC date>.png" and writes the same bytes as Copy.
TEST_F(RecapSheetTest, SaveWritesTheSameImageUnderTheProposedName)
{
    fillWeek();
    // 23:30 in Los Angeles is already the next day in UTC.
    fakes.clock.setNow(QDateTime(today(), QTime(23, 30), QTimeZone("America/Los_Angeles")));
    QTemporaryDir dir;
    QString proposed;
    RecapSheet sheet(*model);
    // The chooser receives the proposed name and answers with a full path, or with nothing when
    // the user cancels.
    sheet.setSaveChooser([&](QWidget *, const QString &name) -> std::optional<QString> {
        proposed = name;
        return dir.filePath(name);
    });
    sheet.saveButton()->click();
    // On the fixture's day, 23:30 on 10 March 2026 in Los Angeles is 06:30 on 11 March in UTC. The
    // name therefore carries 2026-03-11, not the local date.
    const QDate utcDay = fakes.clock.now().toUTC().date();
    EXPECT_EQ(proposed, QStringLiteral("Dorvali week %1.png").arg(utcDay.toString(Qt::ISODate)));
    QFile f(dir.filePath(proposed));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), recapCardFor(*model).png());
    EXPECT_TRUE(fakes.log.lines.isEmpty());
}

// Whatever name is typed, the file written is a PNG by its name.
TEST_F(RecapSheetTest, SavedNameAlwaysEndsInPng)
{
    fillWeek();
    // A missing suffix is appended, never swapped in: "week.jpg" keeps its ending and gains
    // another. "week.PNG" shows that case does not matter.
    const struct {
        QString typed, written;
    } rows[] = {
        {"week", "week.png"},
        {"week.jpg", "week.jpg.png"},
        {"week.png", "week.png"},
        {"week.PNG", "week.PNG"},
        {"my.week", "my.week.png"},
    };
    // Each row has its own folder, so the file of one row cannot pass for that of another.
    for (const auto &row : rows) {
        QTemporaryDir dir;
        RecapSheet sheet(*model);
        sheet.setSaveChooser([&](QWidget *, const QString &) -> std::optional<QString> {
            return dir.filePath(row.typed);
        });
        sheet.saveButton()->click();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{row.written})
            << row.typed.toStdString();
    }
}

TEST_F(RecapSheetTest, CancelledAndFailedSaves)
{
    fillWeek();
    QTemporaryDir dir;
    RecapSheet sheet(*model);
    // No path means cancelled: no file, and no log line either, since that is not a failure.
    sheet.setSaveChooser([](QWidget *, const QString &) { return std::nullopt; });
    sheet.saveButton()->click();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(fakes.log.lines.isEmpty());

    sheet.setSaveChooser([&](QWidget *, const QString &name) -> std::optional<QString> {
        // The folder "gone" is never made, so the save itself fails after a path was chosen.
        return dir.filePath(QStringLiteral("gone/") + name);
    });
    sheet.show();
    sheet.saveButton()->click();
    ASSERT_EQ(fakes.log.lines.size(), 1);
    EXPECT_TRUE(fakes.log.lines[0].startsWith(QStringLiteral("Dorvali: could not save recap image: ")));
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "nothing left behind";
    EXPECT_TRUE(sheet.isVisible()) << "the sheet stays as it was";
    EXPECT_FALSE(sheet.copied());
}

// The Stats tab opens the sheet; Escape closes it like Done; the next
// sheet starts with "Copy Image" again.
TEST_F(RecapSheetTest, OpenFromTheStatsTabCloseAndReopen)
{
    fillWeek();
    StatsSettings page(*model);
    page.resize(640, 560);
    page.show();
    EXPECT_FALSE(page.showRecap());
    page.recapButton()->click();
    ASSERT_TRUE(page.showRecap());
    RecapSheet *sheet = page.recapSheet();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    sheet->copyImage();
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copied!"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    // processEvents() alone does not run deletions deferred outside an event loop, so they are
    // sent by type. `sheet` must not be used from here on; the reopened one is fetched again from
    // the page.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.showRecap());

    page.recapButton()->click();
    ASSERT_TRUE(page.showRecap());
    EXPECT_EQ(page.recapSheet()->copyButton()->text(), QStringLiteral("Copy Image"));
    page.recapSheet()->doneButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.showRecap());
}

// While the sheet is open, typing changes the card it shows.
TEST_F(RecapSheetTest, PreviewFollowsTheModel)
{
    fillWeek();
    RecapSheet sheet(*model);
    // The sheet is never shown, so it gets its size by hand before the preview is drawn.
    sheet.resize(sheet.sizeHint());
    const QImage before = renderAt(sheet.preview(), 1);
    // Today goes from 600 taps to 99,999. Against that peak the old top bar, 3,400, would be about
    // 3 high and falls to the minimum of 6.
    setTaps(0, 99999);
    const QImage after = renderAt(sheet.preview(), 1);
    EXPECT_NE(before, after);
}

} // namespace
