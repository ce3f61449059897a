// Checks that the test executable links and runs.
#include <gtest/gtest.h>

TEST(Smoke, Links) { EXPECT_EQ(1 + 1, 2); }
