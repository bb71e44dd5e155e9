#pragma once
#include <QByteArray>
#include <QString>

class QClipboard;
class QFileDialog;
class QWidget;

namespace dorvali {

class LogSink;

// Puts the PNG on the clipboard as its one and only format, image/png,
// replacing whatever was there.
void copyRecapImage(QClipboard &clipboard, const QByteArray &png);

// Writes the PNG to path atomically: the file appears whole or not at all.
// A failure (read-only folder, full disk) leaves no file behind and is
// logged as "Dorvali: could not save recap image: " and the reason.
bool saveRecapImage(const QString &path, const QByteArray &png, LogSink &log);

// The path the image is written to: the chosen one, with ".png" added when
// the name typed does not end in it ("week" and "week.jpg" become
// "week.png" and "week.jpg.png"), so the file is always a PNG by its name.
QString recapImagePath(const QString &chosen);

// The save dialog: PNG files only, the proposed name filled in.
QFileDialog *makeRecapSaveDialog(QWidget *parent, const QString &proposedName);

} // namespace dorvali
