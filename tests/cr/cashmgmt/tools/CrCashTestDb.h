#pragma once
// The code rules' database with what cash adjustments and transfers need:
// bank account "GEN" (fund 100, 000-10100.000) and "PAY" (fund 100,
// 000-10200.000) at bank 1, both funds of cycle "01" in the fiscal years
// 2024-07-01 and 2025-07-01, the reason codes INTEREST (bank credit,
// 000-4610.000) and CHARGE (bank debit, 000-5100.000) and NOG (bank credit
// without G/L), due-from 100-130 and due-to 100-230, the cash and reason
// accounts of both funds in the ledger, a clerk with the fiscal-year
// rights, the ledger procedures, the clock and the server date at
// 2025-12-14.
#include <memory>
#include <string>

#include "CrCodesTestDb.h"
#include "KYSClock.h"
#include "KYSStoredProcDM.h"
#include "RightsTestDb.h"

namespace crtest {

inline constexpr double kCashToday = 46005;  // 2025-12-14

class CrCashDbTest : public CrCodesDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Posting via deposits, shared checking as given, due-from 100-130 and
    // due-to 100-230 with blank sub-accounts.
    void SetCashOptions(bool shared);
    // Ledger account of that text ("100-000-10100.000").
    void AddLedgerAccount(const std::string& text);
    // Starting entry and entries of the account in the current fiscal year.
    void SetBalance(const std::string& text, const char* startingEntry, const char* entry);
    std::string Count(const std::string& table) { return Value("select count(*) from " + table); }
    // "fund-activity-account.sub amount" of every stored entry, in key order.
    std::vector<std::string> StoredEntries();
    // The next "You must setup bank account fund(s) ..." question answered
    // Yes, and its funds dialog given that fund and OK.
    void AnswerFundsQuestionWith(const char* fund);

    std::unique_ptr<TKYSStoredProcDataModule> procedures;
    std::unique_ptr<qortest::UserWithRights> clerk;
    std::unique_ptr<TScopedKysClock> clock;
};

}  // namespace crtest
