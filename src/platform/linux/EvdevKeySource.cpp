#include "platform/linux/EvdevKeySource.h"
#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <unistd.h>

namespace dorvali {

namespace {

QStringList eventNodes(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("event*")}, QDir::System | QDir::Files | QDir::Readable,
                                  QDir::Name);
}

} // namespace

int openEvdevKeyboard(const QString &path, bool *capsLockOn)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    libevdev *dev = nullptr;
    if (libevdev_new_from_fd(fd, &dev) < 0) {
        ::close(fd);
        return -1;
    }
    const bool keyboard = libevdev_has_event_type(dev, EV_KEY) && libevdev_has_event_code(dev, EV_KEY, KEY_A)
        && libevdev_has_event_code(dev, EV_KEY, KEY_Z) && libevdev_has_event_code(dev, EV_KEY, KEY_SPACE);
    if (keyboard && capsLockOn && libevdev_has_event_code(dev, EV_LED, LED_CAPSL))
        *capsLockOn = libevdev_get_event_value(dev, EV_LED, LED_CAPSL) != 0;
    libevdev_free(dev); // leaves the descriptor open
    if (!keyboard) {
        ::close(fd);
        return -1;
    }
    return fd;
}

EvdevKeySource::EvdevKeySource(QString folder, KeyboardOpener opener)
    : folder_(std::move(folder)), opener_(std::move(opener))
{
    reader_.onEvent = [this](const KeyEvent &e) {
        if (running_ && onEvent)
            onEvent(e);
    };
    reader_.onDeviceGone = [this](int id) {
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if (it.value() == id) {
                open_.erase(it);
                break;
            }
        }
        // The node itself goes (or comes back) with a change of the folder,
        // which rescans it.
    };
}

EvdevKeySource::~EvdevKeySource()
{
    stop();
}

bool EvdevKeySource::start()
{
    if (running_)
        return true;
    running_ = true;
    rescan();
    if (reader_.deviceCount() == 0) {
        running_ = false;
        return false;
    }
    watcher_ = std::make_unique<QFileSystemWatcher>(QStringList{folder_});
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, watcher_.get(), [this] {
        rescan();
        // Access to a new node is often granted a moment after it appears.
        QTimer::singleShot(1000, watcher_.get(), [this] { rescan(); });
    });
    return true;
}

void EvdevKeySource::stop()
{
    running_ = false;
    watcher_.reset();
    reader_.removeAll();
    open_.clear();
}

void EvdevKeySource::rescan()
{
    if (!running_)
        return;
    const QStringList names = eventNodes(folder_);
    QSet<QString> present;
    for (const QString &name : names)
        present.insert(QDir(folder_).filePath(name));
    for (auto it = open_.begin(); it != open_.end();) {
        if (!present.contains(it.key())) {
            reader_.removeDevice(it.value());
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString &path : present) {
        if (open_.contains(path))
            continue;
        bool caps = false;
        const int fd = opener_(path, &caps);
        if (fd < 0)
            continue;
        if (caps)
            reader_.tracker().setCapsLock(true);
        open_.insert(path, reader_.addDevice(fd));
    }
}

EvdevPermission::EvdevPermission(const EvdevKeySource *source, QString folder, KeyboardOpener opener)
    : source_(source), folder_(std::move(folder)), opener_(std::move(opener))
{
    showHelpPage = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

bool EvdevPermission::check()
{
    if (source_ && source_->isRunning() && source_->keyboardCount() > 0)
        return true;
    for (const QString &path : std::as_const(known_)) {
        if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
            return true;
    }
    // Only nodes we may read are opened (the folder listing checks that).
    known_.clear();
    for (const QString &name : eventNodes(folder_)) {
        const QString path = QDir(folder_).filePath(name);
        const int fd = opener_(path, nullptr);
        if (fd >= 0) {
            ::close(fd);
            known_.append(path);
        }
    }
    return !known_.isEmpty();
}

bool EvdevPermission::preflight()
{
    return check();
}

bool EvdevPermission::probe()
{
    return check();
}

QString EvdevPermission::helpText()
{
    return QStringLiteral(
        "Dorvali needs to read your keyboard to play a sound for every key.\n\n"
        "In this session it reads the keyboard devices in /dev/input, which only members of "
        "the \"input\" group may read. Dorvali only listens: it never reads which characters "
        "you type and never blocks a key.\n\n"
        "To allow it, add yourself to the group in a terminal:\n\n"
        "    sudo usermod -aG input $USER\n\n"
        "or give the logged-in user access with a udev rule using the \"uaccess\" tag.\n\n"
        "Then log out and log in again: group membership takes effect at a new login.");
}

bool EvdevPermission::writeHelpPage(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString body = helpText().toHtmlEscaped();
    body.replace(QStringLiteral("\n\n"), QStringLiteral("</p>\n<p>"));
    const QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                        "<title>Dorvali: keyboard access</title></head>\n"
                                        "<body style=\"font-family:sans-serif;max-width:40em;margin:2em auto\">"
                                        "<h1>Keyboard access</h1>\n<p>%1</p></body></html>\n")
                             .arg(body);
    file.write(html.toUtf8());
    return file.commit();
}

void EvdevPermission::openSettings()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QString path = QDir(dir).filePath(QStringLiteral("dorvali-keyboard-access.html"));
    if (writeHelpPage(path) && showHelpPage)
        showHelpPage(path);
}

} // namespace dorvali
