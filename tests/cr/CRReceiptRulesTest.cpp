// The receipt checks before a save on a real database: every failing check
// in step order in one exception, the None code with several rows, the
// required total, the transaction date by posting option, and the missing
// ledger accounts listed once each.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CrBalanceFunds.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "QorConversions.h"
#include "QorTransactionDateRule.h"

namespace {

using crtest::CrMoney;
using crtest::CrReceiptsDbTest;

// The fiscal-year rule stands apart from the receipt checks here: it passes,
// or refuses with its own text, and records what it was asked.
class CrRulesTestDateRule : public IQorTransactionDateValidator {
public:
    // The rule itself is handed over to the rules object, but the counter stays with the test and
    // must outlive the rule.
    explicit CrRulesTestDateRule(std::string refusal, int* calls) : refusal_(std::move(refusal)), calls_(calls) {}
    void Validate(const std::string&, qor::DateTime) override
    {
        // Counted before the refusal is thrown, so a refused call counts as well.
        ++*calls_;
        if (!refusal_.empty()) throw qor::Exception(refusal_);
    }
    bool InPriorYear() const override { return false; }

private:
    std::string refusal_;
    int* calls_;
};

// Runs the checks on receipts from the shared database fixture and returns their messages as a
// plain list, which the tests can compare including the order.
class CrReceiptRules : public CrReceiptsDbTest {
protected:
    // The messages of the checks (empty when they passed).
    std::vector<std::string> Check(TCRReceipt& receipt, const std::string& refusal = "")
    {
        // A new rules object for each call, so the list holds the messages of this run only, even
        // when one receipt is checked several times.
        TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>(refusal, &dateRuleCalls));
        bool raised = false;
        try {
            rules.CheckReceipt();
        } catch (const EQorSimpleOrDetailException&) {
            raised = true;
        }
        std::vector<std::string> messages;
        // The messages are read from the rules and not from the exception, so they are available
        // whether or not the check raised.
        for (int i = 0; i < rules.ErrorList().count(); ++i) messages.push_back(rules.ErrorList()[i]);
        // Ties the two results together: the check must raise exactly when the list has messages.
        // Exceptions of other types are not caught and fail the test.
        EXPECT_EQ(raised, !messages.empty());
        return messages;
    }
    int dateRuleCalls = 0;
};

TEST_F(CrReceiptRules, EveryFailingCheckInStepOrder)
{
    struct Case {
        const char* what;
        bool blankDept, blankDate, noPayment, noLines;
        std::string refusal;
        std::vector<std::string> expected;
    };
    // Each case lists its messages in the order of the checks. A blank department and missing
    // lines give the department message first; a refusal by the date rule comes after the
    // receipt's own messages.
    const std::vector<Case> cases = {
        {"a sound receipt", false, false, false, false, "", {}},
        {"no lines: no zero-debit message", false, false, false, true, "", {kCrRcptNoLines}},
        {"two failures in step order", true, false, false, true, "", {kCrRcptDeptBlank, kCrRcptNoLines}},
        {"date and payment type", false, true, true, false, "", {kCrRcptDateBlank, kCrRcptPaymentBlank}},
        {"the date rule's refusal is one more message",
         false,
         false,
         false,
         true,
         "Closed year.",
         {kCrRcptNoLines, "Closed year."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCRReceipt& receipt = NewReceipt();
        // The line is added while the receipt is still complete; the fields under test are blanked
        // afterwards.
        if (!c.noLines) AddLine(receipt, "NONE", CrMoney("10.00"));
        if (c.blankDate) receipt.SetPaymentDate(0);
        if (c.noPayment) receipt.SetCrPaymentTypeId(0);
        if (c.blankDept) receipt.SetCrDeptId(0);
        dateRuleCalls = 0;
        EXPECT_EQ(c.expected, Check(receipt, c.refusal));
        // The date rule is asked exactly once per check, even when the payment date is blank or
        // other checks have failed.
        EXPECT_EQ(1, dateRuleCalls);
        EXPECT_EQ(c.noLines ? "0.0000" : "10.0000", receipt.AmountDue().toString());
    }
}

TEST_F(CrReceiptRules, NoneCodeWithSeveralRowsAndRequiredTotal)
{
    TCRReceipt& split = NewReceipt();
    AddLine(split, "SPLIT", CrMoney("5.00"));
    const std::vector<std::string> messages = Check(split);
    const std::string none = std::string(
                                 "Transaction code SPLIT has more than one detail line and may not be used "
                                 "when the calculation type is None.\n\r") +
                             kCrRcptNoneSeveralRowsHelp;
    // Only the presence of this message is tested, so other messages for the same receipt do not
    // matter here.
    EXPECT_NE(std::find(messages.begin(), messages.end(), none), messages.end());

    TCRReceipt& fixed = NewReceipt();
    AddLine(fixed, "NONE", CrMoney("99.00"));
    fixed.TotalIsFree = false;
    // The line adds up to 99.00 against a required 100.00, which must give exactly one message.
    // Once the requirement is lowered to 99.00 the same receipt passes.
    fixed.RequiredTotal = CrMoney("100.00");
    const std::vector<std::string> total = Check(fixed);
    ASSERT_EQ(1u, total.size());
    EXPECT_EQ(0u, total[0].find("The total amount for this receipt must be ")) << total[0];
    // Both amounts appear in the text, so the positions are compared: the required one must come
    // before the words that introduce the current one.
    EXPECT_LT(total[0].find("100.00"), total[0].find("The current receipt amount is ")) << total[0];
    EXPECT_NE(total[0].find("99.00. Please change"), std::string::npos) << total[0];
    fixed.RequiredTotal = CrMoney("99.00");
    EXPECT_TRUE(Check(fixed).empty());
}

TEST_F(CrReceiptRules, TransactionDateByPostingOption)
{
    SetOptions("r", false);
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "NONE", CrMoney("10.00"));
    receipt.SetTransactionDate(0);
    EXPECT_EQ(std::vector<std::string>{kCrRcptTranDateBlank}, Check(receipt));
    // One less than the payment date is already refused as too early, while the payment date
    // itself passes below; the limit is inclusive.
    receipt.SetTransactionDate(receipt.PaymentDate() - 1);
    EXPECT_EQ(std::vector<std::string>{kCrRcptTranDateEarly}, Check(receipt));
    receipt.SetTransactionDate(receipt.PaymentDate());
    EXPECT_TRUE(Check(receipt).empty());

    SetOptions("d", false);
    EXPECT_TRUE(Check(receipt).empty());
    // The check is not read-only: under this option it clears the transaction date that was set
    // above.
    EXPECT_EQ(0, receipt.TransactionDate());
}

TEST_F(CrReceiptRules, MissingLedgerAccountsListsEachAccountOnce)
{
    // 10 and 110 are different accounts; the second must not hide behind
    // the first.
    AddCode(20, "MISS", 3);
    AddCodeRow(201, 20, 1, "0", "110-000-10100.000");
    AddCode(21, "MISS2", 3);
    // This account number is the tail of the one above, 110-000-10100.000, so a plain substring
    // search in the finished list would wrongly take it as already present.
    AddCodeRow(211, 21, 1, "0", "10-000-10100.000");
    // Only the lines' own accounts: no due-to/due-from lines between the funds.
    TCrBalanceFundsFactory::Register([](TCrReceiptDetailDistEntries& lines, const TBBBankAccount* account) {
        return std::make_unique<TCrBalanceAgencyFundsNone>(lines, account);
    });
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "MISS", CrMoney("1.00"));
    // A second line with the same code, so its account comes up twice and must still be listed
    // once.
    AddLine(receipt, "MISS", CrMoney("2.00"));
    AddLine(receipt, "MISS2", CrMoney("3.00"));
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    std::string list;
    int count = 0;
    rules.MissingLedgerAccounts(list, count);
    // The summary's credit account is missing from this ledger too.
    std::vector<std::string> listed;
    // Splits the list at the commas. After the last one find returns npos, and substr then takes
    // the rest of the text before the loop ends.
    for (size_t from = 0;;) {
        const size_t comma = list.find(',', from);
        listed.push_back(list.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // The accounts stand in the order they are first met: the first code's account, the credit
    // account of the summary code, then the account of the second code. Three receipt lines give
    // three accounts.
    const std::vector<std::string> expected{"110-000-10100.000", "100-000-40000.000", "10-000-10100.000"};
    EXPECT_EQ(expected, listed);
    EXPECT_EQ(3, count);
}

}  // namespace

namespace {

// Tests saving in two stages: SaveData puts the rows into the storage, and ApplyUpdates writes
// them to the database, where the tests read them back with SQL.
class CrReceiptSave : public CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        CrReceiptsDbTest::SetUp();
        // Fixes the prefix and the next number of department 5, so the first receipt saved gets
        // 100 and later ones count up from there.
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'A', NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
    }
    TCRReceipt& PaidReceipt()
    {
        TCRReceipt& receipt = NewReceipt();
        // Starts without a number, so that the save has to draw one from the department.
        receipt.SetReceiptNum(0);
        AddLine(receipt, "NONE", CrMoney("10.00"));
        receipt.SetCheckNumbers("1234");
        // The check pays exactly the 10.00 of the single line, so the receipt balances.
        receipt.SetCheckAmountPaid(CrMoney("10.00"));
        return receipt;
    }
    std::string Count(const std::string& table, int receiptId)
    {
        // The table name goes into the SQL as it stands, so it must be a table with a
        // CR_RECEIPT_ID column. The count comes back as text, which is why the tests compare it
        // with "1" or "2".
        return Value("select count(*) from " + table + " where CR_RECEIPT_ID = " + std::to_string(receiptId));
    }
    int dateRuleCalls = 0;
};

TEST_F(CrReceiptSave, TheAppliedReceiptReadsBackWithItsNewestNumber)
{
    TCRReceipt& receipt = PaidReceipt();
    const int id = receipt.CrReceiptId();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    rules.SaveData();
    EXPECT_EQ(100, receipt.ReceiptNum());
    // The displayed number is the prefix followed by the number padded to seven digits: A and
    // 0000100.
    EXPECT_EQ("A0000100", receipt.UIReceiptNbr());
    // What the window does when the database refused the number.
    rules.TakeNewReceiptNumber();
    EXPECT_EQ(101, receipt.ReceiptNum());
    storage.ApplyUpdates();
    EXPECT_EQ("101", Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id)));
    // Two numbers were drawn, 100 and 101, so the department now stands at 102 although only 101
    // was stored.
    EXPECT_EQ("102", Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"));
    // Taking a new number after the save must not duplicate the rows already prepared: there is
    // still one detail and one check.
    EXPECT_EQ("1", Count("CR_RECEIPT_DETAILS", id));
    EXPECT_EQ("10.0000", StoredDistTotal(id));
    EXPECT_EQ("10.0000", StoredBankTotal(id));
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS", id));
    // Neither account of the summary code is in this ledger.
    EXPECT_EQ("2", Count("CR_RECEIPTS_WARNINGS", id));
    EXPECT_EQ("1234",
              Value("select CHECK_NUMBER from CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)));
}

TEST_F(CrReceiptSave, ThePayerAndClerkAreStoredWithTheirUpperCaseCopies)
{
    TCRReceipt& receipt = PaidReceipt();
    const int id = receipt.CrReceiptId();
    // Mixed case, an apostrophe and an ampersand in one name: the stored name must keep them all,
    // and the copy may differ only in case.
    receipt.SetCustomerName("o'Brien & Sons");
    receipt.SetAddress1("12 elm st");
    receipt.SetCity("Springfield");
    receipt.SetModifiedby("anne");
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    rules.SaveData();
    storage.ApplyUpdates();
    const std::string where = " from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id);
    EXPECT_EQ("o'Brien & Sons", Value("select CUSTOMER_NAME" + where));
    EXPECT_EQ("O'BRIEN & SONS", Value("select CUSTOMER_NAME_UPPER" + where));
    EXPECT_EQ("12 ELM ST", Value("select ADDRESS1_UPPER" + where));
    EXPECT_EQ("SPRINGFIELD", Value("select CITY_UPPER" + where));
    // The receipts list finds the payer by the start of the name in any case.
    EXPECT_EQ("1", Value("select count(*) from CR_LIST_RECEIPTS where CUSTOMER_NAME_UPPER starting with 'O''BRIEN' and "
                         "CR_RECEIPT_ID = " +
                         std::to_string(id)));
}

TEST_F(CrReceiptSave, AFailedApplyThenARetryStoresEveryRowOnce)
{
    TCRReceipt& receipt = PaidReceipt();
    const int id = receipt.CrReceiptId();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    rules.SaveData();
    // The collision below depends on this receipt holding number 100, so the test stops if it got
    // another.
    ASSERT_EQ(100, receipt.ReceiptNum());
    // Another workstation stores number 100 first.
    Exec(
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID) values (9000, 5, "
        "100, 2)");
    EXPECT_ANY_THROW(storage.ApplyUpdates());
    // The failed apply leaves the rows of the first save in the storage. They have to be dropped
    // before the second SaveData, or each would be stored twice; the counts below check this.
    rules.DiscardSaveRows();
    rules.SaveData();
    // The retry draws a new number instead of repeating the 100 that is now taken.
    EXPECT_EQ(101, receipt.ReceiptNum());
    storage.ApplyUpdates();
    EXPECT_EQ("101", Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id)));
    EXPECT_EQ("1", Count("CR_RECEIPT_DETAILS", id));
    EXPECT_EQ("10.0000", StoredDistTotal(id));
    EXPECT_EQ("10.0000", StoredBankTotal(id));
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS", id));
    EXPECT_EQ("2", Count("CR_RECEIPTS_WARNINGS", id));
}

TEST_F(CrReceiptSave, PostingByReceiptThatFailsLeavesNothingAfterTheDiscard)
{
    // Neither account of the summary code is in this ledger: the posting
    // of the save fails after the receipt's rows were added.
    SetOptions("r", false);
    TCRReceipt& receipt = PaidReceipt();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    // The receipt's own line was added before the save, so the discard is measured against this
    // count and not against zero.
    const int details = storage.CrReceiptDetailsWorking().Count();
    EXPECT_ANY_THROW(rules.SaveData());
    rules.DiscardSaveRows();
    EXPECT_EQ(details, storage.CrReceiptDetailsWorking().Count());
    // The check row is created by the save, so none may remain, unlike the detail line that was
    // there before.
    EXPECT_EQ(0, storage.CrReceiptCheckDetailsWorking().Count());
    // The ledger posting must leave neither its transaction nor its entries behind, or the next
    // apply would write part of a posting.
    EXPECT_EQ(0, storage.GlTrxTransactionsWorking().Count());
    EXPECT_EQ(0, storage.GlTrxEntriesWorking().Count());
}

}  // namespace
