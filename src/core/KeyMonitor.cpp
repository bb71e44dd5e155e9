#include "core/KeyMonitor.h"
#include "platform/InputPermission.h"
#include "platform/KeyEventSource.h"
#include "platform/LogSink.h"
#include <array>
#include <span>

namespace dorvali {

namespace {

// The five keyboard rows, each from left to right as the keys lie on an ANSI keyboard.
constexpr std::array row1{50, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 27, 24, 51};
constexpr std::array row2{48, 12, 13, 14, 15, 17, 16, 32, 34, 31, 35, 33, 30, 42};
constexpr std::array row3{0, 1, 2, 3, 5, 4, 38, 40, 37, 41, 39, 36};
constexpr std::array row4{56, 6, 7, 8, 9, 11, 45, 46, 43, 47, 44, 60};
constexpr std::array row5{63, 59, 58, 55, 54, 61, 62};

constexpr int capsLockCode = 57;

// The flag that says a modifier key is held; 0 for codes that are no modifier.
quint64 pressedFlag(int code)
{
    switch (code) {
    case 54: case 55: return KeyFlags::command;
    case 56: case 60: return KeyFlags::shift;
    case 58: case 61: return KeyFlags::option;
    case 59: case 62: return KeyFlags::control;
    case 63: return KeyFlags::function;
    default: return 0;
    }
}

} // namespace

KeyMonitor::KeyMonitor(KeyEventSource &source, InputPermission &permission, LogSink &log)
    : source_(source), permission_(permission), log_(log)
{
    source_.onEvent = [this](const KeyEvent &e) { handleEvent(e); };
}

KeyMonitor::~KeyMonitor()
{
    stop();
    source_.onEvent = nullptr;
}

void KeyMonitor::start()
{
    if (running_)
        return;
    if (!hasPermission())
        return;
    if (!source_.start()) {
        log_.log(QStringLiteral("Dorvali: could not start key capture"));
        return;
    }
    running_ = true;
    log_.log(QStringLiteral("Dorvali: key monitor started"));
}

void KeyMonitor::stop()
{
    if (!running_ && !source_.isRunning())
        return;
    source_.stop();
    running_ = false;
}

bool KeyMonitor::canCreateTap() const
{
    return permission_.probe();
}

bool KeyMonitor::hasPermission() const
{
    return permission_.preflight() || permission_.probe();
}

float KeyMonitor::pan(int code)
{
    const std::span<const int> rows[] = {row1, row2, row3, row4, row5};
    for (const auto &row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i] == code)
                return float(i) / float(row.size() - 1) * 1.2f - 0.6f;
        }
    }
    return 0.0f;
}

KeyKind KeyMonitor::kindForCode(int code)
{
    switch (code) {
    case 36: case 76: return KeyKind::enter;
    case 49: return KeyKind::space;
    case 51: case 117: return KeyKind::deleteKey;
    default: return KeyKind::key;
    }
}

void KeyMonitor::handleEvent(const KeyEvent &event)
{
    const bool caps = (event.flags & KeyFlags::capsLock) != 0;
    switch (event.type) {
    case KeyEvent::Type::keyDown:
        if (event.autoRepeat || !onKey)
            return;
        onKey(KeyStroke{kindForCode(event.code), pan(event.code), caps, event.code});
        return;
    case KeyEvent::Type::flagsChanged:
        if (event.code < 54 || event.code > 63)
            return;
        if (event.code == capsLockCode) {
            if (onCapsLock)
                onCapsLock(caps);
            return;
        }
        if ((event.flags & pressedFlag(event.code)) == 0)
            return; // a release
        if (onModifier)
            onModifier(KeyStroke{KeyKind::modifier, pan(event.code), caps, event.code});
        return;
    }
}

} // namespace dorvali
