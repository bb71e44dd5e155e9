#pragma once
#include "FakeAppServices.h"
#include "core/model/AppModel.h"
#include "platform/fake/FakeBuddyWindowSystem.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace dorvali::test {

// A model on fake services for the buddy window's tests. The view draws its
// random numbers from its own source, so tests can queue them without the
// model taking any.
class BuddyFixture : public ::testing::Test {
protected:
    void SetUp() override { model = std::make_unique<AppModel>(fakes.allServices()); }

    // Runs the queued work of this event-loop turn (the view's coalesced update).
    static void settle() { QCoreApplication::processEvents(); }

    FakeAppServices fakes;
    FakeRandom viewRandom;
    FakeBuddyWindowSystem system;
    std::unique_ptr<AppModel> model;
};

} // namespace dorvali::test
