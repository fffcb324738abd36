/*
 * Holds a single test that passes once the file compiles and links.
 */
#include <gtest/gtest.h>
TEST(Placeholdersy, Builds) { SUCCEED(); }
