#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorvali::test {

static void restoreEnv(const char *name, const QByteArray &old)
{
    if (old.isNull())
        qunsetenv(name);
    else
        qputenv(name, old);
}

TempXdg::TempXdg()
    : oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldRuntime_(qgetenv("XDG_RUNTIME_DIR"))
{
    if (!qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        oldConfig_ = QByteArray();
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        oldRuntime_ = QByteArray();
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
}

TempXdg::~TempXdg()
{
    restoreEnv("XDG_CONFIG_HOME", oldConfig_);
    restoreEnv("XDG_RUNTIME_DIR", oldRuntime_);
}

// In a forked child before exec: the server goes with the test process even
// when the test crashes or is killed, so no daemon outlives its test.
static void dieWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
}

static void stopChild(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        QThread::msleep(20);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

XvfbServer::XvfbServer(const QString &screen)
    : oldDisplay_(qEnvironmentVariableIsSet("DISPLAY") ? qgetenv("DISPLAY") : QByteArray())
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return;
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const QByteArray fdText = QByteArray::number(fds[1]);
    const QByteArray exe = xvfb.toUtf8();
    const QByteArray scr = screen.toUtf8();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        dieWithParent(parent);
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(exe.constData(), "Xvfb", "-displayfd", fdText.constData(), "-screen", "0",
              scr.constData(), "-nolisten", "tcp", "+extension", "XInputExtension",
              "+extension", "XTEST", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number.append(c);
    }
    close(fds[0]);
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok) {
        stopChild(pid_);
        return;
    }
    display_ = n;
    qputenv("DISPLAY", display().toUtf8());
}

WindowManager::WindowManager()
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const QByteArray exe = openbox.toUtf8();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        dieWithParent(parent);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(exe.constData(), "openbox", "--sm-disable", static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid_ < 0)
        return;
    // It manages the screen once it names itself on the root window.
    for (int i = 0; i < 200 && !ready_; ++i) {
        QByteArray out;
        runProgram(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                   5000, &out);
        ready_ = out.contains("window id");
        if (!ready_) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            QThread::msleep(25);
        }
    }
}

WindowManager::~WindowManager()
{
    stopChild(pid_);
}

void XvfbServer::crash()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

XvfbServer::~XvfbServer()
{
    stopChild(pid_);
    restoreEnv("DISPLAY", oldDisplay_);
}

PrivatePulse::PrivatePulse()
    : oldServer_(qEnvironmentVariableIsSet("PULSE_SERVER") ? qgetenv("PULSE_SERVER") : QByteArray())
{
    const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (pulse.isEmpty() || runtime.isEmpty())
        return;
    const QString socket = runtime + QStringLiteral("/dorvali-test-pulse");
    server_ = QStringLiteral("unix:") + socket;
    const QByteArray exe = pulse.toUtf8();
    const QByteArray native =
        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket).toUtf8();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        dieWithParent(parent);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(exe.constData(), "pulseaudio", "--daemonize=no", "--system=false",
              "--exit-idle-time=-1", "-n", "--disallow-exit", "--use-pid-file=no",
              "--load=module-null-sink sink_name=nullsink rate=48000",
              (QByteArray("--load=") + native).constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid_ < 0)
        return;
    qputenv("PULSE_SERVER", server_.toUtf8());
    for (int i = 0; i < 100; ++i) {
        if (QFile::exists(socket) && runProgram(QStringLiteral("pactl"), {QStringLiteral("info")}, 3000) == 0) {
            ready_ = true;
            return;
        }
        QThread::msleep(50);
    }
}

PrivatePulse::~PrivatePulse()
{
    stopChild(pid_);
    restoreEnv("PULSE_SERVER", oldServer_);
}

int runProgram(const QString &program, const QStringList &args, int timeoutMs, QByteArray *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(timeoutMs))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace dorvali::test
