// Summary codes on a database made by the schema scripts: the defaults and
// the save of a new code, every check, the bank-account fund test with and
// without shared checking (exact funds, never a substring), the funds
// set-up question with its dialog, and the question about transaction
// codes whose credit fund differs.
#include "CRSummaryCodes.h"

#include <gtest/gtest.h>

#include "CROptionBusinessRules.h"
#include "CrCodesTestDb.h"
#include "QorAnsi.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorExceptions.h"
#include "QorGridView.h"
#include "bbBankAccountFundsFrm.h"
#include <QLineEdit>

namespace {

using crtest::CrCodesDbTest;

// Each test begins with one new, unsaved summary code held by rules. SaveData and DeleteData make
// the rules object let go of that row, so a test that needs the key afterwards has to copy it out
// first.
class CrSummaryCodeRules : public CrCodesDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first and TearDown runs in reverse, so the rules object exists
        // only while the base fixture is set up.
        CrCodesDbTest::SetUp();
        rules = TCRSummaryCodeBusinessRules::CreateWithNewRow();
        rules->InitNewItem();
        code = &rules->SummaryCode();
    }
    void TearDown() override
    {
        rules.reset();
        CrCodesDbTest::TearDown();
    }
    // The code and description get fixed, valid texts, so a test varies only the bank and the
    // accounts. An empty string blanks a field, which is how tests reach the checks for missing
    // values.
    void Fill(const char* bankAccount, const char* debit, const char* credit)
    {
        code->SetSummaryCode("Parks");
        code->SetSummaryDescr("Park fees");
        code->SetBankAccountCodeStr(bankAccount);
        code->SetDebitAcntNbr(debit);
        code->SetCreditAcntNbr(credit);
    }
    std::vector<std::string> Messages() { return crtest::CheckMessages(*rules); }
    // The funds dialog gets these funds and OK.
    void QueueFunds(std::vector<const char*> funds)
    {
        // The lambda runs later, when the check opens the dialog, so it captures the vector by
        // value. That copies only the pointers: the fund strings themselves must live until the
        // check has run.
        presenter.QueueDialog([funds](QDialog& dialog) {
            // A cast to a reference throws when a different dialog opens, so the wrong form cannot
            // pass unnoticed.
            auto& form = dynamic_cast<TBBBankAccountFundsAddForm&>(dialog);
            EXPECT_EQ("GEN", form.BankAccountEdit()->text().toStdString());
            TQORCXGDataSource* source = form.cxgBankAccountFunds->DataSource();
            // Rows go straight into the grid's data source: AppendRecord yields the record index,
            // and value 1 of that record takes the fund code.
            for (const char* fund : funds) source->SetValue(source->AppendRecord(), 1, QByteArray(fund));
            form.accept();
        });
    }

    std::unique_ptr<TCRSummaryCodeBusinessRules> rules;
    // Not owned. SetUp points it into rules, and it does not follow when a test replaces rules, so
    // such a test must go through rules->SummaryCode() instead.
    TCRSummaryCode* code = nullptr;
};

TEST_F(CrSummaryCodeRules, ANewCodeIsActiveInTheDefaultDepartmentAndSavesDepartmentZeroAsNull)
{
    // The key is there before the save. The code WATER already stored has key 1, as the last
    // lookup of this test shows.
    EXPECT_EQ(101, code->CrSummaryId());
    EXPECT_EQ(5, code->CrDeptId());
    EXPECT_TRUE(code->ActiveYnBool());
    Fill("GEN", "100-000-10100.000", "100-000-40000.000");
    // Setting the bank account by its code also resolves the bank id: GEN gives 1.
    EXPECT_EQ(1, code->BankId());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ("01", code->CycleCodeDn());
    // Zero means no department. It has to reach the table as null, which the count below tests
    // together with the key.
    code->SetCrDeptId(0);
    // Read before SaveData, because the row is released by the save and code may not be used after
    // it.
    const std::string key = std::to_string(code->CrSummaryId());
    rules->SaveData();
    EXPECT_FALSE(rules->HasSummaryCode());
    EXPECT_EQ("1", Value("select count(*) from CR_SUMMARY_CODES where CR_DEPT_ID is null and CR_SUMMARY_ID = " + key));
    EXPECT_EQ("PARKS", Value("select SUMMARY_CODE_UPPER from CR_SUMMARY_CODES where CR_SUMMARY_ID = " + key));
    // The lookup ignores case: Parks was stored with the upper-case copy PARKS, and parks still
    // finds it.
    EXPECT_EQ(101, TCRSummaryCodeBusinessRules::FindByCode("parks")->CrSummaryId());
    EXPECT_EQ(1, TCRSummaryCodeBusinessRules::FindByCode("water")->CrSummaryId());
}

TEST_F(CrSummaryCodeRules, EachCheckWithoutSharedChecking)
{
    // Each failing row breaks one rule alone. In the last one debit and credit share fund 200, so
    // only the bank account's fund of 100 objects.
    struct Case {
        const char* bank;
        const char* debit;
        const char* credit;
        std::vector<std::string> messages;
    } cases[] = {
        {"GEN", "100-000-10100.000", "100-000-40000.000", {}},
        {"GEN",
         "100-000-10100.000",
         "200-300-40000.000",
         {"The Debit and Credit Account numbers must be from the same fund."}},
        {"GEN",
         "100-000-10100.000",
         "100-000-10100.000",
         {"The Debit and Credit Account numbers may not be the same account."}},
        {"GEN",
         "200-000-10100.000",
         "200-000-40000.000",
         {"The Debit Account # must match the bank account fund of 100."}},
    };
    // With the bank blank as well, the two blank accounts add no message of their own, so exactly
    // three are expected.
    Fill("", "", "");
    code->SetSummaryCode("");
    code->SetSummaryDescr("");
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Summary code may not be left blank.  Please enter a summary code.",
                              "Description may not be left blank.  Please enter a description.",
                              "Bank Code may not be left blank.  Please enter a bank code.",
                          }));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.debit) + " " + c.credit);
        // The same row is refilled for each case. Comparing the whole list shows that no message
        // of the case before is carried over.
        Fill(c.bank, c.debit, c.credit);
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(CrSummaryCodeRules, WithSharedCheckingTheDebitFundMustBeOneOfTheBankAccountsFunds)
{
    SetOptions("d", true);
    AddBankAccount("SHR", "100", true);
    AddBankFund(1, "SHR", "100");
    AddBankFund(2, "SHR", "200");
    // Fund 10 is the telling case: it occurs inside the text 100,200, so a plain text search would
    // accept it, while a comparison of whole funds refuses it.
    struct Case {
        const char* fund;
        bool passes;
    } cases[] = {{"100", true}, {"200", true}, {"300", false}, {"10", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fund);
        // The credit account stays blank so that the debit fund is the only thing under test.
        Fill("SHR", (std::string(c.fund) + "-000-10100.000").c_str(), "");
        const std::vector<std::string> messages = Messages();
        if (c.passes)
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages,
                      (std::vector<std::string>{"The Debit Account # must match the bank account fund of 100,200."}));
    }
}

TEST_F(CrSummaryCodeRules, ABlankDebitAsksForTheFundsAndStoresOnlyTheFundRows)
{
    Fill("GEN", "", "100-000-40000.000");
    // Answers and dialogs are queued beforehand because the check asks its question while it runs.
    // With No, the check fails and no dialog opens.
    presenter.QueueAnswer(mrNo);
    EXPECT_EQ(
        Messages(),
        (std::vector<std::string>{"You must setup bank account fund(s) for GEN before you may save this record."}));
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ(presenter.Messages[0].Text,
              "You must setup bank account fund(s) for GEN before you may save this record.  Do you wish to edit "
              "them now?");
    EXPECT_EQ(TMsgDlgType::mtError, presenter.Messages[0].Type);

    presenter.QueueAnswer(mrYes);
    QueueFunds({"100", "200"});
    EXPECT_TRUE(Messages().empty());
    // The list covers both rounds so far; its single entry shows that the earlier No opened
    // nothing.
    EXPECT_EQ(std::vector<std::string>{"BBBankAccountFundsAddForm"}, presenter.Dialogs);
    EXPECT_EQ("2", Value("select count(*) from BB_BANK_ACCOUNT_FUNDS where BANK_ACCOUNT_CODE = 'GEN'"));
    // The summary code itself waits for the save.
    EXPECT_EQ("1", Value("select count(*) from CR_SUMMARY_CODES"));

    // Cancel in the dialog stores nothing and fails the check.
    Exec("delete from BB_BANK_ACCOUNT_FUNDS");
    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ("0", Value("select count(*) from BB_BANK_ACCOUNT_FUNDS"));
}

// The fund rows are inserted by a statement built by hand: a fund code the
// database cannot hold is refused as the table layer refuses it, naming the
// field and the characters, and no fund row is stored.
TEST_F(CrSummaryCodeRules, AFundCodeTheDatabaseCannotHoldIsRefusedAndNoFundIsStored)
{
    Fill("GEN", "", "100-000-40000.000");
    // Kept in a local variable because QueueFunds stores only the pointer. Of the two characters
    // the message below names just the first, so the second one is storable.
    const std::string fund = qor::qStringToAnsi(QString::fromUtf8("\u0141\u00f3"));
    presenter.QueueAnswer(mrYes);
    // The valid fund 100 goes in ahead of the refused one, so the count of zero at the end also
    // proves that the good row was not left behind.
    QueueFunds({"100", fund.c_str()});
    EXPECT_EQ(
        Messages(),
        (std::vector<std::string>{"You must setup bank account fund(s) for GEN before you may save this record."}));
    ASSERT_FALSE(presenter.Messages.empty());
    // The set-up question was shown first, so the refusal is the last message. The check itself
    // still reports the missing funds.
    EXPECT_EQ(presenter.Messages.back().Text,
              qor::qStringToAnsi(QString::fromUtf8("Fund Code holds characters the database cannot store: \u0141.")));
    EXPECT_EQ("0", Value("select count(*) from BB_BANK_ACCOUNT_FUNDS"));
}

TEST_F(CrSummaryCodeRules, TransactionCodesWithAnotherCreditFundAreAskedAbout)
{
    SetOptions("d", true);
    AddBankAccount("SHR", "100", true);
    AddBankFund(1, "SHR", "100");
    Exec(
        "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE) values "
        "(1, 5, 1, 'DOG')");
    // The line uses summary code 1 with credit fund 200, while the funds of SHR hold only 100.
    // This mismatch brings up the question.
    Exec(
        "insert into CR_TRANSACTION_CODE_DETAILS (CR_TRANSACTION_CODE_DETAIL_ID, CR_TRANSACTION_CODE_ID, "
        "CR_REPORTING_CAT_ID, CR_SUMMARY_ID, CREDIT_FUND_CODE) values (1, 1, 1, 1, '200')");
    rules.reset();
    // The question concerns lines that refer to a stored summary code, so the new row is dropped
    // and the rules are rebuilt over code 1.
    rules = TCRSummaryCodeBusinessRules::CreateOverRow(*TCRSummaryCodeBusinessRules::FindByKey(1));
    rules->SummaryCode().SetBankAccountCodeStr("SHR");
    presenter.QueueAnswer(mrNo);
    // Answering No aborts by exception instead of adding to the list of messages, so CheckAll is
    // called directly here.
    EXPECT_THROW(rules->CheckAll(), qor::EAbort);
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ(presenter.Messages[0].Text,
              "This Summary Code is used with a Transaction Codes whose Credit Nbr fund does not match the Debit "
              "Account # fund of this Summary Code.\r\nIf you save this Summary Code, please edit the related "
              "Transaction Codes or the receipt will not save.\r\nDo you wish to continue?");
    presenter.QueueAnswer(mrYes);
    EXPECT_NO_THROW(rules->CheckAll());
}

TEST_F(CrSummaryCodeRules, TheBankAndTheAccountsMustShareAFiscalYear)
{
    AddSecondCycle();
    // Debit and bank lie in fund 100 and the credit in fund 300, which belongs to the second
    // cycle. Differing funds break another rule too, hence two messages, of which the second is
    // compared.
    Fill("GEN", "100-000-10100.000", "300-000-40000.000");
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(messages[1], "The fiscal year for the bank does not match the fiscal year for the selected account.");
}

TEST_F(CrSummaryCodeRules, DeletingAsksFirst)
{
    // The handler answers through its reference parameter, so nothing needs to be queued. Yes lets
    // DeleteData release the row.
    rules->OnQuestion = [](TQORCustomBusinessRules&, const std::string&, TMsgDlgButtons, int& answer) {
        answer = mrYes;
    };
    rules->DeleteData();
    EXPECT_FALSE(rules->HasSummaryCode());
}

TEST_F(CrSummaryCodeRules, ClosingOffersTheReceiptRefreshOnlyAfterAnAccountChanged)
{
    Fill("GEN", "100-000-10100.000", "100-000-40000.000");
    int refreshes = 0;
    // The hook outlives this function but captures a local counter by reference, so it is emptied
    // again at the end of the test.
    CrRefreshOpenReceiptsHook() = [&] { ++refreshes; };
    struct Case {
        const char* post;
        const char* debit;
        const char* description;
        bool mayRefresh;
        int refreshes;
    } cases[] = {
        {"d", "100-000-10100.000", "Other fees", true, 0},  // only the description
        {"d", "100-000-10200.000", "Park fees", true, 1},   // the debit account
        {"n", "100-000-10200.000", "Park fees", true, 1},   // no posting
        {"r", "100-000-10200.000", "Park fees", true, 0},   // posting per receipt
        {"d", "100-000-10200.000", "Park fees", false, 0},  // without the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.post) + " " + c.debit + " " + c.description);
        SetOptions(c.post, false);
        // Restores the starting debit before the watch looks at it. Case two leaves 10200 behind;
        // without the refill, case three would go from 10200 to 10200 and show no change.
        Fill("GEN", "100-000-10100.000", "100-000-40000.000");
        TCRSummaryCodeAccountsWatch watch;
        // The order matters: the watch sees the accounts when editing starts and again just before
        // the apply, and the closing compares the two.
        watch.EditStarted(*code);
        code->SetDebitAcntNbr(c.debit);
        code->SetSummaryDescr(c.description);
        watch.BeforeApply(*code);
        refreshes = 0;
        // The return value must agree with the hook: true goes with one call, false with none.
        EXPECT_EQ(c.refreshes == 1, watch.WindowClosing(c.mayRefresh));
        EXPECT_EQ(c.refreshes, refreshes);
    }
    CrRefreshOpenReceiptsHook() = nullptr;
}

}  // namespace
