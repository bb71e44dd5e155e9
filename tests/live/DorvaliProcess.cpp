#include "DorvaliProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace dorvali::test {

DorvaliProcess::DorvaliProcess(const QString &program, const QMap<QString, QString> &env,
                               const QStringList &args)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    QList<QByteArray> envStore;
    QMap<QString, QString> merged;
    for (char **e = environ; *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            merged.insert(entry.left(eq), entry.mid(eq + 1));
    }
    for (auto it = env.begin(); it != env.end(); ++it) {
        if (it.value().isNull())
            merged.remove(it.key()); // a null value removes the variable
        else
            merged.insert(it.key(), it.value());
    }
    for (auto it = merged.begin(); it != merged.end(); ++it)
        envStore.append((it.key() + QLatin1Char('=') + it.value()).toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &b : envStore)
        envp.push_back(b.data());
    envp.push_back(nullptr);
    const QByteArray exe = program.toLocal8Bit();
    QList<QByteArray> argStore{program.section(QLatin1Char('/'), -1).toLocal8Bit()};
    for (const QString &a : args)
        argStore.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(fds[1], 2);
        execve(exe.constData(), argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    errFd_ = fds[0];
    if (pid_ < 0) {
        close(errFd_);
        errFd_ = -1;
    }
}

DorvaliProcess::~DorvaliProcess()
{
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (errFd_ >= 0)
        close(errFd_);
}

void DorvaliProcess::pump(int timeoutMs)
{
    if (errFd_ < 0)
        return;
    pollfd p{errFd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) > 0) {
        char buf[4096];
        const ssize_t n = read(errFd_, buf, sizeof buf);
        if (n > 0)
            err_.append(buf, n);
        else {
            close(errFd_);
            errFd_ = -1;
        }
    }
}

bool DorvaliProcess::waitForOutput(const QString &text, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray needle = text.toUtf8();
    while (!err_.contains(needle)) {
        if (timer.elapsed() > timeoutMs)
            return false;
        if (errFd_ < 0) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_)
                return err_.contains(needle);
            usleep(20000);
            continue;
        }
        pump(50);
    }
    return true;
}

QString DorvaliProcess::output()
{
    while (errFd_ >= 0) {
        pollfd p{errFd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            break;
        pump(0);
    }
    return QString::fromUtf8(err_);
}

int DorvaliProcess::waitForExit(int timeoutMs)
{
    if (pid_ <= 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        pump(20);
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            status_ = st;
            output();
            return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        }
    }
    return -1;
}

int DorvaliProcess::terminate(int sig, int timeoutMs)
{
    if (pid_ <= 0)
        return -1;
    kill(pid_, sig);
    return waitForExit(timeoutMs);
}

QMap<QString, QString> liveEnvironment()
{
    QMap<QString, QString> env;
    for (const char *name : {"DISPLAY", "PULSE_SERVER", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
    env.insert(QStringLiteral("SDL_NO_SIGNAL_HANDLERS"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString()); // removed: an X11 session
    return env;
}

static QJsonValue findKey(const QJsonValue &v, const QString &key)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        if (o.contains(key)) {
            QJsonValue found = o.value(key);
            // Typed stores wrap values, e.g. {"type": "int", "value": 12}.
            if (found.isObject() && found.toObject().contains(QStringLiteral("value")))
                found = found.toObject().value(QStringLiteral("value"));
            return found;
        }
        for (const QJsonValue &child : o) {
            const QJsonValue r = findKey(child, key);
            if (!r.isUndefined())
                return r;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue storedValue(const QString &configHome, const QString &key)
{
    QDir dir(configHome + QStringLiteral("/dorvali"));
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        const QJsonValue v = findKey(doc.object(), key);
        if (!v.isUndefined())
            return v;
    }
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace dorvali::test
