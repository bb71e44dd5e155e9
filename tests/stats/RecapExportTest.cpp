/*
 * Checks how finished PNG bytes leave the app: onto the clipboard, into a file, and through the
 * dialog that asks for the file's name. The bytes are handed in directly, so no model or card is
 * needed. Saves go into a temporary folder that the test lists afterwards, hidden files included,
 * and a failed save is read back from the fake log as a single line that gives a reason.
 */
#include "StatsFixture.h"
#include "platform/fake/FakeLogSink.h"
#include "stats/RecapExport.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace dorvali;

namespace {
// A small real PNG, encoded in memory. The buffer writes straight into `data`, so the bytes are
// there once save() returns.
QByteArray samplePng()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(QColor(139, 108, 240));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// 262,144 bytes, 64 times the 4,096-byte limit set below, so a write of it cannot fit. It is no
// PNG: the save takes bytes as they are.
QByteArray bigPayload()
{
    return QByteArray(256 * 1024, 'x');
}
} // namespace

// The clipboard holds the PNG and nothing else, and a second copy replaces the first.
TEST(RecapExport, ClipboardHoldsOnlyPng)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Text goes in first, so the format list below also shows that the copy cleared what was
    // there.
    clipboard->setText(QStringLiteral("something else"));
    const QByteArray png = samplePng();
    copyRecapImage(*clipboard, png);
    const QMimeData *mime = clipboard->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->formats(), QStringList{QStringLiteral("image/png")});
    EXPECT_EQ(mime->data(QStringLiteral("image/png")), png);
    EXPECT_FALSE(mime->hasText());

    // One extra zero byte makes the second image differ from the first. The mime data is fetched
    // again below, because the clipboard owns the object and may replace it with each copy.
    const QByteArray second = png + QByteArray(1, '\0');
    copyRecapImage(*clipboard, second);
    EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("image/png")), second);
    EXPECT_EQ(clipboard->mimeData()->formats().size(), 1);
}

TEST(RecapExport, SaveWritesTheBytes)
{
    QTemporaryDir dir;
    FakeLogSink log;
    const QString path = dir.filePath(QStringLiteral("Dorvali week 2025-03-14.png"));
    const QByteArray png = samplePng();
    ASSERT_TRUE(saveRecapImage(path, png, log));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), png);
    EXPECT_TRUE(log.lines.isEmpty());
    // Exactly one file: a temporary file left beside the picture would be counted too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A folder that cannot be written leaves nothing behind and says why.
TEST(RecapExport, FailedSaveLeavesNothingAndLogs)
{
    QTemporaryDir dir;
    FakeLogSink log;
    // The parent folder does not exist, so the file cannot be created. The size check below makes
    // sure a reason follows the fixed prefix.
    const QString missing = dir.filePath(QStringLiteral("no such folder/recap.png"));
    EXPECT_FALSE(saveRecapImage(missing, samplePng(), log));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("Dorvali: could not save recap image: ")));
    EXPECT_GT(log.lines[0].size(), QStringLiteral("Dorvali: could not save recap image: ").size());

    if (geteuid() != 0) { // root writes into read-only folders anyway
        QDir(dir.path()).mkdir(QStringLiteral("ro"));
        // Read and execute let the folder be listed for the check below, but without write
        // permission no file can be made in it.
        QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(saveRecapImage(dir.filePath(QStringLiteral("ro/recap.png")), samplePng(), log));
        EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("ro"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A disk that fills up half way: no truncated file, and an older file of the
// same name stays as it was. A file-size limit stands in for the full disk.
TEST(RecapExport, DiskFullLeavesNoTruncatedFile)
{
    QTemporaryDir dir;
    FakeLogSink log;
    const QString path = dir.filePath(QStringLiteral("recap.png"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older picture");
    }
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops. The hard one stays, so the old value can be put back without
    // privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = saveRecapImage(path, bigPayload(), log);
    // The limit holds for the whole process, so it is lifted before any check can fail and return
    // early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("Dorvali: could not save recap image: ")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"recap.png"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older picture"));
}

// The save dialog offers PNG only and proposes the name it is given.
TEST(RecapExport, SaveDialogIsPngOnlyWithTheProposedName)
{
    // Without a parent nothing else owns the dialog, so the test deletes it. It is never shown.
    QFileDialog *dialog = makeRecapSaveDialog(nullptr, QStringLiteral("Dorvali week 2025-03-14.png"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("PNG image (*.png)")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("png"));
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_TRUE(dialog->selectedFiles()[0].endsWith(QStringLiteral("/Dorvali week 2025-03-14.png")));
    delete dialog;
}
