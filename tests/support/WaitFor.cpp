/*
 * Both waits share one short turn of the event loop, repeated until a condition holds or a
 * real-time deadline passes.
 */
#include "WaitFor.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

namespace dorvali::test {

namespace {
void turn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents() alone leaves deferred deletions pending when no event loop is running, so
    // they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(2);
}
} // namespace

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        turn();
    }
    return true;
}

void spin(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        turn();
}

} // namespace dorvali::test
