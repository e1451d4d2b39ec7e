// Warnings: on standard error after the program's name, once each, at once;
// while the terminal shows the clock they wait for the end, when the
// terminal has been given back.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/state.h"

TEST(WarningsDeathTest, OnceEachAtOnceOrAtTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::warn("first");
            platform::warn("first");
            std::fputs("between\n", stderr);
            platform::warn("second");
            platform::endProgram(0);
        },
        ::testing::ExitedWithCode(0), "^solvarin: first\nbetween\nsolvarin: second\n$");
    // Held while the terminal shows the clock: after everything else the
    // run wrote to standard error, and before the report of a failure.
    EXPECT_EXIT(
        {
            platform::state().warningsHeld = true;
            platform::warn("held");
            std::fputs("meanwhile\n", stderr);
            platform::runtimeFailure(2, "the report");
        },
        ::testing::ExitedWithCode(2), "^meanwhile\nsolvarin: held\nsolvarin: run-time failure: the report\n");
}
