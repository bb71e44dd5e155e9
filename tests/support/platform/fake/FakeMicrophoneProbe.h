/*
 * Answers from a flag the test sets and counts how often it was asked.
 */
#pragma once
#include "platform/MicrophoneProbe.h"

namespace dorvali {

class FakeMicrophoneProbe final : public MicrophoneProbe {
public:
    bool isMicrophoneInUse() override
    {
        ++probes;
        return inUse;
    }
    bool inUse = false;
    int probes = 0;
};

} // namespace dorvali
