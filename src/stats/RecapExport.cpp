/*
 * Takes finished PNG data to the clipboard or to a file. For a file, the sheet shows the dialog
 * made here, passes the chosen name through recapImagePath and gives the result to saveRecapImage.
 */
#include "stats/RecapExport.h"

#include "platform/LogSink.h"
#include "stats/RecapStrings.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>

namespace dorvali {

void copyRecapImage(QClipboard &clipboard, const QByteArray &png)
{
    // The clipboard takes ownership, so this must not be deleted here.
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), png);
    clipboard.setMimeData(mime);
}

bool saveRecapImage(const QString &path, const QByteArray &png, LogSink &log)
{
    QSaveFile file(path);
    QString reason;
    // Each step runs only if the one before succeeded, and the target changes only at commit. The
    // reason is read before cancelWriting.
    if (!file.open(QIODevice::WriteOnly))
        reason = file.errorString();
    else if (file.write(png) != png.size())
        reason = file.errorString();
    else if (!file.commit())
        reason = file.errorString();
    else
        return true;
    file.cancelWriting(); // the temporary file goes; the target is untouched
    log.log(RecapStrings::saveFailed + reason);
    return false;
}

// Only the part after the last dot counts: "week.PNG" stays, "my.week" becomes "my.week.png".
QString recapImagePath(const QString &chosen)
{
    if (QFileInfo(chosen).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QStringLiteral(".png");
}

QFileDialog *makeRecapSaveDialog(QWidget *parent, const QString &proposedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    auto *dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(RecapStrings::pngFilter);
    // Added only to names without a suffix; recapImagePath handles "week.jpg".
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->setDirectory(folder);
    dialog->selectFile(proposedName);
    dialog->setOption(QFileDialog::DontUseNativeDialog, false);
    return dialog;
}

} // namespace dorvali
