#include "mascot/anim/BlinkLoop.h"

#include "platform/Random.h"

#include <cmath>

namespace dorvali {

BlinkLoop::BlinkLoop(Random &random, QObject *parent) : QObject(parent), random_(random)
{
    wait_.setSingleShot(true);
    reopen_.setSingleShot(true);
    reopen_.setInterval(kClosedMs);
    connect(&wait_, &QTimer::timeout, this, &BlinkLoop::blinkNow);
    connect(&reopen_, &QTimer::timeout, this, [this] {
        if (onEyes)
            onEyes(false);
        update();
    });
}

void BlinkLoop::update()
{
    if (!wanted || !wanted()) {
        wait_.stop();
        return;
    }
    if (!wait_.isActive() && !reopen_.isActive())
        wait_.start(int(std::lround(random_.uniform(2.0, 5.5) * 1000)));
}

void BlinkLoop::blinkNow()
{
    if (!wanted || !wanted())
        return;
    wait_.stop();
    if (onEyes)
        onEyes(true);
    reopen_.start();
}

} // namespace dorvali
