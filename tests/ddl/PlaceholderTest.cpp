/*
 * One test that passes without checking anything at run time.
 */
#include <gtest/gtest.h>
TEST(Placeholderddl, Builds) { SUCCEED(); }
