#include <QApplication>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#ifdef DORVALI_TEST_XVFB
#include "TestEnvironment.h"
#endif

// The one main of the test programs: an application object for widgets,
// timers and fonts, drawing off screen unless told otherwise. Programs with
// real windows (dorvali_test_main_xvfb) get one private X server for the
// whole run, started before the application connects to it.
int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            listing = true;
#ifdef DORVALI_TEST_XVFB
    std::unique_ptr<dorvali::test::XvfbServer> xvfb;
    if (!listing) {
        // A run at a scale factor (the 2x screenshots) gets a screen as much larger.
        const int scale = std::max(1, qEnvironmentVariableIntValue("QT_SCALE_FACTOR"));
        xvfb = std::make_unique<dorvali::test::XvfbServer>(
            QStringLiteral("%1x%2x24").arg(1280 * scale).arg(800 * scale));
        if (!xvfb->ok()) {
            fprintf(stderr, "Xvfb did not start (`make deps` installs it)\n");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
#endif
    // Test discovery lists the tests without a display.
    if (listing || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
