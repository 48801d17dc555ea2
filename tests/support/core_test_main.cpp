// Test main for the tests that need no display.
#include <gtest/gtest.h>

#include "support/pinned_environment.hpp"

int main(int argc, char** argv) {
    orvanta::test::pin_locale_and_time_zone();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
