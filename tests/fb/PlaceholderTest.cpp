/*
 * Always passes, so it only proves that the test program builds and runs.
 */
#include <gtest/gtest.h>
TEST(Placeholderfb, Builds) { SUCCEED(); }
