#pragma once
// The database of the cash-receipts table tests: one qortest::SuiteDb per test
// suite (building the schema takes a while), completed by the hand-written
// schema scripts that go with the generated one (list views, the key trigger
// of the bank reconciliation's ledger lines), and a few query helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KYDao_Models.h"
#include "KYDao_TestDb.h"

namespace qortest {

// The integer null sentinel, widened for the 64-bit key columns.
inline constexpr int64_t kNull64 = ::NullInteger;

// The hand-written schema scripts the program runs after the generated
// kys_tables.sql and kys_keys.sql, in the order App.ism lists them, but for
// those that add described columns (the suite database ran them).
std::vector<std::string> HandWrittenSchemaScripts();

class CrDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Drops whatever a test left buffered in the storage.
    void TearDown() override;

    static SuiteDb& db() { return *db_; }
    // One statement on a connection of its own, committed at once.
    static void Exec(const std::string& sql);
    static int64_t Count(const std::string& sql) { return db_->Count(sql); }
    static int64_t Generator(const std::string& name);
    // Every row of a query, its fields as text ("<null>" for SQL null) joined by '|'.
    static std::vector<std::string> Rows(const std::string& sql);

    // Records the statements the storage sends from now on.
    void RecordStatements();
    // The recorded statements that start with the text.
    std::vector<std::string> StatementsStartingWith(const std::string& start) const;

    KYDao::TStorage& s = KYDao::SuiteStorage();
    std::vector<std::string> statements;

private:
    static inline SuiteDb* db_ = nullptr;
};

}  // namespace qortest
