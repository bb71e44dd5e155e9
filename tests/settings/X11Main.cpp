#include "TestEnvironment.h"

#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

// Tests with real windows: one private X server for the whole run, started
// before the application connects to it.
int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            listing = true;
    std::unique_ptr<dorvali::test::XvfbServer> xvfb;
    if (!listing) {
        xvfb = std::make_unique<dorvali::test::XvfbServer>(QStringLiteral("1280x800x24"));
        if (!xvfb->ok()) {
            fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
