#pragma once
#include "platform/KeyEventSource.h"

namespace dorvali {

// A key source driven by the test: send() delivers an event while running.
class FakeKeyEventSource final : public KeyEventSource {
public:
    bool start() override
    {
        ++starts;
        if (failStart)
            return false;
        running_ = true;
        return true;
    }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }

    void send(const KeyEvent &e)
    {
        if (running_ && onEvent)
            onEvent(e);
    }

    bool failStart = false;
    int starts = 0;

private:
    bool running_ = false;
};

} // namespace dorvali
