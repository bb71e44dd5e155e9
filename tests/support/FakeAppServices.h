#pragma once
#include "platform/AppServices.h"
#include "platform/fake/FakeAppearanceSource.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontAppSource.h"
#include "platform/fake/FakeInputPermission.h"
#include "platform/fake/FakeKeyEventSource.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakePointerSource.h"
#include "platform/fake/FakePowerSource.h"
#include "platform/fake/FakeRandom.h"
#include "platform/fake/FakeSleepSource.h"
#include "platform/fake/MemoryPreferencesStore.h"

#include <QLocale>

namespace dorvali::test {

// Every service the model takes, as fakes a test drives: a clock standing at
// 14:00 UTC on Tuesday 10 March 2026 until moved, an in-memory store, a pulled
// audio device, English number formatting and fake sources.
struct FakeAppServices {
    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(14, 0), QTimeZone("UTC"))};
    FakeLogSink log;
    FakeRandom random;
    MemoryPreferencesStore store;
    FakeAudioDevice audio;
    FakeKeyEventSource keys;
    FakeInputPermission permission;
    FakePowerSource power;
    FakeSleepSource sleep;
    FakePointerSource pointer;
    FakeFrontAppSource front;
    FakeAppearanceSource appearance;
    bool micInUse = false;

    // What the model needs to count and play keys.
    AppServices keyServices()
    {
        AppServices s;
        s.clock = &clock;
        s.log = &log;
        s.random = &random;
        s.preferences = &store;
        s.audio = &audio;
        s.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        s.keys = &keys;
        s.permission = &permission;
        return s;
    }

    // Everything, system events, pointer, frontmost application and probes too.
    AppServices allServices()
    {
        AppServices s = keyServices();
        s.isDarkMode = [this] { return appearance.isDarkMode(); };
        s.isMicrophoneInUse = [this] { return micInUse; };
        s.power = &power;
        s.sleep = &sleep;
        s.pointer = &pointer;
        s.frontApps = &front;
        s.appearance = &appearance;
        return s;
    }
};

} // namespace dorvali::test
