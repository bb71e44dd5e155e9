#pragma once
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace dorvali::test {

// The built `dorvali` program started as a user would, with the environment
// given on top of the test's own. Its standard error is collected, so tests can
// wait for its log lines.
class DorvaliProcess {
public:
    DorvaliProcess(const QString &program, const QMap<QString, QString> &env,
                   const QStringList &args = {});
    ~DorvaliProcess();
    bool ok() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Waits until standard error holds `text` (true) or the time is up / the
    // program ended (false).
    bool waitForOutput(const QString &text, int timeoutMs);
    // Sends `sig` and waits for the exit; returns the exit status, or -1.
    int terminate(int sig, int timeoutMs = 60000);
    // Waits for the program to end by itself; exit status or -1.
    int waitForExit(int timeoutMs);
    QString output();

private:
    void pump(int timeoutMs);
    pid_t pid_ = -1;
    int errFd_ = -1;
    QByteArray err_;
    int status_ = -1;
};

// Environment for a program under test: DISPLAY, PULSE_SERVER and the XDG
// folders of the current test, the real sound driver, no Qt window system.
QMap<QString, QString> liveEnvironment();

// The value stored under `key` in the program's preference files below
// `configHome` (looked up through any type wrapper), or undefined.
QJsonValue storedValue(const QString &configHome, const QString &key);

} // namespace dorvali::test
