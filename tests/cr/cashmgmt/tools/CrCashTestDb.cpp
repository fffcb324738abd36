/*
 * Fills a test database with the bank accounts, fiscal years, reason codes and ledger accounts
 * that cash adjustments and transfers post to, and reads the results back as text. SetUp builds on
 * the code rules' fixture: rows go in by plain SQL, the storage is reopened, and then the options,
 * server date, procedures and clerk are put on top. TearDown takes these down around the base
 * fixture's own. Tests add balances or queue dialog answers before the action that needs them,
 * then compare the stored entries.
 */
#include "CrCashTestDb.h"

#include "CROptionBusinessRules.h"
#include "CRReasonCodeBusinessRules.h"
#include "KYAccountUtils.h"
#include "KYSFiscalYear.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "bbBankAccountFundsFrm.h"

namespace crtest {

void CrCashDbTest::SetUp()
{
    clock = std::make_unique<TScopedKysClock>(qor::DateTime(kCashToday));
    CrCodesDbTest::SetUp();
    Exec(
        "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
        "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'PAY', '100', '000', '10200', '000', 'y', 'n')");
    Exec(
        "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2024-07-01', "
        "'2025-07-01')");
    // kCashToday falls in this second year; SetBalance writes its rows under the same opening
    // date.
    Exec(
        "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2025-07-01', "
        "'2026-07-01')");
    // The name also fills REASON_CODE_NAME_UPPER, so it must be given in capitals.
    const char* reasons[][4] = {{"1", "INTEREST", "bc", "4610"}, {"2", "CHARGE", "bd", "5100"}};
    for (const auto& r : reasons)
        Exec(std::string("insert into CR_REASON_CODES (CR_REASON_CODE_ID, REASON_CODE_NAME, REASON_CODE_TYPE, "
                         "USE_GL_YN, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, REASON_CODE_NAME_UPPER, "
                         "ACTIVE_YN) values (") +
             r[0] + ", '" + r[1] + "', '" + r[2] + "', 'y', '000', '" + r[3] + "', '000', '" + r[1] + "', 'y')");
    Exec(
        "insert into CR_REASON_CODES (CR_REASON_CODE_ID, REASON_CODE_NAME, REASON_CODE_TYPE, USE_GL_YN, "
        "REASON_CODE_NAME_UPPER, ACTIVE_YN) values (3, 'NOG', 'bc', 'n', 'NOG', 'y')");
    for (const char* fund : {"100", "200"})
        for (const char* account : {"000-10100.000", "000-10200.000", "000-4610.000", "000-5100.000"})
            AddLedgerAccount(std::string(fund) + "-" + account);
    // The due-from account of fund 200 and the due-to account of fund 100, each with the other
    // fund as sub-account: enough for a transfer out of fund 100 into fund 200, not for the
    // reverse.
    for (const char* text : {"200-100-130.100", "100-100-230.200"}) AddLedgerAccount(text);
    RegisterCrReasonCodeClass(storage);
    storage.Close();
    storage.Open();
    // A test that reopens the storage again sets the options anew afterwards, as the transfer
    // window's SetUp does.
    SetCashOptions(false);
    storage.FixServerDate(qor::DateTime(kCashToday));
    procedures = std::make_unique<TKYSStoredProcDataModule>(storage);
    clerk = std::make_unique<qortest::UserWithRights>(
        db, "clerk", std::vector<std::string>{"cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"});
}

void CrCashDbTest::SetCashOptions(bool shared)
{
    SetOptions("d", shared);
    TCROption* options = CurrentCrOption();
    options->SetDueFromActivityCodeStr("100");
    options->SetDueFromAccountCodeStr("130");
    options->SetDueFromSubAcctCodeStr("");
    options->SetDueToActivityCodeStr("100");
    options->SetDueToAccountCodeStr("230");
    options->SetDueToSubAcctCodeStr("");
}

void CrCashDbTest::TearDown()
{
    // Both were built on the database or storage, so they go before the base fixture takes those
    // down.
    clerk.reset();
    procedures.reset();
    storage.FixServerDate(qor::DateTime(0));
    CrCodesDbTest::TearDown();
    storage.SetCrReasonCodesClass(TDefaultCrReasonCode::Class);
    clock.reset();
}

void CrCashDbTest::AddLedgerAccount(const std::string& text)
{
    std::string fund, activity, account, sub;
    TKYAccountUtils::SplitAccountText(text, fund, activity, account, sub);
    Exec(
        "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, DESCRIPTION) values "
        "('" +
        fund + "', '" + activity + "', '" + account + "', '" + sub + "', 'Account')");
}

// Both amounts go into the SQL unquoted, so they must be numeric literals such as "100.00".
void CrCashDbTest::SetBalance(const std::string& text, const char* startingEntry, const char* entry)
{
    std::string fund, activity, account, sub;
    TKYAccountUtils::SplitAccountText(text, fund, activity, account, sub);
    Exec(
        "insert into GL_ACY_AMOUNTS (CYCLE_CODE, CYCLE_MDATE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, "
        "STARTING_ENTRY, ENTRY) values ('01', '2025-07-01', '" +
        fund + "', '" + activity + "', '" + account + "', '" + sub + "', " + startingEntry + ", " + entry + ")");
}

std::vector<std::string> CrCashDbTest::StoredEntries()
{
    // The cast leaves two decimals, so a fraction of a cent does not show in these lines.
    const std::string all = Value(
        "select list(t, '|') from (select trim(FUND_CODE) || '-' || trim(ACTIVITY_CODE) || '-' || trim(ACCOUNT_CODE) "
        "|| '.' || trim(SUBACCOUNT_CODE) || ' ' || cast(AMOUNT as numeric(18, 2)) as t from GL_TRX_ENTRIES order by "
        "ENTRY_ID)");
    std::vector<std::string> lines;
    size_t start = 0;
    // "a|b" gives "a", then start moves to 2 and the rest, "b", ends the loop. Without entries the
    // text is empty and the guard returns no lines, not one blank line.
    while (!all.empty() && start <= all.size()) {
        const size_t bar = all.find('|', start);
        lines.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return lines;
}

// Call it before the step that raises the question. Only the pointer is captured, so the fund text
// must live until the dialog runs; a literal does.
void CrCashDbTest::AnswerFundsQuestionWith(const char* fund)
{
    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([fund](QDialog& dialog) {
        // A reference cast throws if another dialog turns up.
        auto& form = dynamic_cast<TBBBankAccountFundsAddForm&>(dialog);
        TQORCXGDataSource* source = form.cxgBankAccountFunds->DataSource();
        source->SetValue(source->AppendRecord(), 1, QByteArray(fund));
        form.accept();
    });
}

}  // namespace crtest
