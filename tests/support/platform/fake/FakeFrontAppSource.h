/*
 * Reports the front application and full-screen state that a test sets. Changes are stored first,
 * then passed to their handlers while watching.
 */
#pragma once
#include "platform/FrontAppSource.h"

namespace dorvali {

class FakeFrontAppSource final : public FrontAppSource {
public:
    std::optional<FrontApp> frontmost() override { return app; }
    bool isFullScreen() override { return fullScreen; }
    bool startWatching() override
    {
        // A refused watch leaves watching false, so later changes update the fields without
        // calling a handler.
        watching = canWatch;
        return canWatch;
    }
    void activate(const std::optional<FrontApp> &a)
    {
        app = a;
        if (watching && onActivated)
            onActivated(a);
    }
    void setFullScreen(bool f)
    {
        fullScreen = f;
        if (watching && onFullScreenChanged)
            onFullScreenChanged(f);
    }

    std::optional<FrontApp> app;
    bool fullScreen = false;
    bool canWatch = true;
    bool watching = false;
};

} // namespace dorvali
