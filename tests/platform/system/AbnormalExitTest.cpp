/*
 * Runs platform::AbnormalExit in child processes through EXPECT_EXIT, and checks the exit code and
 * what the child wrote to stderr.
 */
#include "platform/system/AbnormalExit.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

struct SaysWhenDestroyed {
    // abort ends the child by a signal, so ExitedWithCode fails if this runs.
    ~SaysWhenDestroyed() { std::abort(); }
};

TEST(AbnormalExitDeathTest, NamesProgramFileAndReasonAndExitsWithThree) {
    EXPECT_EXIT(platform::AbnormalExit("leveldata.kvl", "reading", "No such file or directory"),
                testing::ExitedWithCode(3),
                "platform_system_tests: cannot open \"leveldata.kvl\" for reading: No such file or "
                "directory\nplatform_system_tests: the program has ended abnormally\n");
}

// The handler and the static object are set up in the child alone, so the test process itself
// still ends normally.
TEST(AbnormalExitDeathTest, RunsNoDestructorOrAtexitHandler) {
    // Either would abort the child, which would then not exit with code 3.
    EXPECT_EXIT(
        {
            std::atexit([] { std::abort(); });
            static SaysWhenDestroyed staticObject;
            SaysWhenDestroyed localObject;
            platform::AbnormalExit("highscores.kvh", "writing", "Permission denied");
        },
        testing::ExitedWithCode(3), "ended abnormally");
}

} // namespace
