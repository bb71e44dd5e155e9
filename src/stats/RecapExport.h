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

// The save dialog: PNG files only, the proposed name filled in.
QFileDialog *makeRecapSaveDialog(QWidget *parent, const QString &proposedName);

} // namespace dorvali
