#include "platform/linux/PortalReduceMotionSource.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

using namespace dorvali;

// Without a portal (no session bus, or nobody answering) motion is not reduced.
TEST(ReduceMotion, UnknownMeansAnimationsOn)
{
    PortalReduceMotionSource nobody(QDBusConnection::sessionBus(),
                                    QStringLiteral("org.freedesktop.portal.NobodyHere"), 200);
    EXPECT_FALSE(nobody.reduceMotion());
    nobody.startWatching();
    EXPECT_FALSE(nobody.reduceMotion());
}
