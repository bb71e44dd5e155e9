#pragma once
#include "platform/AppServices.h"
#include "core/model/AppModel.h"
#include "core/sound/SoundEngine.h"
#include "FakeAppServices.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace dorvali::test {

// Fake services for the model the shell's views are given: enough to count
// and play keys; no system events.
struct FakeShellServices : FakeAppServices {
    AppServices services() { return keyServices(); }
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
