/*
 * Holds a reduce-motion flag for tests. setReduce() calls onChange after storing the flag, even if
 * unchanged, but only while watching.
 */
#pragma once
#include "platform/ReduceMotionSource.h"

namespace dorvali {

class FakeReduceMotionSource final : public ReduceMotionSource {
public:
    bool reduceMotion() override { return reduce; }
    void startWatching() override { watching = true; }
    void setReduce(bool r)
    {
        reduce = r;
        if (watching && onChange)
            onChange();
    }

    bool reduce = false;
    bool watching = false;
};

} // namespace dorvali
