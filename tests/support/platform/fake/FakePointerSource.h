/*
 * Reports a pointer position that a test moves. onMoved carries no position, so moveTo() stores it
 * before calling, and calls only once started.
 */
#pragma once
#include "platform/PointerSource.h"

namespace dorvali {

class FakePointerSource final : public PointerSource {
public:
    bool start() override
    {
        started = canStart;
        return canStart;
    }
    QPointF position() override { return pos; }
    void moveTo(const QPointF &p)
    {
        pos = p;
        if (started && onMoved)
            onMoved();
    }

    QPointF pos;
    bool canStart = true;
    bool started = false;
};

} // namespace dorvali
