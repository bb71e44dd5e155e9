#pragma once
#include "platform/BuddyWindowSystem.h"

#include <QList>
#include <functional>

namespace dorvali {

// Records what the buddy window asked for; tests set the answers.
class FakeBuddyWindowSystem final : public BuddyWindowSystem {
public:
    void prepareWindow(unsigned long window) override { prepared.append(window); }
    bool compositing() override { return compositor; }
    void setInputRegion(unsigned long, const QRect &region) override { inputRegions.append(region); }
    std::unique_ptr<FramePresenter> framePresenter(unsigned long window) override
    {
        return presenters ? presenters(window) : nullptr;
    }
    // A compositing manager starting or stopping, as the window system tells it.
    void setCompositor(bool on)
    {
        compositor = on;
        if (onCompositingChanged)
            onCompositingChanged(on);
    }
    bool compositor = true;
    QList<unsigned long> prepared;
    QList<QRect> inputRegions;
    // Makes the window's frame presenter; unset: frames through the toolkit.
    std::function<std::unique_ptr<FramePresenter>(unsigned long)> presenters;
};

} // namespace dorvali
