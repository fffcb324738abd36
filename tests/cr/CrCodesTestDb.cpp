/*
 * Fills a new database by direct SQL, then points the suite's shared storage at it with the
 * business classes registered. The storage, the combo configurators, the fiscal year and the
 * default-department hook outlive a single test, so SetUp clears what an earlier test left and
 * TearDown puts the shared state back. The Add helpers write further rows past the storage,
 * whereas SetOptions changes the options object the storage holds. The closing scan looks through
 * the stored amounts for fractions of a cent.
 */
#include "CrCodesTestDb.h"

#include "BBBanks.h"
#include "CRComboCodeTables.h"
#include "CRComboTranCodes.h"
#include "CROptionBusinessRules.h"
#include "CRSummaryCodes.h"
#include "CRUserDefaults.h"
#include "KYAccountUtils.h"
#include "KYSFiscalYear.h"
#include "QorBusinessRules.h"
#include "QorConversions.h"

#include <sstream>

namespace crtest {

namespace {

std::string crTestQuoted(const std::string& text)
{
    return "'" + text + "'";
}

}  // namespace

// The checks signal failure by throwing, but the messages are also kept in the rules' error list,
// so the exception is swallowed and the list read. An exception of another type passes through and
// fails the test.
std::vector<std::string> CheckMessages(TQORCustomBusinessRules& rules)
{
    try {
        rules.CheckAll();
    } catch (const EQorSimpleOrDetailException&) {
    }
    std::vector<std::string> lines;
    for (int i = 0; i < rules.ErrorList().count(); ++i) lines.push_back(rules.ErrorList()[i]);
    return lines;
}

void CrCodesDbTest::SetUp()
{
    Exec("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER) values (5, 'Clerk', 'CLERK')");
    Exec("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER) values (6, 'Treasurer', 'TREASURER')");
    // The inserts above leave the flag out; without a condition this covers both departments.
    Exec("update CR_DEPARTMENTS set ACTIVE_YN = 'Y'");
    // Rows go in ahead of those that name them: the cycle before its funds, the bank before its
    // account, the account before the summary code.
    Exec("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')");
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', '01')");
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('200', 'Water', '01')");
    Exec("insert into BB_BANKS (BANK_ID, NAME) values (1, 'First National')");
    AddBankAccount("GEN", "100", false);
    // The tests' own rows take keys below the generators'.
    Exec("alter sequence cr_summary_codes_ids restart with 100");
    // The debit side is the account of "GEN" itself, fund 100 with the 000, 10100 and 000 that
    // AddBankAccount fills in. No department is given, so the column stays null.
    AddSummaryCode(1, "WATER", "GEN", "100-000-10100.000", "100-000-40000.000");
    Exec(
        "insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, "
        "REPORTING_CAT_CODE_UPPER, ACTIVE_YN) values (1, 'Fees', 'Fees and permits', 'FEES', 'y')");
    // The classes are set while the storage is still closed, and TearDown likewise swaps them back
    // only after closing it.
    RegisterCrOptionClass(storage);
    RegisterBankClasses(storage);
    RegisterCrCodeClasses(storage);
    storage.SetConnectParams(db.params());
    storage.Open();
    // Each test opens a database of its own: the transaction-code combos
    // read its codes afresh, as the main window has them do on an open.
    CrTranCodesConfigure().ClearCodeCache();
    CrTranCodesSearchConfigure().ClearCodeCache();
    KysTestFiscalYear().Close();
    CrDefaultDepartmentKeyHook() = [] { return 5; };
}

void CrCodesDbTest::TearDown()
{
    // The department boxes' configurators are shared by the whole program
    // and keep this database's count of departments; the next test opens
    // another database.
    CrDepartmentsConfigure().ForgetRecordCount();
    CrDepartmentsFreeTextConfigure().ForgetRecordCount();
    CrDefaultDepartmentKeyHook() = nullptr;
    KysTestFiscalYear().Close();
    // A test may have closed the storage itself, so unsaved changes are dropped only if it is
    // still open.
    if (storage.Active()) storage.CancelUpdates();
    storage.Close();
    // The storage is shared with later tests, which would otherwise get this fixture's business
    // classes for their rows.
    storage.SetCrOptionsClass(TDefaultCrOption::Class);
    storage.SetBbBanksClass(TDefaultBbBank::Class);
    storage.SetBbBankAccountsClass(TDefaultBbBankAccount::Class);
    storage.SetBbBankAccountFundsClass(TDefaultBbBankAccountFund::Class);
    storage.SetCrSummaryCodesClass(TDefaultCrSummaryCode::Class);
    storage.SetCrTransactionCodesClass(TDefaultCrTransactionCode::Class);
    storage.SetCrTransactionCodeDetailsClass(TDefaultCrTransactionCodeDetail::Class);
    storage.SetGlChtSubaccountsClass(TDefaultGlChtSubaccount::Class);
}

void CrCodesDbTest::AddTypeAheadDepartments()
{
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (99, 'Utilities', "
        "'UTILITIES', 'Y')");
    // The loop stops before 199, so it adds 99 zones, 100 to 198; with department 99 that makes a
    // hundred, and 102 with the two from SetUp.
    Exec(
        "execute block as declare i integer = 100; begin while (i < 199) do begin "
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values "
        "(:i, 'Zone ' || :i, 'ZONE ' || :i, 'Y'); i = i + 1; end end");
    // A count taken earlier in the test would still say two departments, and boxes set up from it
    // would not type ahead.
    CrDepartmentsConfigure().ForgetRecordCount();
    CrDepartmentsFreeTextConfigure().ForgetRecordCount();
}

void CrCodesDbTest::AddSecondCycle()
{
    Exec("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('02', 'January to December')");
    Exec("insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('300', 'Sewer', '02')");
    // The fiscal year may have been opened while there was only one cycle; closing it keeps that
    // state from being used on.
    KysTestFiscalYear().Close();
}

// Changes the held options object, not the table, so the settings stay pending until a test
// applies them. The clearing account is filled only for posting by receipt, "r"; other options
// leave it as it was.
void CrCodesDbTest::SetOptions(const char* postOption, bool shared)
{
    TCROption* options = CurrentCrOption();
    options->SetGlPostOption(postOption);
    options->SetSharedCheckingAcctsYn(shared ? "y" : "n");
    if (std::string(postOption) == "r") {
        options->SetCrClearingActivityCodeStr("000");
        options->SetCrClearingAccountCodeStr("10300");
        options->SetCrClearingSubAcctCodeStr("000");
    }
}

// The bank is always 1 and department 0 is stored as null. The code also fills the upper-case
// column unchanged, so pass it in capitals.
void CrCodesDbTest::AddSummaryCode(int id, const std::string& code, const std::string& bankAccount,
                                   const std::string& debit, const std::string& credit, int department)
{
    std::string df, da, dc, ds, cf, ca, cc, cs;
    // "100-000-10100.000" splits into fund 100, activity 000, account 10100 and subaccount 000,
    // the order in which the insert lists its columns.
    TKYAccountUtils::SplitAccountText(debit, df, da, dc, ds);
    TKYAccountUtils::SplitAccountText(credit, cf, ca, cc, cs);
    Exec(
        "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPT_ID, SUMMARY_CODE, "
        "SUMMARY_DESCR, DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, "
        "CREDIT_FUND_CODE, CREDIT_ACTIVITY_CODE, CREDIT_ACCOUNT_CODE, CREDIT_SUBACCOUNT_CODE, ACTIVE_YN, "
        "SUMMARY_CODE_UPPER) values (" +
        std::to_string(id) + ", 1, " + crTestQuoted(bankAccount) + ", " +
        (department ? std::to_string(department) : std::string("null")) + ", " + crTestQuoted(code) + ", " +
        crTestQuoted(code + " receipts") + ", " + crTestQuoted(df) + ", " + crTestQuoted(da) + ", " + crTestQuoted(dc) +
        ", " + crTestQuoted(ds) + ", " + crTestQuoted(cf) + ", " + crTestQuoted(ca) + ", " + crTestQuoted(cc) + ", " +
        crTestQuoted(cs) + ", 'y', " + crTestQuoted(code) + ")");
}

// Accounts added here differ only in code, fund and agency flag; all share bank 1 and the ledger
// account 000-10100.000.
void CrCodesDbTest::AddBankAccount(const std::string& code, const std::string& fund, bool agency)
{
    Exec(
        "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
        "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, " +
        crTestQuoted(code) + ", " + crTestQuoted(fund) + ", '000', '10100', '000', 'y', " +
        crTestQuoted(agency ? "y" : "n") + ")");
}

void CrCodesDbTest::AddBankFund(int id, const std::string& code, const std::string& fund)
{
    Exec("insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE) values (" +
         std::to_string(id) + ", 1, " + crTestQuoted(code) + ", " + crTestQuoted(fund) + ")");
}

std::vector<std::string> CrCodesDbTest::AmountsWithAFractionOfACent()
{
    // Takes the columns from the system tables by their scale, -4 meaning four decimals, so an
    // amount column added to one of these tables is searched without a change here. The names are
    // trimmed because the system tables pad them, and joined by spaces for the stream below to
    // split.
    const std::string columns = Value(
        "select list(trim(r.RDB$RELATION_NAME) || '.' || trim(r.RDB$FIELD_NAME), ' ') from RDB$RELATION_FIELDS r "
        "join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where f.RDB$FIELD_SCALE = -4 and "
        "r.RDB$RELATION_NAME in ('CR_RECEIPTS', 'CR_RECEIPT_DETAILS', 'CR_RECEIPT_DETAIL_DISTS', 'CR_RECEIPT_BANKS', "
        "'CR_RECEIPT_CHECK_DETAILS', 'CR_DEPOSITS', 'GL_TRX_ENTRIES') and r.RDB$FIELD_NAME not in ('QUANTITY', "
        "'AMT_PCT')");
    std::vector<std::string> found;
    std::istringstream names(columns);
    int searched = 0;
    for (std::string column; names >> column; ++searched) {
        const size_t dot = column.find('.');
        const std::string table = column.substr(0, dot);
        const std::string name = column.substr(dot + 1);
        // An amount counts when rounding to two decimals changes it: 12.3410 differs from 12.34
        // and is listed, 12.3400 is not. A null amount never meets the condition, and a list over
        // no rows is null, which coalesce turns into an empty text.
        const std::string amounts = Value("select coalesce(list(" + name + ", ' '), '') from " + table + " where " +
                                          name + " <> round(" + name + ", 2)");
        if (!amounts.empty()) found.push_back(column + " " + amounts);
    }
    // The receipts alone hold six amounts: a search of no column finds nothing.
    if (searched < 6) found.push_back("amount columns searched: " + std::to_string(searched));
    // An empty result therefore means that at least six columns were searched and none held such
    // an amount.
    return found;
}

}  // namespace crtest
