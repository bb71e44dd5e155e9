#pragma once
#include "platform/BuddyWindowSystem.h"

#include <QList>

namespace dorvali {

// Records what the buddy window asked for; tests set the answers.
class FakeBuddyWindowSystem final : public BuddyWindowSystem {
public:
    void prepareWindow(unsigned long window) override { prepared.append(window); }
    bool compositing() override { return compositor; }
    void setInputRegion(unsigned long, const QRect &region) override { inputRegions.append(region); }
    bool compositor = true;
    QList<unsigned long> prepared;
    QList<QRect> inputRegions;
};

} // namespace dorvali
