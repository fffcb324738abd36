#pragma once
// A suite database made by the schema manager, the suite storage open on it
// and the stored-procedure module on the storage's connection; one per test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KYDao.h"
#include "KYSStoredProcDM.h"
#include "SchemaTestDb.h"

namespace qortest {

class KysDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One statement in a transaction of its own, committed.
    void Exec(const std::string& sql) { db->execute(sql); }
    // The first field of the first row as text, from a fresh transaction.
    std::string Value(const std::string& sql);

    // Cycle "01": fiscal years from 1 July 2024 and 1 July 2025.
    void AddJulyCycle();

    std::unique_ptr<SchemaDatabase> db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<TKYSStoredProcDataModule> procedures;
};

}  // namespace qortest
