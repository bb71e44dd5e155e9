#include "TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace dorvali::test;

// The shared helpers that other tests rely on: each service comes up and goes.
TEST(TestEnvironment, XvfbStartsOnAFreeDisplayAndStops)
{
    QByteArray before = qgetenv("DISPLAY");
    {
        XvfbServer x;
        ASSERT_TRUE(x.ok());
        EXPECT_EQ(qgetenv("DISPLAY"), x.display().toUtf8());
        EXPECT_EQ(runProgram(QStringLiteral("xdpyinfo"), {}, 5000), 0);
    }
    EXPECT_EQ(qgetenv("DISPLAY"), before);
}

TEST(TestEnvironment, PrivatePulseHasANullSink)
{
    TempXdg xdg;
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.ok());
    QByteArray out;
    EXPECT_EQ(runProgram(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                                   QStringLiteral("sinks")}, 5000, &out), 0);
    EXPECT_TRUE(out.contains("nullsink"));
}
