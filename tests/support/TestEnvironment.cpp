/*
 * Gives a test its own environment variables, folders, display and sound servers, and takes them
 * away again. A server fixture's constructor looks up the program, forks it through startServer
 * and waits until it answers; on a failure it returns early and ok() stays false, while the
 * destructor still stops what was started. runProgram runs the short-lived tools that ask a server
 * whether it is ready. The environment is shared by the whole process and copied into children at
 * their start, so fixtures must be made in order of need (TempXdg before a sound server that reads
 * XDG_RUNTIME_DIR) and destroyed in reverse.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace dorvali::test {

// A null array stands for a variable that was not set, an empty one for a variable set to nothing;
// the two are restored differently.
static void restoreEnv(const char *name, const QByteArray &old)
{
    if (old.isNull())
        qunsetenv(name);
    else
        qputenv(name, old);
}

// The members are initialised before the body runs, so they hold the value from before the change.
// Only the pointer to the name is kept: the string must outlive the object, as a literal does.
ScopedEnv::ScopedEnv(const char *name, const QByteArray &value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

TempXdg::TempXdg()
    : oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldRuntime_(qgetenv("XDG_RUNTIME_DIR"))
{
    // Makes sure an unset variable is held as null, which is what restoreEnv takes as the sign to
    // remove it.
    if (!qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        oldConfig_ = QByteArray();
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        oldRuntime_ = QByteArray();
    // The XDG base directory specification asks for a runtime folder that its owner alone can
    // enter (mode 0700).
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
}

TempXdg::~TempXdg()
{
    // This body runs before the QTemporaryDir members are destroyed, so the variables stop naming
    // the folders before these are deleted.
    restoreEnv("XDG_CONFIG_HOME", oldConfig_);
    restoreEnv("XDG_RUNTIME_DIR", oldRuntime_);
}

// Starts `program` with `args` (the first is the name it runs under) and
// no input or output, killed with the test process however that ends, so no
// server outlives its test. `closeInChild` is an end of a pipe the server
// must not hold. -1 when it cannot be started.
static pid_t startServer(const QByteArray &program, const std::vector<QByteArray> &args, int closeInChild = -1)
{
    // The array points into args and is built before the fork: the child of a process with several
    // threads should not allocate memory, since another thread may have held the allocator's lock.
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The kernel sends this signal when the thread that forked ends, not just the process, so
        // a fixture belongs on a thread that outlives it. The setting survives execv.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, the signal would not come any more; a changed
        // parent id shows that, and the child leaves.
        if (getppid() != parent)
            _exit(1);
        if (closeInChild >= 0)
            close(closeInChild);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execv(program.constData(), argv.data());
        // Reached when execv fails. The caller has a valid pid by then, so it learns of this by
        // the child's early end and not by -1. _exit leaves out the exit handlers copied from the
        // test process.
        _exit(127);
    }
    return pid;
}

// Asks with SIGTERM, looks for the end 50 times at 20 ms (about 1 s), then kills and reaps. The
// pid is set to -1 afterwards, so a second call does nothing.
static void stopChild(pid_t &pid)
{
    // This guard matters: kill with -1 would signal every process the user may signal, and with 0
    // the whole process group.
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
    // Plain pipe, without close-on-exec, because the server must inherit the write end: its number
    // is passed to -displayfd.
    if (pipe(fds) != 0)
        return;
    const QByteArray fdText = QByteArray::number(fds[1]);
    const QByteArray exe = xvfb.toUtf8();
    const QByteArray scr = screen.toUtf8();
    pid_ = startServer(exe, {"Xvfb", "-displayfd", fdText, "-screen", "0", scr, "-nolisten", "tcp",
                             "+extension", "XInputExtension", "+extension", "XTEST"},
                       fds[0]);
    // With our copy of the write end closed, the server's end closes the pipe, and the read below
    // sees that instead of waiting for the timeout.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    // Xvfb writes the number it chose and a newline, so "99\n" gives 99. The 10 s limit applies to
    // each wait for a byte.
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number.append(c);
    }
    close(fds[0]);
    bool ok = false;
    const int n = number.toInt(&ok);
    // A timeout, or a server that ended without writing, leaves no number to parse. display_ stays
    // -1 and DISPLAY is left as it was.
    if (!ok) {
        stopChild(pid_);
        return;
    }
    display_ = n;
    qputenv("DISPLAY", display().toUtf8());
}

Helper::Helper(const QString &program, const QStringList &args)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return;
    std::vector<QByteArray> argv{program.toLocal8Bit()};
    for (const QString &a : args)
        argv.push_back(a.toLocal8Bit());
    pid_ = startServer(path.toLocal8Bit(), argv);
    QThread::msleep(300);
    // A failed execv shows up here too, as a child that has already ended. waitpid reaps it, and
    // -1 keeps the destructor from signalling a pid that may be in use again.
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_)
        pid_ = -1; // ended at once: no display
}

// Like stopChild, but with up to 100 looks at 20 ms, about 2 s, before the kill.
Helper::~Helper()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_)
            return;
        QThread::msleep(20);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

WindowManager::WindowManager()
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const QByteArray exe = openbox.toUtf8();
    pid_ = startServer(exe, {"openbox", "--sm-disable"});
    if (pid_ < 0)
        return;
    // It manages the screen once it names itself on the root window.
    for (int i = 0; i < 200 && !ready_; ++i) {
        QByteArray out;
        runProgram(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                   5000, &out);
        // The property's value is printed with the words "window id" once it is set. If xprop
        // cannot be run, the output stays empty and the loop runs out with ok() false.
        ready_ = out.contains("window id");
        if (!ready_) {
            // Ends the wait early when openbox has gone, and forgets the reaped pid so that the
            // destructor does not signal it.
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

// display_ and DISPLAY are left alone, so ok() stays true and clients still aim at the dead
// display. With pid_ at -1 the destructor has just the variable to restore.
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
    // auth-anonymous lets clients in without a cookie. The server is started with -n, which skips
    // its default script, so this module and the null sink are loaded explicitly.
    const QByteArray native =
        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket).toUtf8();
    pid_ = startServer(exe, {"pulseaudio", "--daemonize=no", "--system=false", "--exit-idle-time=-1", "-n",
                             "--disallow-exit", "--use-pid-file=no",
                             "--load=module-null-sink sink_name=nullsink rate=48000", "--load=" + native});
    if (pid_ < 0)
        return;
    // Set before the wait, because pactl finds the server through this variable.
    qputenv("PULSE_SERVER", server_.toUtf8());
    for (int i = 0; i < 100; ++i) {
        // The socket file may exist before the server answers, so pactl has the last word. Testing
        // for the file first spares starting pactl in vain.
        if (QFile::exists(socket) && runProgram(QStringLiteral("pactl"), {QStringLiteral("info")}, 3000) == 0) {
            ready_ = true;
            return;
        }
        QThread::msleep(50);
    }
}

PrivatePulse::~PrivatePulse()
{
    thaw(); // a stopped server would not hear the request to end
    stopChild(pid_);
    restoreEnv("PULSE_SERVER", oldServer_);
}

void PrivatePulse::freeze()
{
    if (pid_ > 0)
        kill(pid_, SIGSTOP);
}

void PrivatePulse::thaw()
{
    // SIGCONT does nothing to a process that is running, so thaw may be called without a freeze
    // before it, as the destructor does.
    if (pid_ > 0)
        kill(pid_, SIGCONT);
}

PrivatePipeWire::PrivatePipeWire()
    : oldServer_(qEnvironmentVariableIsSet("PULSE_SERVER") ? qgetenv("PULSE_SERVER") : QByteArray()),
      oldBus_(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ? qgetenv("DBUS_SESSION_BUS_ADDRESS")
                                                                    : QByteArray())
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString bus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString pipewire = QStandardPaths::findExecutable(QStringLiteral("pipewire"));
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("wireplumber"));
    const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pipewire-pulse"));
    // Checked before the first start, so a missing program leaves no half-built set of servers and
    // the environment unchanged.
    if (runtime.isEmpty() || bus.isEmpty() || pipewire.isEmpty() || manager.isEmpty() || pulse.isEmpty())
        return;
    const QString busSocket = runtime + QStringLiteral("/dorvali-test-bus");
    const QByteArray busAddress = "unix:path=" + QFile::encodeName(busSocket);
    // The bus comes first, since the others are to find it in their environment; up to 100 looks
    // at 20 ms wait for its socket.
    bus_ = startServer(bus.toUtf8(), {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      "--address=" + busAddress});
    for (int i = 0; i < 100 && !QFile::exists(busSocket); ++i)
        QThread::msleep(20);
    if (bus_ < 0 || !QFile::exists(busSocket))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress);
    // The children take the environment as it stands: the runtime folder
    // (where PipeWire and its pulse server put their sockets) and the bus.
    pipewire_ = startServer(pipewire.toUtf8(), {"pipewire"});
    // Gives PipeWire about 2 s to make its socket before its clients start. Running out is not an
    // error here: the pactl loop below decides whether the whole set works.
    for (int i = 0; i < 100 && !QFile::exists(runtime + QStringLiteral("/pipewire-0")); ++i)
        QThread::msleep(20);
    sessionManager_ = startServer(manager.toUtf8(), {"wireplumber"});
    pulse_ = startServer(pulse.toUtf8(), {"pipewire-pulse"});
    const QString socket = runtime + QStringLiteral("/pulse/native");
    server_ = QStringLiteral("unix:") + socket;
    qputenv("PULSE_SERVER", server_.toUtf8());
    bool answers = false;
    for (int i = 0; i < 100 && !answers; ++i) {
        answers = QFile::exists(socket) && runProgram(QStringLiteral("pactl"), {QStringLiteral("info")}, 3000) == 0;
        if (!answers)
            QThread::msleep(50);
    }
    // From here on an early return leaves the servers running and the variables set; the
    // destructor takes care of both.
    if (!answers)
        return;
    if (runProgram(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                             QStringLiteral("sink_name=nullsink"), QStringLiteral("rate=48000")},
                   5000)
        != 0)
        return;
    // The session manager may make its own dummy sink the default: ours is
    // the default once the server says so.
    for (int i = 0; i < 100 && !ready_; ++i) {
        runProgram(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), QStringLiteral("nullsink")}, 3000);
        QByteArray out;
        // Asking back is the proof, as setting may succeed and be overridden. runProgram merges
        // stderr into the output, so a warning beside the name also means another try.
        ready_ = runProgram(QStringLiteral("pactl"), {QStringLiteral("get-default-sink")}, 3000, &out) == 0
                 && out.trimmed() == "nullsink";
        if (!ready_)
            QThread::msleep(50);
    }
}

PrivatePipeWire::~PrivatePipeWire()
{
    // Stopped in the reverse of the starting order, so clients go before the servers they use.
    // stopChild passes over those that were not started.
    stopChild(pulse_);
    stopChild(sessionManager_);
    stopChild(pipewire_);
    stopChild(bus_);
    restoreEnv("PULSE_SERVER", oldServer_);
    restoreEnv("DBUS_SESSION_BUS_ADDRESS", oldBus_);
}

// Lives on the heap, so the thread can hold a plain pointer to it. stop is set before the thread
// starts and needs no lock.
struct SilentSoundServer::State {
    std::mutex mutex;
    std::vector<int> connections; // guarded by mutex
    int stop = -1;                // eventfd that ends the thread
    std::thread thread;
};

SilentSoundServer::SilentSoundServer()
    : state_(std::make_unique<State>()),
      oldServer_(qEnvironmentVariableIsSet("PULSE_SERVER") ? qgetenv("PULSE_SERVER") : QByteArray())
{
    const QByteArray path = QFile::encodeName(dir_.filePath(QStringLiteral("native")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the closing zero that the zeroed address supplies: with the 108
    // bytes Linux gives sun_path, 107 is the longest.
    if (!dir_.isValid() || size_t(path.size()) >= sizeof address.sun_path)
        return;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return;
    }
    state_->stop = eventfd(0, EFD_CLOEXEC);
    if (state_->stop < 0) {
        close(fd);
        return;
    }
    // Set after the socket and eventfd are ready, because both ok() and the destructor take
    // listener_ as the sign that there is something to use and to undo.
    listener_ = fd;
    server_ = QStringLiteral("unix:") + QFile::decodeName(path);
    qputenv("PULSE_SERVER", server_.toUtf8());
    state_->thread = std::thread([s = state_.get(), fd] {
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {s->stop, POLLIN, 0}};
            // After an interrupted wait revents are still 0, so the loop simply goes round again.
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents)
                return;
            if (fds[0].revents) {
                const int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    std::lock_guard lock(s->mutex);
                    // Kept open on purpose: closing it would tell the client that the server is
                    // gone, where the point is silence.
                    s->connections.push_back(c);
                }
            }
        }
    });
}

SilentSoundServer::~SilentSoundServer()
{
    if (listener_ < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(state_->stop, &one, sizeof one);
    // The descriptors are closed after the join, as the thread polls two of them. With the thread
    // gone, the connections can be read without the lock.
    state_->thread.join();
    for (int c : state_->connections)
        close(c);
    close(state_->stop);
    close(listener_);
    restoreEnv("PULSE_SERVER", oldServer_);
}

int SilentSoundServer::connections() const
{
    std::lock_guard lock(state_->mutex);
    return int(state_->connections.size());
}

// Gives -1 when the program is not found, cannot be spawned, runs out of time or dies by a signal.
// output is written only once the child has been reaped, so a timeout leaves it untouched.
int runProgram(const QString &program, const QStringList &args, int timeoutMs, QByteArray *output)
{
    // Spawned by hand rather than through QProcess: QProcess starts its child
    // with vfork semantics, and the child then runs ThreadSanitizer's hooks on
    // our memory before it execs, which spoils the sanitizer's view of our
    // threads for the rest of the test (it reports races between accesses
    // that are properly ordered).
    const QString exe = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return -1;
    QList<QByteArray> strings{QFile::encodeName(exe)};
    for (const QString &a : args)
        strings.append(a.toLocal8Bit());
    // The pointers are taken after the list is complete, since appending could move the strings.
    std::vector<char *> argv;
    for (QByteArray &a : strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // The child gets the pipe only as its descriptors 1 and 2: dup2 copies do not carry
    // close-on-exec, while both originals close at exec.
    if (pipe2(out, O_CLOEXEC) < 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1); // stdout and stderr merged
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While we held a write end ourselves, the read would not see the end of the output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }

    // Reads what it writes until it exits; a child still running at the
    // timeout is killed.
    const int exited = int(syscall(SYS_pidfd_open, pid, 0));
    QElapsedTimer clock;
    clock.start();
    QByteArray text;
    bool open = true, done = exited < 0; // no pidfd: only the end of its output is awaited
    while (open || !done) {
        // Worked out anew each round, so timeoutMs bounds the whole run: with 3000, a poll begun
        // after 1200 ms waits at most 1800.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        // poll ignores a negative descriptor, which drops a source that is finished; otherwise its
        // lasting readiness would keep the loop spinning.
        pollfd fds[2] = {{open ? out[0] : -1, POLLIN, 0}, {done ? -1 : exited, POLLIN, 0}};
        if (poll(fds, 2, int(left)) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            char buffer[4096];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n > 0)
                text.append(buffer, n);
            else if (n == 0 || errno != EINTR)
                open = false;
        }
        if (fds[1].revents) {
            done = true;
            // Whatever it wrote is in the pipe already; its own children may
            // hold the pipe open.
            fcntl(out[0], F_SETFL, O_NONBLOCK);
            char buffer[4096];
            // Reads until the pipe is empty or closed; being non-blocking, it does not wait for a
            // grandchild that still holds the other end.
            for (ssize_t n; open && (n = read(out[0], buffer, sizeof buffer)) > 0;)
                text.append(buffer, n);
            open = false;
        }
    }
    close(out[0]);
    if (exited >= 0)
        close(exited);
    int status = 0;
    // True after a timeout or a failed poll. The child is killed and reaped, so it does not stay
    // behind as a zombie.
    if (open || !done) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace dorvali::test
