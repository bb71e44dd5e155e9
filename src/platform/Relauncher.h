#pragma once
#include <QString>

namespace dorvali {

// Starts the program again one second from now, from a detached shell, so
// that this process can quit first. The program path travels as an argument
// of a fixed script and is never part of the script's text. Returns whether
// the shell started; quit only then.
bool relaunchViaShell(const QString &programPath, const QString &shell = QStringLiteral("/bin/sh"));

// The fixed script the shell runs ("$0" is the program path).
QString relaunchScript();

} // namespace dorvali
