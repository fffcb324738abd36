// The receipt checks before a save on a real database: every failing check
// in step order in one exception, cash and check below zero, the None code
// with several rows, the required total, the transaction date by posting
// option, and the missing ledger accounts listed once each.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptPaymentsList.h"
#include "CRReceiptUtils.h"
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
    // The rules object owns this rule, but calls points into the fixture, so the fixture must
    // outlive the rules. An empty refusal makes each Validate pass; other text is thrown as the
    // message.
    explicit CrRulesTestDateRule(std::string refusal, int* calls) : refusal_(std::move(refusal)), calls_(calls) {}
    void Validate(const std::string&, qor::DateTime) override
    {
        // Counted before the throw, so a refusing call counts as well: the closed-year case also
        // expects exactly one call.
        ++*calls_;
        if (!refusal_.empty()) throw qor::Exception(refusal_);
    }
    bool InPriorYear() const override { return false; }

private:
    std::string refusal_;
    int* calls_;
};

// The date rule of each check counts into one counter of the fixture, which keeps growing from one
// check to the next; a test that asserts the number has to set it back to 0 first.
class CrReceiptRules : public CrReceiptsDbTest {
protected:
    // The messages of the checks (empty when they passed).
    std::vector<std::string> Check(TCRReceipt& receipt, const std::string& refusal = "")
    {
        // A new rules object for each call, so the list read below holds the messages of this
        // check alone, even when a test checks the same receipt several times.
        TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>(refusal, &dateRuleCalls));
        bool raised = false;
        // Only the exception that stands for a list of failures is caught. Another exception type
        // coming out of CheckReceipt ends the test as a failure instead of being read as an
        // ordinary refusal.
        try {
            rules.CheckReceipt();
        } catch (const EQorSimpleOrDetailException&) {
            raised = true;
        }
        std::vector<std::string> messages;
        for (int i = 0; i < rules.ErrorList().count(); ++i) messages.push_back(rules.ErrorList()[i]);
        // An exception with an empty list, or messages without an exception, would let a caller go
        // on with a bad receipt or stop it without a reason. The two must agree in each call,
        // whatever the test itself expects.
        EXPECT_EQ(raised, !messages.empty());
        return messages;
    }
    int dateRuleCalls = 0;
};

// Each case starts from a new receipt and then blanks what its flags name. The whole vector of
// messages is compared, so a message too many, one too few or two in the wrong order all fail.
TEST_F(CrReceiptRules, EveryFailingCheckInStepOrder)
{
    struct Case {
        const char* what;
        bool blankDept, blankDate, noPayment, noLines;
        std::string refusal;
        std::vector<std::string> expected;
    };
    // In the third case the blank department and the missing lines give two messages, department
    // first. The last case shows that the date rule's text joins the same list behind the
    // receipt's own messages and does not replace them.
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
        // The line goes in while the receipt still has its date, payment type and department; they
        // are blanked only afterwards, so that the line is built on a complete receipt.
        if (!c.noLines) AddLine(receipt, "NONE", CrMoney("10.00"));
        if (c.blankDate) receipt.SetPaymentDate(0);
        if (c.noPayment) receipt.SetCrPaymentTypeId(0);
        if (c.blankDept) receipt.SetCrDeptId(0);
        // The counter is shared by the cases, so without this the second case would already read
        // 2.
        dateRuleCalls = 0;
        EXPECT_EQ(c.expected, Check(receipt, c.refusal));
        // The date rule is asked once in each case, also when the payment date is blank or an
        // earlier check has failed: a failing check does not end the run.
        EXPECT_EQ(1, dateRuleCalls);
        // The amount due follows the lines: one line of 10.00 gives 10.0000, and a receipt without
        // lines gives 0.0000. Money prints four decimals.
        EXPECT_EQ(c.noLines ? "0.0000" : "10.0000", receipt.AmountDue().toString());
    }
}

// Cash and check below zero are refused on a receipt of money taken in,
// each by its box's name; the returned item and a void's reversing receipt
// pay money back, and theirs pass.
TEST_F(CrReceiptRules, AmountsBelowZeroAreRefusedButOnReceiptsThatPayBack)
{
    struct Case {
        const char* what;
        TCrReceiptStatusEnum status;
        const char* line;
        const char* cash;
        const char* check;
        std::vector<std::string> expected;
    };
    using S = TCrReceiptStatusEnum;
    // In each row cash and check add up to the line, for example 20.00 and -10.00 to 10.00, or
    // -4.00 and -6.00 to -10.00. The sign is then the only thing that can be refused, and a
    // message about the sums would show up as an extra one.
    const std::vector<Case> cases = {
        {"not deposited", S::esNotDeposited, "10.00", "20.00", "-10.00", {kCrCheckNotNegative}},
        {"pending", S::esPending, "10.00", "-5.00", "15.00", {kCrRcptCashNegative}},
        {"summary", S::esSummary, "-10.00", "-5.00", "-5.00", {kCrRcptCashNegative, kCrCheckNotNegative}},
        {"returned item", S::esReturned, "-10.00", "0.00", "-10.00", {}},
        {"void's reversing receipt", S::esVoided, "-10.00", "-4.00", "-6.00", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCRReceipt& receipt = NewReceipt(c.status);
        AddLine(receipt, "NONE", CrMoney(c.line));
        // Switched off before the amounts are set, so that the check sees the cash and check
        // amounts of the table and not amounts worked out from the lines.
        receipt.AutoCalculateAmounts = false;
        receipt.SetCashAmountPaid(CrMoney(c.cash));
        receipt.SetCheckAmountPaid(CrMoney(c.check));
        receipt.SetTotalAmountPaid(CrMoney(c.line));
        EXPECT_EQ(c.expected, Check(receipt));
    }
}

// Two receipts, two rules. The first uses a code that is split over several detail rows, the
// second has a total that it must reach exactly.
TEST_F(CrReceiptRules, NoneCodeWithSeveralRowsAndRequiredTotal)
{
    TCRReceipt& split = NewReceipt();
    AddLine(split, "SPLIT", CrMoney("5.00"));
    const std::vector<std::string> messages = Check(split);
    // The comparison is exact, down to the line break, which the message writes as \n\r in this
    // order, followed by the shared help text.
    const std::string none = std::string(
                                 "Transaction code SPLIT has more than one detail line and may not be used "
                                 "when the calculation type is None.\n\r") +
                             kCrRcptNoneSeveralRowsHelp;
    // Looked up in the list and not compared with the whole of it, since this receipt may fail
    // other checks too and only this message matters here.
    EXPECT_NE(std::find(messages.begin(), messages.end(), none), messages.end());

    TCRReceipt& fixed = NewReceipt();
    AddLine(fixed, "NONE", CrMoney("99.00"));
    // The required total binds only while the total is not free. The line of 99.00 then misses the
    // 100.00 by 1.00, and that one difference must give exactly one message.
    fixed.TotalIsFree = false;
    fixed.RequiredTotal = CrMoney("100.00");
    const std::vector<std::string> total = Check(fixed);
    ASSERT_EQ(1u, total.size());
    // A text that is not found gives npos, which differs from 0, so this asks for the sentence at
    // the very start of the message.
    EXPECT_EQ(0u, total[0].find("The total amount for this receipt must be ")) << total[0];
    // The required amount has to stand before the sentence about the current amount. If 100.00
    // were absent, find would give npos, the largest value, and the comparison would fail as it
    // should.
    EXPECT_LT(total[0].find("100.00"), total[0].find("The current receipt amount is ")) << total[0];
    EXPECT_NE(total[0].find("99.00. Please change"), std::string::npos) << total[0];
    // The same receipt with the same line passes once the required total is 99.00, so nothing but
    // the difference was refused above.
    fixed.RequiredTotal = CrMoney("99.00");
    EXPECT_TRUE(Check(fixed).empty());
}

// The same receipt goes through the check five times in a row, and each step relies on the date
// and the option that the step before it left.
TEST_F(CrReceiptRules, TransactionDateByPostingOption)
{
    SetOptions("r", false);
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "NONE", CrMoney("10.00"));
    // A date of 0 counts as blank and has its own message, so it is not reported as a date before
    // the payment date.
    receipt.SetTransactionDate(0);
    EXPECT_EQ(std::vector<std::string>{kCrRcptTranDateBlank}, Check(receipt));
    // One day before the payment is too early, while the payment date itself passes: the limit is
    // included.
    receipt.SetTransactionDate(receipt.PaymentDate() - 1);
    EXPECT_EQ(std::vector<std::string>{kCrRcptTranDateEarly}, Check(receipt));
    receipt.SetTransactionDate(receipt.PaymentDate());
    EXPECT_TRUE(Check(receipt).empty());

    SetOptions("d", false);
    // The transaction date still equals the payment date when this check starts and reads 0 after
    // it. With the option "d" the check does more than judge: the receipt comes out of it without
    // a transaction date.
    EXPECT_TRUE(Check(receipt).empty());
    EXPECT_EQ(0, receipt.TransactionDate());
}

TEST_F(CrReceiptRules, MissingLedgerAccountsListsEachAccountOnce)
{
    // 10 and 110 are different accounts; the second must not hide behind
    // the first.
    AddCode(20, "MISS", 3);
    // The account of the second code, 10-000-10100.000, is the tail of this one,
    // 110-000-10100.000. A plain text search in the list built so far would take it for already
    // listed, so accounts have to be compared whole.
    AddCodeRow(201, 20, 1, "0", "110-000-10100.000");
    AddCode(21, "MISS2", 3);
    AddCodeRow(211, 21, 1, "0", "10-000-10100.000");
    // Only the lines' own accounts: no due-to/due-from lines between the funds.
    TCrBalanceFundsFactory::Register([](TCrReceiptDetailDistEntries& lines, const TBBBankAccount* account) {
        return std::make_unique<TCrBalanceAgencyFundsNone>(lines, account);
    });
    TCRReceipt& receipt = NewReceipt();
    // Two lines of the same code name the same accounts, so the second of them must add nothing to
    // the list.
    AddLine(receipt, "MISS", CrMoney("1.00"));
    AddLine(receipt, "MISS", CrMoney("2.00"));
    AddLine(receipt, "MISS2", CrMoney("3.00"));
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    std::string list;
    int count = 0;
    // Both arguments are results: the accounts joined by commas without a space, and how many
    // there are.
    rules.MissingLedgerAccounts(list, count);
    // The summary's credit account is missing from this ledger too.
    std::vector<std::string> listed;
    // Cuts the list at its commas. For the last piece comma is npos, and the huge length that
    // follows is cut down by substr to the rest of the string. An empty list would give one empty
    // piece, which the comparison below refuses.
    for (size_t from = 0;;) {
        const size_t comma = list.find(',', from);
        listed.push_back(list.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // The accounts stand in the order in which the lines first need them: the one of MISS, then
    // the summary's credit account, then the one of MISS2. The second MISS line and the repeated
    // credit account leave no trace.
    const std::vector<std::string> expected{"110-000-10100.000", "100-000-40000.000", "10-000-10100.000"};
    EXPECT_EQ(expected, listed);
    EXPECT_EQ(3, count);
}

}  // namespace

namespace {

// Here the receipts are really stored: SaveData prepares the rows, ApplyUpdates writes them, and
// the tests then read the tables with their own SQL and not through the receipt objects.
class CrReceiptSave : public CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the update below changes a department row that
        // must already be there.
        CrReceiptsDbTest::SetUp();
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'A', NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
    }
    // Returns a receipt that is not stored yet, for a line of 10.00 paid by one check. The number
    // 0 means that it has none, so the save takes the next one of the department, 100 for the
    // first.
    TCRReceipt& PaidReceipt()
    {
        TCRReceipt& receipt = NewReceipt();
        receipt.SetReceiptNum(0);
        AddLine(receipt, "NONE", CrMoney("10.00"));
        receipt.SetCheckNumbers("1234");
        receipt.SetCheckAmountPaid(CrMoney("10.00"));
        return receipt;
    }
    // The count comes back as text, which is why the tests compare it with "1" or "2".
    std::string Count(const std::string& table, int receiptId)
    {
        return Value("select count(*) from " + table + " where CR_RECEIPT_ID = " + std::to_string(receiptId));
    }
    int dateRuleCalls = 0;
};

TEST_F(CrReceiptSave, TheAppliedReceiptReadsBackWithItsNewestNumber)
{
    TCRReceipt& receipt = PaidReceipt();
    const int id = receipt.CrReceiptId();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    // Takes number 100, shown as the prefix A and seven digits, A0000100. Nothing is in the
    // database before ApplyUpdates below.
    rules.SaveData();
    EXPECT_EQ(100, receipt.ReceiptNum());
    EXPECT_EQ("A0000100", receipt.UIReceiptNbr());
    // What the window does when the database refused the number.
    rules.TakeNewReceiptNumber();
    EXPECT_EQ(101, receipt.ReceiptNum());
    // Number 100 was given up for 101 before this apply, so the stored receipt has 101 and the
    // department goes on with 102. The rows prepared by the save must still go in once, under the
    // receipt's unchanged key.
    storage.ApplyUpdates();
    EXPECT_EQ("101", Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id)));
    EXPECT_EQ("102", Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"));
    EXPECT_EQ("1", Count("CR_RECEIPT_DETAILS", id));
    EXPECT_EQ("10.0000", StoredDistTotal(id));
    EXPECT_EQ("10.0000", StoredBankTotal(id));
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS", id));
    // Neither account of the summary code is in this ledger.
    EXPECT_EQ("2", Count("CR_RECEIPTS_WARNINGS", id));
    EXPECT_EQ("1234",
              Value("select CHECK_NUMBER from CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)));
}

// The upper-case columns are never set here: the test sets only the typed text and expects the
// save to fill the copies and to leave the text itself as typed.
TEST_F(CrReceiptSave, ThePayerAndClerkAreStoredWithTheirUpperCaseCopies)
{
    TCRReceipt& receipt = PaidReceipt();
    const int id = receipt.CrReceiptId();
    // The apostrophe shows that the name reaches the database as a value and does not break the
    // statement, and the small first letter shows that the copy really is changed.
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

// The order is what counts here: the number is taken, then lost to another receipt, then the apply
// fails, and the same rules object saves again.
TEST_F(CrReceiptSave, AFailedApplyThenARetryStoresEveryRowOnce)
{
    TCRReceipt& receipt = PaidReceipt();
    const int id = receipt.CrReceiptId();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    rules.SaveData();
    ASSERT_EQ(100, receipt.ReceiptNum());
    // Another workstation stores number 100 first.
    Exec(
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID) values (9000, 5, "
        "100, 2)");
    // The other receipt holds number 100 in department 5, so the database refuses this one and the
    // apply throws.
    EXPECT_ANY_THROW(storage.ApplyUpdates());
    // Takes back the rows that the first save added. Without it the second save would add its own
    // beside them, and the counts and totals below would come out doubled.
    rules.DiscardSaveRows();
    rules.SaveData();
    // The retry does not keep the number of the failed save but takes the next one; with 100 it
    // would be refused again.
    EXPECT_EQ(101, receipt.ReceiptNum());
    storage.ApplyUpdates();
    EXPECT_EQ("101", Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id)));
    EXPECT_EQ("1", Count("CR_RECEIPT_DETAILS", id));
    EXPECT_EQ("10.0000", StoredDistTotal(id));
    EXPECT_EQ("10.0000", StoredBankTotal(id));
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS", id));
    EXPECT_EQ("2", Count("CR_RECEIPTS_WARNINGS", id));
}

// A check typed on the receipt is stored although the working collection
// holds the check rows of another receipt the clerk browsed before (paid by
// a check without a number).
TEST_F(CrReceiptSave, ATypedCheckIsStoredBesideAnotherReceiptsCheckRows)
{
    Exec(
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID, "
        "CR_PAYMENT_TYPE_ID, AMOUNT_DUE, CHECK_AMOUNT_PAID, TOTAL_AMOUNT_PAID) values (9000, 5, 50, 2, 6, 20, 20, "
        "20)");
    Exec(
        "insert into CR_RECEIPT_CHECK_DETAILS (CR_RECEIPT_CHECK_DETAIL_ID, CR_RECEIPT_ID, CHECK_NUMBER, AMOUNT) "
        "values (9001, 9000, '', 20)");
    // FindReceipt returns a base type, and the cast gives a null pointer when the row is missing
    // or of another class, so the test stops there before it is used.
    auto* browsed = dynamic_cast<TCRReceipt*>(TCRReceipt::FindReceipt(9000));
    ASSERT_NE(browsed, nullptr);
    // Reading the check rows of this receipt brings them into the working collection that all
    // receipts share. The next assertion makes sure that a foreign row really is there, or the
    // rest of the test would prove nothing.
    ASSERT_EQ(1, browsed->CRReceiptCheckDetails().Count());
    ASSERT_EQ(1, storage.CrReceiptCheckDetailsWorking().Count());

    TCRReceipt& receipt = NewReceipt();
    const int id = receipt.CrReceiptId();
    AddLine(receipt, "NONE", CrMoney("107.50"));
    receipt.SetCheckNumbers("555");
    receipt.SetCheckAmountPaid(CrMoney("107.50"));
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    rules.SaveData();
    storage.ApplyUpdates();
    // Asked by receipt: a save that only looked whether the shared collection held any check row
    // would find the foreign one and store none here.
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS", id));
    EXPECT_EQ("555", Value("select CHECK_NUMBER from CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " +
                           std::to_string(id)));
    EXPECT_EQ("107.5000", AmountOf("select AMOUNT from CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " +
                                   std::to_string(id)));
    // The other receipt still has its one row, so the typed check was neither put in its place nor
    // added to it.
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS", 9000));

    // Check rows the amount-received form stored for the receipt stand alone.
    TCRReceipt& paid = NewReceipt();
    const int paidId = paid.CrReceiptId();
    AddLine(paid, "NONE", CrMoney("30.00"));
    TCRReceiptBusinessRules paidRules(paid, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    // Two checks of 10.00 and 20.00 cover the line of 30.00 and are stored as rows before the
    // save, while the receipt itself names both numbers in one text. The save must not make rows
    // from that text again, so 2 are expected and not 3 or 4.
    TReceiptPayments payments;
    payments.Add(std::make_unique<TReceiptPayment>("601", CrMoney("10.00")));
    payments.Add(std::make_unique<TReceiptPayment>("602", CrMoney("20.00")));
    paidRules.StoreCheckPayments(payments);
    paid.SetCheckNumbers("601,602");
    paid.SetCheckAmountPaid(CrMoney("30.00"));
    paidRules.SaveData();
    storage.ApplyUpdates();
    EXPECT_EQ("2", Count("CR_RECEIPT_CHECK_DETAILS", paidId));
}

// A receipt whose department another workstation deleted is refused with a
// message naming the department, before the save adds any row.
TEST_F(CrReceiptSave, AMissingDepartmentIsAnErrorNamingItAndAddsNothing)
{
    // Puts the department number where the message has its placeholder. If the text had no %d,
    // replace would throw and the test would fail here.
    std::string expected = kCrNumberingDepartmentMissing;
    expected.replace(expected.find("%d"), 2, "77");
    try {
        // Asked directly first and through the save below, and both must give the same text. The
        // line after the call is reached only when nothing was thrown.
        TCrReceiptUtils::TakeNextReceiptNumber(77);
        ADD_FAILURE() << "a number was taken for a missing department";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(expected, e.what());
    }

    TCRReceipt& receipt = PaidReceipt();
    receipt.SetCrDeptId(77);
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    // Counted before the save because the collections are not empty: the line of the receipt is in
    // them already. Each count has to be the same afterwards.
    const int details = storage.CrReceiptDetailsWorking().Count();
    const int dists = storage.CrReceiptDetailDistsWorking().Count();
    const int banks = storage.CrReceiptBanksWorking().Count();
    const int checks = storage.CrReceiptCheckDetailsWorking().Count();
    const int departments = storage.CrDepartmentsWorking().Count();
    try {
        rules.SaveData();
        ADD_FAILURE() << "a receipt of a missing department was saved";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(expected, e.what());
    }
    // The failure leaves the receipt without a number, so a later save starts with taking one.
    EXPECT_EQ(0, receipt.ReceiptNum());
    EXPECT_EQ(details, storage.CrReceiptDetailsWorking().Count());
    EXPECT_EQ(dists, storage.CrReceiptDetailDistsWorking().Count());
    EXPECT_EQ(banks, storage.CrReceiptBanksWorking().Count());
    EXPECT_EQ(checks, storage.CrReceiptCheckDetailsWorking().Count());
    EXPECT_EQ(departments, storage.CrDepartmentsWorking().Count());
}

// Awkward amounts saved through the rules: every row is in cents, the rows
// add up to the line in cents, the bank row holds what the rows hold, and
// the line's distributions (what the ledger preview shows) are the rows
// the writer stored.
TEST_F(CrReceiptSave, AwkwardAmountsAreStoredInCentsWithBankRowsEqualToTheirDistributions)
{
    AddCode(30, "HALF", 1);  // Flat 1.005 a unit
    AddCodeRow(301, 30, 1, "1.005");
    AddCode(31, "THIRD", 1);  // Flat thirds of 1.00
    // The three rows add up to exactly 1.0000, so what has to be shared out after rounding to
    // cents comes from the rounding alone.
    AddCodeRow(311, 31, 1, "0.3333");
    AddCodeRow(312, 31, 1, "0.3333");
    AddCodeRow(313, 31, 1, "0.3334");
    AddCode(32, "PCT3", 2);  // Percent in thirds
    AddCodeRow(321, 32, 1, "33.3333");
    AddCodeRow(322, 32, 1, "33.3333");
    AddCodeRow(323, 32, 1, "33.3334");
    // A Flat line's amount follows its quantity at the code's total a unit.
    Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 1.005 where CR_TRANSACTION_CODE_ID = 30");
    Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 1 where CR_TRANSACTION_CODE_ID = 31");
    struct Case {
        const char* code;
        const char* amount;
        const char* quantity;
        std::string rows;
        std::string bank;
    };
    // Halves round away from zero: 3.015 gives 3.02 and -1.005 gives -1.01. In a split the last
    // row takes what the others leave: 10.01 becomes 5.01 and then 5.00, and 0.01 in thirds
    // becomes 0.00, 0.00 and 0.01. Rounding each row alone would lose that cent or add one.
    const Case cases[] = {
        {"HALF", "1.005", "1", "1.0100", "1.0100"},
        {"HALF", "3.015", "3", "3.0200", "3.0200"},
        {"HALF", "-1.005", "-1", "-1.0100", "-1.0100"},
        {"THIRD", "1.00", "1", "0.3300 0.3300 0.3400", "1.0000"},
        {"PCT", "10.01", "1", "5.0100 5.0000", "10.0100"},
        {"PCT", "-10.01", "1", "-5.0100 -5.0000", "-10.0100"},
        {"PCT", "0.01", "1", "0.0100 0.0000", "0.0100"},
        {"PCT3", "0.01", "1", "0.0000 0.0000 0.0100", "0.0100"},
        {"PCT3", "100.00", "1", "33.3300 33.3300 33.3400", "100.0000"},
        {"NONE", "-0.005", "1", "-0.0100", "-0.0100"},
        {"NONE", "0.005", "1", "0.0100", "0.0100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.amount + " x " + c.quantity);
        TCRReceipt& receipt = NewReceipt();
        const int id = receipt.CrReceiptId();
        TCrReceiptDetailEntry& line = AddLine(receipt, c.code, CrMoney(c.amount));
        // Set after the amount. For a Flat code the amount follows the quantity, so the two must
        // fit: 3 units at 1.005 are the 3.015 of the table.
        line.SetQuantity(CrMoney(c.quantity));
        std::string shown;
        // Taken before the save but read after it, so the text built below shows what the line
        // holds once its rows have been written.
        TCrReceiptDetailDistEntries& entries = line.CrReceiptDetailDistEntries();
        TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
        rules.SaveData();
        for (int i = 0; i < entries.Count(); ++i)
            shown += (shown.empty() ? "" : " ") + entries.ItemAt(i)->Amount.toString();
        storage.ApplyUpdates();
        // The inner select sorts by the key of the rows, so that the amounts are listed in the
        // order of the code's rows and can be compared as one text.
        const std::string stored = Value(
            "select list(AMOUNT, ' ') from (select x.AMOUNT from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d "
            "on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID where d.CR_RECEIPT_ID = " +
            std::to_string(id) + " order by x.CR_RECEIPT_DETAIL_DIST_ID)");
        EXPECT_EQ(c.rows, stored);
        EXPECT_EQ(stored, shown) << "the preview shows what is stored";
        EXPECT_EQ(c.bank, StoredBankTotal(id));
        // Besides the expected numbers, the two stored totals are compared with each other: the
        // bank must receive exactly what was distributed.
        EXPECT_EQ(StoredDistTotal(id), StoredBankTotal(id));
    }
}

// With posting by receipt the save itself makes the ledger entries, so it can fail at a point
// where the receipt's own rows are already in the working collections.
TEST_F(CrReceiptSave, PostingByReceiptThatFailsLeavesNothingAfterTheDiscard)
{
    // Neither account of the summary code is in this ledger: the posting
    // of the save fails after the receipt's rows were added.
    SetOptions("r", false);
    TCRReceipt& receipt = PaidReceipt();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrRulesTestDateRule>("", &dateRuleCalls));
    // The line of the receipt is there before the save and has to stay, so this count is compared
    // with itself. Checks and ledger rows start from nothing, so they must be back at 0.
    const int details = storage.CrReceiptDetailsWorking().Count();
    EXPECT_ANY_THROW(rules.SaveData());
    rules.DiscardSaveRows();
    EXPECT_EQ(details, storage.CrReceiptDetailsWorking().Count());
    EXPECT_EQ(0, storage.CrReceiptCheckDetailsWorking().Count());
    EXPECT_EQ(0, storage.GlTrxTransactionsWorking().Count());
    EXPECT_EQ(0, storage.GlTrxEntriesWorking().Count());
}

}  // namespace
