/*
 * Writes a transaction code and its detail lines into a test database with plain SQL, past the
 * business rules. The head row goes in first, then one row for each seed line, whose accounts are
 * copied from its summary code. The summary codes must therefore be in the database before the
 * call.
 */
#include "CrTranCodeSeed.h"

#include "CrCodeTableSupport.h"
#include "KYDao_DomainValidates.h"

namespace crtest {

void SeedTranCode(qortest::SchemaDatabase& db, int id, int department, const std::string& code,
                  const std::string& description, int calcType, const std::vector<TCrSeedLine>& lines, bool active)
{
    db.execute(
        "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
        "TRANS_DESCR, ACTIVE_YN, TOTAL_AMT_PCT, TRANS_CODE_UPPER, CYCLE_CODE_DN) values (" +
        std::to_string(id) + ", " + std::to_string(department) + ", " + std::to_string(calcType) + ", " +
        kydao::textLiteral(code) + ", " + kydao::textLiteral(description) + ", " + (active ? "'y'" : "'n'") + ", 0, " +
        kydao::textLiteral(CrUpper(code)) + ", '01')");
    int line = 0;
    // Line keys are the code's key times 100 plus a count from 1, so code 12 gets 1201, 1202 and
    // so on; beyond 99 lines they would run into the keys of code 13.
    for (const TCrSeedLine& l : lines) {
        const std::string summary = std::to_string(l.SummaryId);
        // Because the row is selected from the summary code, an unknown SummaryId inserts nothing
        // and raises no error.
        db.execute(
            "insert into CR_TRANSACTION_CODE_DETAILS (CR_TRANSACTION_CODE_DETAIL_ID, CR_TRANSACTION_CODE_ID, "
            "CR_REPORTING_CAT_ID, CR_SUMMARY_ID, DESCR, AMT_PCT, DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, "
            "DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, CREDIT_FUND_CODE, CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, "
            "CREDIT_SUBACCOUNT_CODE) select " +
            std::to_string(id * 100 + ++line) + ", " + std::to_string(id) + ", 1, CR_SUMMARY_ID, " +
            kydao::textLiteral(l.Descr) + ", " + l.Amount +
            ", DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, CREDIT_FUND_CODE, "
            "CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, CREDIT_SUBACCOUNT_CODE from CR_SUMMARY_CODES where "
            "CR_SUMMARY_ID = " +
            summary);
    }
}

}  // namespace crtest
