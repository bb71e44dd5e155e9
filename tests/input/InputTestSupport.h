#pragma once
#include "WaitFor.h"
#include "core/KeyMonitor.h"
#include "platform/fake/FakeInputPermission.h"
#include "platform/fake/FakeKeyEventSource.h"
#include "platform/fake/FakeLogSink.h"
#include <QCoreApplication>
#include <QThread>
#include <functional>
#include <vector>

namespace dorvali::test {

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
