#pragma once
#include <QString>
#include <QStringList>

namespace dorvali {

// What the arguments the program was started with ask for. Read before any
// window system is touched, so --help and --version work without a display.
struct CommandLine {
    enum class Action { run, help, version, error };
    Action action = Action::run;
    // Printed before leaving: to standard output for help and version, to
    // standard error for a mistake.
    QString text;
    // 0 for help and version, 2 for an argument the program does not take.
    int exitCode = 0;
};

// `args` without the program's own name. Qt's own options (-platform,
// -display, -session and the rest) are left for QApplication.
CommandLine parseCommandLine(const QStringList &args);

} // namespace dorvali
