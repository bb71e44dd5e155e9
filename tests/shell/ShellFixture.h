#pragma once
#include "core/AppServices.h"
#include "core/model/AppModel.h"
#include "core/sound/SoundEngine.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeInputPermission.h"
#include "platform/fake/FakeKeyEventSource.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "platform/fake/MemoryPreferencesStore.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace dorvali::test {

// Fake services for the model the shell's views are given.
struct FakeShellServices {
    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(14, 0), QTimeZone("UTC"))};
    FakeLogSink log;
    FakeRandom random;
    MemoryPreferencesStore store;
    FakeAudioDevice audio;
    FakeKeyEventSource keys;
    FakeInputPermission permission;

    AppServices services()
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
};

// Total buffers scheduled on the engine's voices so far.
inline int scheduledSounds(const AppModel &model)
{
    const SoundEngine *engine = model.sound();
    if (!engine)
        return 0;
    int n = 0;
    for (int i = 0; i < engine->voiceCount(); ++i)
        n += engine->voice(i).scheduled;
    return n;
}

class ShellModelTest : public ::testing::Test {
protected:
    FakeShellServices fakes;
    std::unique_ptr<AppModel> model;
    AppModel &make()
    {
        model = std::make_unique<AppModel>(fakes.services());
        return *model;
    }
};

} // namespace dorvali::test
