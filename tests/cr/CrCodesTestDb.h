#pragma once
// A suite database with what the code rules read: departments 5 "Clerk" and
// 6 "Treasurer", funds 100 and 200 of cycle "01" (and 300 of cycle "02"
// when several years are asked for), bank account "GEN" of fund 100 at
// bank 1, summary code 1 "WATER" (100-000-10100.000 / 100-000-40000.000 on
// "GEN") and reporting category 1 "FEES"; the storage open with the
// business classes of the code tables, the transaction-code combos with no
// codes cached, the user's default department 5.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KYDao.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"

class TQORCustomBusinessRules;

namespace crtest {

// The messages the rules' checks leave (none when they pass).
std::vector<std::string> CheckMessages(TQORCustomBusinessRules& rules);

class CrCodesDbTest : public ::testing::Test {
protected:
    CrCodesDbTest() : scope_(presenter) {}
    void SetUp() override;
    void TearDown() override;

    void Exec(const std::string& sql) { db.execute(sql); }
    std::string Value(const std::string& sql) { return db.value(sql); }
    // Fund 300 in cycle "02": the funds use several fiscal years.
    void AddSecondCycle();
    // A hundred departments more, 99 "Utilities" and "Zone 100" to "Zone
    // 198": the department boxes set up after it type ahead.
    void AddTypeAheadDepartments();
    // The options row: posting option, shared checking, clearing 000-10300.000.
    void SetOptions(const char* postOption, bool shared);
    void AddSummaryCode(int id, const std::string& code, const std::string& bankAccount, const std::string& debit,
                        const std::string& credit, int department = 0);
    void AddBankAccount(const std::string& code, const std::string& fund, bool agency);
    void AddBankFund(int id, const std::string& code, const std::string& fund);
    // The stored amounts of the receipts, their lines, distributions, bank
    // rows and checks, the deposits and the ledger entries that hold a
    // fraction of a cent, as "TABLE.COLUMN amounts"; quantities and rates
    // keep their four decimals and are left out.
    std::vector<std::string> AmountsWithAFractionOfACent();

    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;

private:
    TScopedDialogPresenter scope_;
};

}  // namespace crtest
