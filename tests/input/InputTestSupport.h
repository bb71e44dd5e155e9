#pragma once
#include "core/KeyMonitor.h"
#include "platform/fake/FakeInputPermission.h"
#include "platform/fake/FakeKeyEventSource.h"
#include "platform/fake/FakeLogSink.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <vector>

namespace dorvali::test {

// Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop for a while (to show that nothing more arrives).
inline void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// A key monitor on a fake event source that records every stroke it reports.
struct RecordingKeyMonitor {
    FakeKeyEventSource source;
    FakeInputPermission permission;
    FakeLogSink log;
    KeyMonitor monitor{source, permission, log};
    std::vector<KeyStroke> keys, modifiers;
    std::vector<bool> caps;

    RecordingKeyMonitor()
    {
        monitor.onKey = [this](const KeyStroke &s) { keys.push_back(s); };
        monitor.onModifier = [this](const KeyStroke &s) { modifiers.push_back(s); };
        monitor.onCapsLock = [this](bool on) { caps.push_back(on); };
    }
};

} // namespace dorvali::test
