// tools/tsan.supp names the library-internal races it hides by function: a
// race with one side run from Qt's event loop is still reported with it.
#include "TestEnvironment.h"
#include <QByteArray>
#include <gtest/gtest.h>

#if defined(__SANITIZE_THREAD__)
#define DORVALI_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DORVALI_UNDER_TSAN 1
#endif
#endif

namespace {

TEST(TsanSuppressions, ARaceRunByTheEventLoopIsStillReported)
{
#ifndef DORVALI_UNDER_TSAN
    GTEST_SKIP() << "only a ThreadSanitizer build can tell (make test-tsan)";
#else
    const dorvali::test::ScopedEnv options(
        "TSAN_OPTIONS", QByteArray("halt_on_error=1 exitcode=66 suppressions=") + DORVALI_TSAN_SUPPRESSIONS);
    QByteArray output;
    const int code = dorvali::test::runProgram(QStringLiteral(DORVALI_TSAN_RACE_PROGRAM), {}, 60000, &output);
    EXPECT_EQ(code, 66) << output.toStdString();
    EXPECT_TRUE(output.contains("ThreadSanitizer: data race")) << output.toStdString();
#endif
}

} // namespace
