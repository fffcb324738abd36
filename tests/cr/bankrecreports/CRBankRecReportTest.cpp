// The bank reconciliation report over a reconciliation saved by the
// reconciliation classes on an embedded suite database: bank account
// "CITY'S" (fund 200, shared fund 300) and "GEN" (fund 100) on one cash
// account, a reconciliation of CITY'S for 2026-03-31 with cleared and
// outstanding deposits (one of half a cent), checks and a returned item,
// ledger entries that the lines account for and some that they do not, and
// deposits not yet posted on both accounts. The runner's condition, its
// detail statements and rows, its figures against the model's, and the
// standard template printed to PDF, also through the wizard's print
// operation.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "BBBankAccountEntries.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRReportDispatch.h"
#include "CRReportSearchCriteria.h"
#include "CRRptBankRecExec.h"
#include "CRSmallFilterFrms.h"
#include "CrCodesTestDb.h"
#include "CrReportProcedure.h"
#include "IncCombo.h"
#include "KYDao_Procedures.h"
#include "QorConversions.h"
#include "QorFormCore.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorReportPreview.h"
#include "QorRtmTables.h"
#include "ReportFixture.h"
#include "ReportSetupEnvironment.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Builds one saved reconciliation in a test database and checks the report made from it at three
// depths: the SQL conditions, the fetched rows and the text of the printed PDF. The fixture
// inserts ledger entries, deposits and checks, has the manager clear some of them and save, and
// keeps the resulting key. Each test then gives a runner that key or a condition, and either
// fetches the rows directly or prints and reads the file back. Expected amounts depend on the
// fixture's rows taken together, so changing one row shifts totals, lists and printed text in
// several tests.
const char* const kBrPdfDevice = "Portable Document Format (PDF)";
const char* const kBrAccount = "CITY'S";

// The decimal point is passed explicitly, so the amounts in the tests do not depend on regional
// settings. A text that does not parse is reported as a failure, but the test goes on with
// whatever the amount then holds.
qor::Money brMoney(const char* text)
{
    qor::Money amount;
    EXPECT_TRUE(TryTextToMoney(text, '.', amount)) << text;
    return amount;
}

// "yyyy-mm-dd", whatever the short date format.
qor::DateTime brDate(const std::string& text)
{
    // The parts are cut at fixed positions, so month and day need their leading zeros:
    // "2026-03-08" gives 2026, 3 and 8. std::stoi reads base ten, so "08" is not taken for an
    // octal number.
    return qor::DateTime::fromDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
                                   std::stoi(text.substr(8, 2)));
}

std::string brPdfText(const std::string& pdf)
{
    // The layout option keeps columns side by side as on the page, which the order checks rely on,
    // and "-" sends the text to standard output instead of a file.
    return qortest::RunTool("pdftotext", {"-layout", pdf, "-"});
}

std::string brTemplate()
{
    return std::string(QOR_STANDARD_REPORTS) + "/bankrec/BankRec.rtm";
}

// A field of a row as the template prints it.
std::string brText(const TQorReportRowSet& rows, int row, const std::string& field,
                   const std::string& format = "#,0.00")
{
    const int column = rows.fieldIndex(field);
    // This expectation does not end the function, so the next line must itself keep a column of -1
    // away from the row set. An unknown field then fails once and reads as an empty text.
    EXPECT_GE(column, 0) << field;
    return column < 0 ? std::string() : FormatValue(rows.value(row, column), format);
}

// Every test starts from the same saved reconciliation, built anew in SetUp, so a test may change
// options or stored rows without disturbing the others.
class CrBankRecReports : public crtest::CrCodesDbTest {
protected:
    // The order matters: the bank account and the model classes must be in place before deposits
    // are added, and ledger, deposits and checks must exist before SaveReconciliation looks for
    // candidates.
    void SetUp() override
    {
        crtest::CrCodesDbTest::SetUp();
        AddSecondCycle();
        Exec(
            "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
            "SUBACCOUNT_CODE, ACTIVE_YN, AGENCY_FUND) values (1, 'CITY''S', '200', '000', '10100', '000', 'y', "
            "'n')");
        // Links fund 300 to the account beside its own fund 200. With shared checking on, the
        // ledger figures cover both funds, which brings the 5.00 of interest into the balance.
        Exec(
            "insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE) values "
            "(1, 1, 'CITY''S', '300')");
        // Deposit casts each new model to TCRDeposit by reference, which throws if the storage
        // still creates the default class, so the registration has to come before the first
        // deposit.
        RegisterCrDepositClasses(storage);
        RegisterCrBankRecClasses(storage);
        RegisterBankAccountEntryClass(storage);
        storage.Close();
        storage.Open();
        SetOptions("d", true);
        Ledger();
        Deposits();
        Checks();
        key = SaveReconciliation();
    }
    // Puts the default classes back while the storage is still set up, then lets the base fixture
    // take it down. A class registered in SetUp needs its counterpart here.
    void TearDown() override
    {
        UnregisterCrBankRecClasses(storage);
        storage.SetCrDepositsClass(TDefaultCrDeposit::Class);
        storage.SetBbBankAccountEntriesClass(TDefaultBbBankAccountEntry::Class);
        crtest::CrCodesDbTest::TearDown();
    }

    // Only adds the model; the caller must apply the updates to have it stored. Both accounts use
    // bank 1, so the account code alone tells their deposits apart.
    void Deposit(const char* account, const char* date, const char* amount, TCrDepositStatus status, bool posted,
                 bool reconciled = false)
    {
        auto& deposit = dynamic_cast<TCRDeposit&>(*storage.CrDepositsWorking().AddModel());
        deposit.SetCrDepositId(storage.NextGeneratorValue("cr_deposits_ids", 1));
        deposit.SetBankId(1);
        deposit.SetBankAccountCode(account);
        deposit.SetCrDepositDate(brDate(date).days());
        deposit.SetCrDepositAmount(brMoney(amount));
        deposit.StoreStatusEnum(status);
        deposit.StoreUpdateGLYnBool(posted);
        deposit.StoreReconciledYnBool(reconciled);
        deposit.SetCrDeptId(5);
    }
    // The first deposit of CITY'S (reconciled before: the period starts
    // on it), the two cleared ones (100.005 and 50.00), a returned item, an
    // outstanding one, one not posted, and one not posted on GEN.
    void Deposits()
    {
        // Already reconciled, so it is no candidate and appears in no list. Its date still
        // matters, as it becomes the lower bound 2026-02-27 of the search for deposits not posted.
        Deposit(kBrAccount, "2026-02-27", "5.00", TCrDepositStatus::dsDeposit, true, true);
        Deposit(kBrAccount, "2026-03-02", "100.0050", TCrDepositStatus::dsDeposit, true);
        Deposit(kBrAccount, "2026-03-05", "50.00", TCrDepositStatus::dsDeposit, true);
        // Stored as a negative deposit, but the reconciliation lists it among the withdrawals as
        // 50.00.
        Deposit(kBrAccount, "2026-03-10", "-50.00", TCrDepositStatus::dsNSFVoid, true);
        Deposit(kBrAccount, "2026-03-20", "30.00", TCrDepositStatus::dsDeposit, true);
        // Not posted, so the ledger has no entry for it, yet it counts as an outstanding deposit.
        // It therefore makes up 12.34 of the outstanding difference.
        Deposit(kBrAccount, "2026-03-25", "12.34", TCrDepositStatus::dsDeposit, false);
        // Lies inside the statement period and is not posted either, so nothing but the account
        // code keeps it out of the report for CITY'S.
        Deposit("GEN", "2026-03-15", "77.00", TCrDepositStatus::dsDeposit, false);
        storage.ApplyUpdates();
    }
    void Checks()
    {
        // Each row holds number, date, amount and payee. Check 1001 is both inserted and dated
        // before 1000, so a list sorted by number differs from one in date or insertion order.
        const char* checks[][4] = {{"1001", "2026-03-03", "200.00", "ACME Supply"},
                                   {"1000", "2026-03-08", "20.00", "Water Works"},
                                   {"1002", "2026-03-12", "75.50", "Payroll"}};
        for (const auto& c : checks)
            Exec(std::string("insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, "
                             "BANK_ACCOUNT_CODE, BANK_ACCOUNT_ENTRY_NBR, ENTRY_TYPE, ENTRY_STATUS, ENTRY_DATE, "
                             "PAY_TO, AMOUNT) values (") +
                 c[0] + ", 1, 'CITY''S', " + c[0] + ", 'Check', 'Open', '" + c[1] + "', '" + c[3] + "', " + c[2] + ")");
    }
    // The cash account 000-10100.000: fund 200 carries every line of the
    // reconciliation, an opening balance and a bank charge of 15.00 that no
    // line accounts for; the shared fund 300 has interest of 5.00; GEN's
    // fund 100 a journal of -7.00.
    void Ledger()
    {
        // Each row holds fund, date, amount, source and description. The entries of fund 200 add
        // up to 819.505, and the 5.00 of fund 300 brings the balance for both to 824.505. The
        // deposit of 12.34 is left out on purpose, since it is not posted.
        const char* entries[][5] = {{"200", "2026-02-01", "1000.00", "OB", "Opening balance"},
                                    {"200", "2026-03-02", "100.0050", "CR", "Deposit"},
                                    {"200", "2026-03-03", "-200.00", "AP", "Check 1001"},
                                    {"200", "2026-03-05", "50.00", "CR", "Deposit"},
                                    {"200", "2026-03-08", "-20.00", "AP", "Check 1000"},
                                    {"200", "2026-03-10", "-50.00", "CR", "Returned item"},
                                    {"200", "2026-03-12", "-75.50", "AP", "Check 1002"},
                                    {"200", "2026-03-18", "-15.00", "GJ", "Bank service charge"},
                                    {"100", "2026-03-18", "-7.00", "GJ", "General journal"},
                                    {"300", "2026-03-19", "5.00", "GJ", "Shared interest"},
                                    {"200", "2026-03-20", "30.00", "CR", "Deposit"}};
        int number = 0;
        for (const auto& e : entries) {
            // One counter serves as transaction number, entry id and reference, so every
            // transaction has exactly one entry and the two inserts below stay matched.
            ++number;
            const std::string n = std::to_string(number);
            Exec(
                "insert into GL_TRX_TRANSACTIONS (TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, "
                "TRANSACTION_CYCLE_NBR, TRANSACTION_DATE, SOURCE_CODE, REFERENCE, DESCRIPTION) values ('01', "
                "'2025-07-01', " +
                n + ", '" + e[1] + "', '" + e[3] + "', 'R" + n + "', '" + e[4] + "')");
            // Date and source are repeated on the entry, so they must be given the same values as
            // on its transaction.
            Exec(
                "insert into GL_TRX_ENTRIES (ENTRY_ID, TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, "
                "TRANSACTION_CYCLE_NBR, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, "
                "TRANSACTION_DATE_DN, SOURCE_CODE_DN, AMOUNT, DESCRIPTION) values (" +
                n + ", '01', '2025-07-01', " + n + ", '" + e[0] + "', '000', '10100', '000', '" + e[1] + "', '" + e[3] +
                "', " + e[2] + ", '" + e[4] + "')");
        }
    }
    // Starting 1000.00, ending 880.00; the deposits of 2 and 5 March, the
    // checks 1000 and 1001 and the returned item cleared; the ledger lines
    // stored from the account grid.
    int32_t SaveReconciliation()
    {
        // Follows the steps of a user's session: start, enter date and balances, load candidates,
        // select, take over the ledger grid, save. It returns the key under which the result was
        // stored.
        TCRBankRecManager manager;
        manager.StartNew(kBrAccount);
        TCRBankReconciliation& rec = *manager.Reconciliation();
        rec.SetStatementDate(brDate("2026-03-31").days());
        rec.SetStartingBalance(brMoney("1000.00"));
        rec.SetEndingBalance(brMoney("880.00"));
        manager.LoadCandidates();
        TCrBankRecDeposits& deposits = rec.CrBankRecDeposits();
        for (int i = 0; i < deposits.Count(); ++i) {
            const qor::Money amount = deposits.ModelAt(i)->DepositAmt();
            // Deposits are picked by amount, so the amounts must stay distinct. Those of 30.00 and
            // 12.34 are left unselected and make up the outstanding 42.34.
            if (amount == brMoney("100.0050") || amount == brMoney("50.00")) deposits.ModelAt(i)->SetSelectedYn("y");
        }
        TCrBankRecWithdrawals& withdrawals = rec.CRBankRecWithdrawals();
        // Selects everything but check 1002. The returned item has no check number and is
        // therefore cleared too, giving 200.00 + 20.00 + 50.00 = 270.00.
        for (int i = 0; i < withdrawals.Count(); ++i)
            if (withdrawals.ModelAt(i)->CheckNum() != 1002) withdrawals.ModelAt(i)->SetSelectedYn("y");
        TCrBankRecGrid accounts;
        // The grid is filled from the ledger and read straight back unchanged; reading it back is
        // what gives the reconciliation its ledger lines, so it must happen before the save.
        manager.FillAccountGrid(accounts);
        manager.ReadAccountGrid(accounts);
        manager.SaveReconciliation();
        // The key is taken after the save and before the manager lets go of the reconciliation,
        // because the pointer must not be used after that.
        const int32_t saved = manager.Reconciliation()->CrBankReconciliationId();
        manager.AbandonReconciliation();
        return saved;
    }

    // Count, parameters and fetch, as a run does before printing.
    static void Fetch(TCRRptBankRecExec& runner)
    {
        runner.PrepareMainQuery();
        runner.AssignQueryParams();
        runner.FetchReportData();
    }
    // The rows of a detail table for the first main row.
    static const TQorReportRowSet& Detail(TCRRptBankRecExec& runner, const char* table)
    {
        // A detail table is fetched for the current main row, so the main pipeline is placed on
        // row 0 before the detail is traversed. The returned rows belong to the runner's table and
        // must not be used once the runner is gone.
        runner.ReportPipeline().setCurrent(0);
        TQORRtmTable& t = runner.ReportTables().TableByName(table);
        t.Pipeline().traversal();
        return t.Rows();
    }
    // Gives a column as formatted text, so one comparison checks values, number of rows and order
    // together. Pass an empty format for codes and numbers that are not amounts; an absent value
    // comes out as an empty text.
    static std::vector<std::string> Column(const TQorReportRowSet& rows, const std::string& field,
                                           const std::string& format = "#,0.00")
    {
        std::vector<std::string> values;
        for (int r = 0; r < rows.rowCount(); ++r) values.push_back(brText(rows, r, field, format));
        return values;
    }
    template <class Runner>
    void ToPdf(Runner& runner, const std::string& pdf)
    {
        runner.OutputDevice = kBrPdfDevice;
        // With the print dialog off, a run goes straight to the file and the test need not queue
        // an answer for it.
        runner.ReportModule().SetPrintDialogShown(false);
        runner.ReportModule().SetTextFileName(pdf);
        // A fixed print time keeps the pages the same on every run, which the comparison with
        // stored page pictures needs.
        runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 4, 2));
    }

    int32_t key = 0;
    qortest::TempDir dir;
};

TEST_F(CrBankRecReports, TheConditionComesFromTheFilterOrTheKey)
{
    TCRRptBankRecExec runner(brTemplate());
    // The key is set first to show that the filter's choice replaces it: after the dialog it must
    // be -1 and the condition must come from account and date.
    runner.ReconciliationKey = key;
    // The answer has to be queued before TakeFilterChoices opens the dialog.
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TCRBankRecReportFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        form.cbBankAcntToReconcile()->SelectItem(form.cbBankAcntToReconcile()->IndexOfText(kBrAccount));
        // The close-up handler is called by hand because no list is really dropped down here; the
        // statement dates are expected in the second box only after it.
        form.BankAccountCloseUp();
        ASSERT_EQ(form.cbStatementDate()->Items().Count(), 1);
        form.cbStatementDate()->SelectItem(0);
        form.OKButton()->click();
    });
    ASSERT_TRUE(runner.TakeFilterChoices());
    EXPECT_EQ(runner.ReconciliationKey, -1);
    // The apostrophe in the code is doubled for SQL, and the leading blank is part of the expected
    // text.
    EXPECT_EQ(runner.WhereSQL(), " Bank_Account_Code = 'CITY''S' and Statement_Date = '2026-03-31'");
    Fetch(runner);
    ASSERT_EQ(runner.ReportData().rowCount(), 1);
    EXPECT_EQ(brText(runner.ReportData(), 0, "CR_BANK_RECONCILIATION_ID", ""), std::to_string(key));
    EXPECT_EQ(runner.RecordCount, 1);

    TCRRptBankRecExec forKey(brTemplate());
    forKey.ReconciliationKey = key;
    EXPECT_EQ(forKey.WhereSQL(), "cr_bank_reconciliation_id = " + std::to_string(key));
    Fetch(forKey);
    ASSERT_EQ(forKey.ReportData().rowCount(), 1);
    EXPECT_EQ(brText(forKey.ReportData(), 0, "BANK_ACCOUNT_CODE", ""), kBrAccount);

    // A condition longer than the procedure's parameter is refused.
    TCRRptBankRecExec tooLong(brTemplate());
    // The text is set directly, without the filter, and is far longer than any condition the
    // filter form would build. The exception must come out of the fetch steps.
    tooLong.WhereText = " Bank_Account_Code = " + std::string(20000, 'x');
    EXPECT_THROW(Fetch(tooLong), ECrReportCriteriaTooLong);
}

// The figures beside the row are the model's, computed once: the cleared
// deposits of 100.005 and 50.00 round to 150.01, the returned item of
// -50.00 is a withdrawal of 50.00.
TEST_F(CrBankRecReports, EveryFigureIsTheModels)
{
    TCRRptBankRecExec runner(brTemplate());
    runner.ReconciliationKey = key;
    Fetch(runner);
    const TQorReportRowSet& rows = runner.ReportData();
    ASSERT_EQ(rows.rowCount(), 1);

    auto* rec = dynamic_cast<TCRBankReconciliation*>(storage.FindCrBankReconciliation(key));
    ASSERT_NE(rec, nullptr);
    // The ledger balances are loaded by a call of their own, which must come before the ledger
    // figures and the outstanding difference are read from the model.
    rec->LoadGLBalances();
    // UnclearedDiff and OutstandingDifference must carry the same value; the first is the name
    // under which the ledger entry query takes it as a parameter.
    const std::vector<std::pair<const char*, qor::Money>> money = {
        {"TotalDepositAmt", rec->TotalDepositAmt()},
        {"TotalWithdrawalAmt", rec->TotalWithdrawalAmt()},
        {"ClearedBalance", rec->ClearedBalance()},
        {"Difference", rec->Difference()},
        {"TotalUnclearedDepositAmt", rec->TotalUnclearedDepositAmt()},
        {"TotalUnclearedWithdrawalAmt", rec->TotalUnclearedWithdrawalAmt()},
        {"GLBalanceAsOf", rec->GLBalanceAsOf()},
        {"UnclearedBalance", rec->UnclearedBalance()},
        {"OutstandingDifference", rec->OutstandingDifference()},
        {"UnclearedDiff", rec->OutstandingDifference()}};
    for (const auto& [field, value] : money)
        EXPECT_EQ(std::get<qor::Money>(rows.value(0, rows.fieldIndex(field))), value) << field;
    EXPECT_EQ(brText(rows, 0, "TotalDepositCountCaption", ""), rec->TotalDepositCountCaption());
    EXPECT_EQ(brText(rows, 0, "TotalWithdrawalCountCaption", ""), rec->TotalWithdrawalCountCaption());
    EXPECT_EQ(brText(rows, 0, "TotalUnclearedDepositCountCaption", ""), rec->TotalUnclearedDepositCountCaption());
    EXPECT_EQ(brText(rows, 0, "TotalUnclearedWithdrawalCountCaption", ""), rec->TotalUnclearedWithdrawalCountCaption());

    // The values themselves.
    EXPECT_EQ(rec->TotalDepositAmt(), brMoney("150.01"));
    // The two cleared checks and the returned item: 200.00 + 20.00 + 50.00.
    EXPECT_EQ(rec->TotalWithdrawalAmt(), brMoney("270.00"));
    // 1000.00 + 150.01 - 270.00. The cent over the ending balance of 880.00 comes from rounding
    // the half cent up, and gives the difference of -0.01 below.
    EXPECT_EQ(rec->ClearedBalance(), brMoney("880.01"));
    EXPECT_EQ(rec->Difference(), brMoney("-0.01"));
    EXPECT_EQ(rec->TotalUnclearedDepositAmt(), brMoney("42.34"));
    EXPECT_EQ(rec->TotalUnclearedWithdrawalAmt(), brMoney("75.50"));
    // Funds 200 and 300 (shared checking): 819.505 + 5.00.
    EXPECT_EQ(rec->GLBalanceAsOf(), brMoney("824.505"));
    // 824.505 less 42.34 outstanding deposits plus 75.50 outstanding checks is 857.665, which is
    // 22.335 below the 880.00 of the statement. The same amount follows from its causes: -15.00
    // charge, +5.00 interest, -12.34 not posted and +0.005 from the half cent.
    EXPECT_EQ(rec->OutstandingDifference(), brMoney("-22.335"));
    EXPECT_EQ(brText(rows, 0, "TotalDepositCountCaption", ""), "2 Deposits (plus):");
    EXPECT_EQ(brText(rows, 0, "TotalWithdrawalCountCaption", ""), "3 Checks/Withdrawals (minus):");
}

TEST_F(CrBankRecReports, DetailsInTheirOrder)
{
    TCRRptBankRecExec runner(brTemplate());
    runner.ReconciliationKey = key;
    Fetch(runner);
    // Cleared and outstanding deposits share one list in date order. The deposit reconciled
    // earlier and the returned item must both be missing from it.
    EXPECT_EQ(Column(Detail(runner, "BankRecDeposits"), "DEPOSIT_DATE", "mm/dd/yyyy"),
              (std::vector<std::string>{"03/02/2026", "03/05/2026", "03/20/2026", "03/25/2026"}));
    // Checks by number, then the returned item (a deposit's line).
    EXPECT_EQ(Column(Detail(runner, "BankRecWithdrawals"), "CHECK_NUM", ""),
              (std::vector<std::string>{"1000", "1001", "1002", ""}));
    // These amounts stand in the same order as the numbers above, so the returned item comes last
    // and as a positive 50.00.
    EXPECT_EQ(Column(Detail(runner, "BankRecWithdrawals"), "AMOUNT"),
              (std::vector<std::string>{"20.00", "200.00", "75.50", "50.00"}));
    // GEN's fund 100 uses the same cash account but is not linked to CITY'S, so it has no balance
    // line.
    EXPECT_EQ(Column(Detail(runner, "BankRecGLBalances"), "FUND_CODE", ""), (std::vector<std::string>{"200", "300"}));
}

// The out-of-balance ledger entries: the bank charge of fund 200 and the
// shared fund's interest; every fund's entries with "ALLFUNDS"; none when
// the ledger agrees with the statement.
TEST_F(CrBankRecReports, OutOfBalanceEntriesByFundChoice)
{
    struct Case {
        const char* options;
        const char* tail;
        std::vector<std::string> amounts;
    };
    // The first flag at the end of the statement follows the shared checking option, the second
    // limits the entries to the account's funds. ALLFUNDS turns only the second to 'n', which adds
    // the -7.00 of fund 100; the rows come in fund order.
    const Case cases[] = {{"", "'y','y')", {"-15.00", "5.00"}}, {"ALLFUNDS", "'y','n')", {"-7.00", "-15.00", "5.00"}}};
    for (const Case& c : cases) {
        TCRRptBankRecExec runner(brTemplate());
        runner.SetExtraOptions(c.options);
        runner.ReconciliationKey = key;
        const std::string sql = runner.OutOfBalanceGLTranSQL();
        EXPECT_EQ(sql, std::string("Select * from cr_rpt_bankrec_gltran_exec(:cr_bank_reconciliation_id, "
                                   ":UnclearedDiff, ") +
                           c.tail)
            << c.options;
        Fetch(runner);
        EXPECT_EQ(Column(Detail(runner, "BankRecOutofBalGLTran"), "AMOUNT"), c.amounts) << c.options;
    }
    // Without shared checking only the account's own fund.
    SetOptions("d", false);
    TCRRptBankRecExec own(brTemplate());
    own.ReconciliationKey = key;
    // The runner must see the changed option: with shared checking off the first flag becomes 'n'
    // while the limit to the account's funds stays 'y'.
    EXPECT_NE(own.OutOfBalanceGLTranSQL().find("'n','y')"), std::string::npos);
    // An outstanding difference of 0 lists nothing.
    EXPECT_EQ(Value("select count(*) from cr_rpt_bankrec_gltran_exec(" + std::to_string(key) + ", 0, 'y', 'n')"), "0");
}

// The deposits of the period not posted to the ledger, of the printed
// reconciliation's account only, whether the run is for its key or from the
// report tree; the code's apostrophe is doubled by the literal writer.
TEST_F(CrBankRecReports, UnpostedDepositsOfTheAccountOnly)
{
    // The period runs from the date of the first deposit, 2026-02-27, to the statement date, both
    // included.
    const std::string where =
        "Update_GL_Yn = 'n' and Cr_Deposit_date >= '2026-02-27' and Cr_Deposit_date <= '2026-03-31' and "
        "cr_deposits.Bank_ID = 1 and cr_deposits.bank_account_code = 'CITY''S'";
    for (bool tree : {false, true}) {
        TCRRptBankRecExec runner(brTemplate());
        if (tree)
            runner.WhereText = CrBankRecWhereText(kBrAccount, brDate("2026-03-31"));
        else
            runner.ReconciliationKey = key;
        Fetch(runner);
        // Checked after the fetch, because a run from the tree has no key and can learn account
        // and period only from the row it fetched.
        EXPECT_EQ(runner.OutOfBalanceDepositsWhere(), where) << tree;
        const TQorReportRowSet& rows = Detail(runner, "BankRecOutofBalDep");
        EXPECT_EQ(Column(rows, "CR_DEPOSIT_AMOUNT"), (std::vector<std::string>{"12.34"})) << tree;
        EXPECT_EQ(Column(rows, "BANK_ACCOUNT_CODE", ""), (std::vector<std::string>{kBrAccount})) << tree;
    }
}

TEST_F(CrBankRecReports, AReportWithoutRowsStillPrints)
{
    TCRRptBankRecExec runner(brTemplate());
    // No reconciliation was saved for this date, so the condition is valid but finds nothing.
    runner.WhereText = CrBankRecWhereText(kBrAccount, brDate("2026-04-30"));
    const std::string pdf = dir.file("empty.pdf");
    ToPdf(runner, pdf);
    runner.Preview();
    // An empty result must neither set the flag nor show a message; the page with its title is
    // printed all the same.
    EXPECT_FALSE(runner.NoRecords);
    EXPECT_TRUE(presenter.Messages.empty());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    qortest::ExpectInOrder(brPdfText(pdf), {"Bank Reconciliation Report", "Page 1 of 1"});
}

TEST_F(CrBankRecReports, TheTemplatePrintsFiguresAndSections)
{
    TCRRptBankRecExec runner(brTemplate());
    // Widens the ledger section to every fund, so the -7.00 of fund 100 has to be printed as well.
    runner.SetExtraOptions("ALLFUNDS");
    const std::string pdf = dir.file("bankrec.pdf");
    ToPdf(runner, pdf);
    runner.PreviewForReconciliation(key);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = brPdfText(pdf);
    // Every figure as the model gives it, in the template's format.
    auto* rec = dynamic_cast<TCRBankReconciliation*>(storage.FindCrBankReconciliation(key));
    ASSERT_NE(rec, nullptr);
    rec->LoadGLBalances();
    // Formats the model's amounts just as the template does, so the printed text can be compared
    // without repeating each figure.
    auto printed = [](qor::Money value) { return FormatValue(ReportValue(value), "#,0.00"); };
    // The order is part of the check. Texts such as "CITY'S" and "12.34" appear twice because they
    // are expected once in an earlier section and again among the deposits not posted.
    qortest::ExpectInOrder(text, {"Bank Reconciliation Report",
                                  "CITY'S",
                                  "First National",
                                  "03/31/2026",
                                  "Starting Balance:",
                                  "1,000.00",
                                  rec->TotalDepositCountCaption(),
                                  printed(rec->TotalDepositAmt()),
                                  rec->TotalWithdrawalCountCaption(),
                                  printed(rec->TotalWithdrawalAmt()),
                                  "Cleared Balance:",
                                  printed(rec->ClearedBalance()),
                                  "Ending Balance:",
                                  "880.00",
                                  "Difference:",
                                  printed(rec->Difference()),
                                  "Deposits",
                                  "03/02/2026",
                                  "03/05/2026",
                                  "03/20/2026",
                                  "03/25/2026",
                                  "12.34",
                                  "Checks and Withdrawals",
                                  "1000",
                                  "Water Works",
                                  "1001",
                                  "ACME Supply",
                                  "1002",
                                  "Payroll",
                                  "50.00",
                                  "General Ledger Balances",
                                  "200",
                                  "300",
                                  "Out of Balance Ledger Entries",
                                  "100-000-10100.000",
                                  "-7.00",
                                  "200-000-10100.000",
                                  "-15.00",
                                  "300-000-10100.000",
                                  "5.00",
                                  "Deposits Not Posted to the General Ledger",
                                  "03/25/2026",
                                  "CITY'S",
                                  "12.34"});
    // The ledger side beside the statement side.
    qortest::ExpectInOrder(
        text, {rec->TotalUnclearedDepositCountCaption(), printed(rec->TotalUnclearedDepositAmt()),
               rec->TotalUnclearedWithdrawalCountCaption(), printed(rec->TotalUnclearedWithdrawalAmt()),
               "Statement Balance:", "880.00", "G/L Balance:", printed(rec->GLBalanceAsOf()), "Outstanding Balance:",
               printed(rec->UnclearedBalance()), "Difference:", printed(rec->OutstandingDifference())});
    EXPECT_EQ(printed(rec->TotalDepositAmt()), "150.01");
    EXPECT_EQ(rec->TotalUnclearedDepositCountCaption(), "2 Outstanding Deposits (minus):");
    // ALLFUNDS widens only the ledger entries; the list of deposits not posted stays with the
    // printed account.
    EXPECT_EQ(text.find("77.00"), std::string::npos) << "GEN's deposit";
    // Kept in a named variable because the match results point into this string and are still read
    // after the search.
    const std::string info = qortest::RunTool("pdfinfo", {pdf});
    std::smatch pages;
    ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+([0-9]+)"))) << info;
    // The page count comes from the PDF itself, so a report that grows or shrinks by a page is
    // compared at its real length.
    qortest::ExpectPdfPagesLikePictures(pdf, dir.file("BankRec"), "BankRec", std::stoi(pages[1]));
}

// A withdrawal whose bank entry carries no date is listed without one; the
// other lines keep theirs.
TEST_F(CrBankRecReports, ALineWithoutADatePrintsNoDate)
{
    // Day zero of the date type, 1899-12-30, stands for no date. It is written straight into the
    // saved line, since the fixture's checks all have dates.
    Exec("update CR_BANK_REC_WITHDRAWALS set WITHDRAWAL_DATE = '1899-12-30' where CHECK_NUM = '1001'");
    TCRRptBankRecExec runner(brTemplate());
    const std::string pdf = dir.file("dateless.pdf");
    ToPdf(runner, pdf);
    runner.PreviewForReconciliation(key);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = brPdfText(pdf);
    // Each date is printed before its check number. Check 1001 follows the line of 1000 with no
    // date of its own, and the next date belongs to 1002.
    qortest::ExpectInOrder(text, {"Checks and Withdrawals", "03/08/2026", "1000", "Water Works", "1001", "ACME Supply",
                                  "03/12/2026", "1002"});
    EXPECT_EQ(text.find("12/30/1899"), std::string::npos) << text;
}

// The wizard's print operation: the seeded task default, the fixed document
// registered for the runner key, the preview printed to a PDF file.
TEST_F(CrBankRecReports, TheWizardsReportPrintsThroughThePreferredTemplate)
{
    qortest::ReportSetupEnvironment env;
    // The environment's standard folder needs its own copy of the template, because the setting
    // names it relative to that folder.
    std::filesystem::create_directories(env.Standard + "bankrec");
    std::filesystem::copy_file(brTemplate(), env.Standard + "bankrec/BankRec.rtm");
    SeedBankRecReportList();
    TQorMetadataINIFile& app = AppOptionsService().OptionFile();
    EXPECT_EQ(app.ReadString("Print BankRec", "Reports1", ""), "standard/bankrec/BankRec.rtm");
    // Once: a list the office changed stays.
    app.WriteString("Print BankRec", "Reports1", "mine/Other.rtm");
    // A second seeding must find the entry present and leave the changed value alone.
    SeedBankRecReportList();
    EXPECT_EQ(app.ReadString("Print BankRec", "Reports1", ""), "mine/Other.rtm");
    // The user's own setting leads back to the template copied above, while the application's list
    // still names mine/Other.rtm, which this test does not create. The report can print only if
    // the user's entry is preferred.
    UserOptionsService().OptionFile().WriteString("Print BankRec", "Reports1", "standard/bankrec/BankRec.rtm");

    RegisterCRBankRecReportRunner();
    const std::string pdf = dir.file("wizard.pdf");
    // This is a setting shared by the whole process, so it must be cleared again after the run or
    // later prints would go to the same file.
    TQorReportBuilderDataModule::DefaultPrinterOutputFile() = pdf;
    bool previewed = false;
    presenter.QueueDialog([&](QDialog& dialog) {
        auto* preview = dynamic_cast<TQorReportPreviewForm*>(&dialog);
        previewed = preview != nullptr;
        // Printing from inside the preview opens the print dialog while the preview is still up,
        // so the answers must be queued in this order: preview first, print dialog second.
        if (preview && preview->onPrint) preview->onPrint();
        dialog.reject();
    });
    presenter.QueueDialog([](QDialog& dialog) { dialog.accept(); });  // the print dialog
    ShowBankRecReport(key, "VIEW");
    TQorReportBuilderDataModule::DefaultPrinterOutputFile().clear();
    // Both registrations outlive the test unless removed. This is done before the assertions,
    // since a failing ASSERT would leave the test at once and skip it.
    UnregisterFixedDocumentRunner("CR_RPT_BANKREC_EXEC");
    UnregisterReportRunner("CR_RPT_BANKREC_EXEC");
    EXPECT_TRUE(previewed);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    qortest::ExpectInOrder(brPdfText(pdf), {"Bank Reconciliation Report", "CITY'S", "150.01", "880.01",
                                            "Out of Balance Ledger Entries", "-15.00", "12.34"});
}

}  // namespace
