#pragma once
#include "core/model/AppModel.h"
#include "core/sound/SoundEngine.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakeRandom.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include <QList>
#include <gtest/gtest.h>
#include <memory>

namespace dorvali::test {

// A model on fake services, standing at 10:00 UTC on Tuesday 10 March 2026
// unless a test moves the clock before make().
class ModelFixture : public ::testing::Test {
protected:
    AppServices services()
    {
        AppServices s;
        s.clock = &clock;
        s.log = &log;
        s.random = &random;
        s.preferences = &store;
        s.loginItem = &login;
        s.audio = &audio;
        s.isDarkMode = [this] { ++darkProbes; return dark; };
        s.isMicrophoneInUse = [this] { ++micProbes; return mic; };
        return s;
    }

    // Builds the model (which loads from the store), then starts recording
    // its notifications and the store's writes afresh.
    AppModel &make()
    {
        model = std::make_unique<AppModel>(services());
        store.clearLog();
        changes.clear();
        QObject::connect(model.get(), &AppModel::changed,
                         [this](AppModel::Field f) { changes.append(f); });
        return *model;
    }

    int count(AppModel::Field f) const { return int(changes.count(f)); }

    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone::utc())};
    FakeLogSink log;
    FakeRandom random;
    MemoryPreferencesStore store;
    FakeLoginItem login;
    FakeAudioDevice audio;
    bool dark = false;
    bool mic = false;
    int darkProbes = 0;
    int micProbes = 0;
    std::unique_ptr<AppModel> model;
    QList<AppModel::Field> changes;
};

} // namespace dorvali::test
