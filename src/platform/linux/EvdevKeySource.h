#pragma once
#include "platform/InputPermission.h"
#include "platform/KeyEventSource.h"
#include "platform/linux/EvdevKeyReader.h"
#include <QFileSystemWatcher>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace dorvali {

// Opens one input device node for reading. Returns a descriptor when the node
// is a keyboard that can be read (and sets *capsLockOn from its LED), else -1.
using KeyboardOpener = std::function<int(const QString &path, bool *capsLockOn)>;

// The real opener: read-only, non-blocking, never grabbed; a keyboard has
// letter keys and Space.
int openEvdevKeyboard(const QString &path, bool *capsLockOn);

// Key capture from every keyboard event device in a folder (/dev/input),
// for sessions where the X server cannot be asked (Wayland, console).
// Keyboards that appear later are picked up, vanished ones dropped.
class EvdevKeySource final : public KeyEventSource {
public:
    explicit EvdevKeySource(QString folder = QStringLiteral("/dev/input"),
                            KeyboardOpener opener = openEvdevKeyboard);
    ~EvdevKeySource() override;

    // True when at least one keyboard could be opened.
    bool start() override;
    void stop() override;
    bool isRunning() const override { return running_; }
    void drain() override { reader_.drain(); }

    int keyboardCount() const { return reader_.deviceCount(); }

    const QString &folder() const { return folder_; }

private:
    void rescan();

    QString folder_;
    KeyboardOpener opener_;
    EvdevKeyReader reader_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    QMap<QString, int> open_; // node path -> reader id
    bool running_ = false;
};

// The evdev permission: granted when a keyboard device can be read. Asking for
// it shows a help page on the `input` group.
class EvdevPermission final : public InputPermission {
public:
    // `source` may be null; while it runs with open keyboards, access is known.
    explicit EvdevPermission(const EvdevKeySource *source, QString folder = QStringLiteral("/dev/input"),
                             KeyboardOpener opener = openEvdevKeyboard);

    bool preflight() override;
    bool probe() override;
    void request() override {}
    void openSettings() override;

    // How the help page is shown; the default opens a local file in the browser.
    std::function<bool(const QString &htmlPath)> showHelpPage;

    // The help text (plain text), for windows that show it themselves.
    static QString helpText();
    // Writes the help page (HTML) to `path`; false on failure.
    static bool writeHelpPage(const QString &path);

private:
    bool check();

    const EvdevKeySource *source_;
    QString folder_;
    KeyboardOpener opener_;
    // Keyboards found readable before: checked again without opening them
    // (opening a device can wake it up).
    QStringList known_;
};

} // namespace dorvali
