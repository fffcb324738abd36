#include <gtest/gtest.h>

#include "KYDao_DomainValidates.h"

TEST(Domains, Smoke)
{
    EXPECT_EQ(SyKeyValueToSql(5), "5");
}
