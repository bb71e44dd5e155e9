#pragma once
#include "FakeAppServices.h"
#include "core/model/AppModel.h"

#include <gtest/gtest.h>
#include <memory>

namespace dorvali::test {

// A model over fake services, for the settings pages.
class SettingsTest : public ::testing::Test {
protected:
    FakeAppServices fakes;
    std::unique_ptr<AppModel> model;
    AppModel &make()
    {
        model = std::make_unique<AppModel>(fakes.allServices());
        fakes.store.clearLog();
        return *model;
    }
};

} // namespace dorvali::test
