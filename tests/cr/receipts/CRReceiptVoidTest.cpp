// Voiding, returning and editing saved receipts on a real database: the
// reversing receipt as it reads back, the memos, the statuses each road
// leaves, the returned item against a recording consolidation, the guard of
// transmitted receipts, reopening after a voided deposit, and a failed or
// contested apply that must leave nothing half done.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptUtils.h"
#include "CRReceiptVoid.h"
#include "CrReceiptsTestDb.h"
#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorConversions.h"
#include "QorTransactionDateRule.h"

namespace {

using crtest::CrMoney;
using crtest::CrReceiptsDbTest;

// A day number, the form in which these tests pass and compare dates. It differs from the 46001 of
// the saved receipts and from the 46020 of a return, so a test can tell which of the three was
// stored.
constexpr double kCrVoidTestToday = 46010;

// Accepts any date, so that a refusal in these tests comes from the receipt side and not from the
// fiscal year.
class CrVoidTestDateRule : public IQorTransactionDateValidator {
public:
    void Validate(const std::string&, qor::DateTime) override {}
    bool InPriorYear() const override { return false; }
};

// Records what the receipt side asks of the ledger side.
class CrVoidRecordingConsolidation : public TCrConsolidation {
public:
    // Both references belong to the fixture. The code under test may make and drop recorders as it
    // likes, while the log and the transaction stay for the test to read.
    CrVoidRecordingConsolidation(std::vector<std::string>& log, TCustomGlTrxTransaction& transaction)
        : log_(log), transaction_(transaction)
    {
    }
    // The entry tells whether a date was given: a void passes none, a return passes the chosen
    // day.
    void CreateGLTransactionForVoid(TCRReceipt&, std::string_view description, qor::DateTime date) override
    {
        log_.push_back("transaction '" + std::string(description) + "'" +
                       (date.days() == qor::kNullDateDays ? " no date" : " dated"));
    }
    // One entry for each distribution that is reversed, with its debit side and amount.
    void Void(TCRReceipt&, TCrReceiptDetailDistEntry& entry) override
    {
        log_.push_back("void " + entry.DebitFund + "-" + entry.DebitAccount + " " + entry.Amount.toString());
    }
    void CreateCrDepositGLTrxForReturnedItem(TCustomCrDeposit& deposit) override
    {
        log_.push_back("link deposit " + deposit.Status() + " " + deposit.CrDepositAmount().toString());
    }
    // Hands out the same transaction at each call, so the reference, description and date that the
    // code puts on it can be checked afterwards.
    TCustomGlTrxTransaction* Transaction() override { return &transaction_; }

private:
    std::vector<std::string>& log_;
    TCustomGlTrxTransaction& transaction_;
};

// The receipts here are saved and applied first and then voided, returned or edited.
// RegisterRecorder is called only by tests that need a ledger side; without it they meet whatever
// the factory gives by itself.
class CrReceiptVoid : public CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        CrReceiptsDbTest::SetUp();
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'A', NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
        // A second code whose row pays into the other bank account. With it one receipt is spread
        // over two bank accounts, which the tests of returned deposits need.
        AddCode(17, "SEWR", 3);
        AddCodeRow(171, 17, 2, "0");
        // With the server's day fixed, the date of a void is known beforehand and the tests do not
        // depend on the day they run.
        storage.FixServerDate(qor::DateTime(kCrVoidTestToday));
        // The model is owned by the unique_ptr; transaction is only a typed view of the same
        // object and is valid as long as the owner keeps it.
        transactionModel = TDefaultGlTrxTransaction::Class.Create();
        transaction = static_cast<TCustomGlTrxTransaction*>(transactionModel.get());
        transaction->SetDefaults();
    }
    void TearDown() override
    {
        // The factory and the storage hook may hold functions that point into this fixture, so
        // both are cleared before it goes away. Left in place, they would be called by a later
        // test with dangling references. The fixed day is taken back for the same reason: it would
        // reach into the next test.
        TCrConsolidationFactory::Register(nullptr);
        storage.OnBeforeApplyUpdates = nullptr;
        storage.FixServerDate(qor::DateTime(0));
        CrReceiptsDbTest::TearDown();
    }
    // The ledger side as a recorder.
    void RegisterRecorder()
    {
        // Each request gets a new recorder, but all of them write into the one ledger log, in the
        // order of the calls.
        TCrConsolidationFactory::Register([this](TCRDepartment*, bool) {
            return std::make_unique<CrVoidRecordingConsolidation>(ledger, *transaction);
        });
    }
    // A receipt of 25.00 (15.00 NONE on GEN, 10.00 SEWR on SEW) paid
    // by check 1234, saved and applied; the posting option is set after.
    int SavedReceipt(TCrReceiptStatusEnum status, const char* posting = "d")
    {
        // Number 0 makes the save take the department's next number, 100 for the first receipt of
        // a test. The method returns the key and not the receipt, so that the tests read it again
        // with Read.
        TCRReceipt& receipt = NewReceipt(status);
        receipt.SetReceiptNum(0);
        receipt.SetTransactionDate(46001);
        receipt.SetCustomerName("Ada Payer");
        receipt.SetMemo("paid at the counter");
        TCrReceiptDetailEntry& line = AddLine(receipt, "NONE", CrMoney("15.00"));
        // A quantity other than 1 shows later that reversing turns the amount of a line but not
        // its quantity.
        line.SetQuantity(qor::Money::fromUnits(3));
        AddLine(receipt, "SEWR", CrMoney("10.00"));
        receipt.SetCheckNumbers("1234");
        receipt.SetCheckAmountPaid(CrMoney("25.00"));
        receipt.SetTotalAmountPaid(CrMoney("25.00"));
        receipt.SetAmountDue(CrMoney("25.00"));
        const int id = receipt.CrReceiptId();
        TCRReceiptBusinessRules rules(receipt, std::make_unique<CrVoidTestDateRule>());
        rules.SaveData();
        storage.ApplyUpdates();
        SetOptions(posting, false);
        return id;
    }
    // The result is dereferenced at once, so the receipt must exist.
    TCRReceipt& Read(int id) { return *TCRReceipt::FindCrReceipt(id); }
    std::string Col(const std::string& column, int id)
    {
        return Value("select " + column + " from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id));
    }
    std::string StatusKey(TCrReceiptStatusEnum status)
    {
        return std::to_string(TCrConvertEnum::ReceiptStatusKey(status));
    }
    // The reversing receipt of a receipt (an edit's copy names the old
    // receipt too).
    int ReversingOf(int id, int copy = 0)
    {
        // With copy left at 0 no receipt is excluded, and exactly one receipt should then name the
        // old one. After an edit two of them do, and the key of the copy has to be given to get
        // the reversing one.
        return std::stoi(Value("select CR_RECEIPT_ID from CR_RECEIPTS where CR_ORIG_RECEIPT_RETURNED_ID = " +
                               std::to_string(id) + " and CR_RECEIPT_ID <> " + std::to_string(copy)));
    }
    std::string Count(const std::string& sql) { return Value("select count(*) from " + sql); }
    // A deposit row holding the receipt.
    void AddDeposit(int depositId, int receiptId, TCrDepositStatus status, bool reconciled = false,
                    const char* bankAccount = "GEN")
    {
        // The keys are joined as text: deposit 70 gets the detail row 700. The amount stays 25
        // whatever the bank account, so the returned-item amounts of the tests cannot have come
        // from here.
        Exec(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS, RECONCILED_YN, CR_DEPT_ID) values (" +
            std::to_string(depositId) + ", 1, '" + bankAccount + "', '2025-12-10', 25, '" +
            TCrConvertEnum::DepositStatusCode(status) + "', '" + (reconciled ? "y" : "n") + "', 5)");
        Exec(
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
            "values (" +
            std::to_string(depositId) + "0, " + std::to_string(depositId) + ", " + std::to_string(receiptId) +
            ", 'n')");
    }
    std::string User() { return storage.ConnectedUser(); }
    // Another workstation stores number 101 between our read and our first
    // apply; counts the applies.
    void TakeNumber101BeforeFirstApply(int& applies)
    {
        // Runs before each apply and keeps a reference to the caller's counter, so the hook has to
        // be cleared before that counter goes out of scope. The foreign receipt is inserted on the
        // first call only; the second apply must be able to go through.
        storage.OnBeforeApplyUpdates = [this, &applies](auto&&...) {
            if (applies++ == 0)
                Exec(
                    "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID, "
                    "CR_PAYMENT_TYPE_ID) values (9000, 5, 101, 2, 6)");
        };
    }

    std::unique_ptr<TCustomModel> transactionModel;
    TCustomGlTrxTransaction* transaction = nullptr;
    std::vector<std::string> ledger;
};

TEST_F(CrReceiptVoid, VoidOfANotDepositedReceiptReadsBackWithItsReversingReceipt)
{
    struct Case {
        const char* posting;
        TCrReceiptStatusEnum status;
        double reversingDate;
    };
    // Posting per deposit blanks the reversing receipt's transaction date;
    // without posting it carries the day of the void.
    const std::vector<Case> cases = {
        {"d", TCrReceiptStatusEnum::esNotDeposited, 0},
        {"n", TCrReceiptStatusEnum::esPending, kCrVoidTestToday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posting);
        // Each case saves its own receipt, so the numbers move on: 100 is voided by 101 in the
        // first case and 102 by 103 in the second.
        const int id = SavedReceipt(c.status, c.posting);
        const std::string oldNumber = Read(id).UIReceiptNbr();
        TCRReceiptBusinessRules rules(Read(id), std::make_unique<CrVoidTestDateRule>());
        // The void applies its changes itself, which is why the database can be read right after
        // it.
        ASSERT_TRUE(rules.VoidOrReturn());

        const int rev = ReversingOf(id);
        // Built from the number that was stored, so the memo of the old receipt is checked against
        // the real reversing receipt and not against a number expected beforehand.
        const std::string revNumber = "A" + TCrReceiptUtils::PaddedReceiptNumber(std::stoi(Col("RECEIPT_NUM", rev)));
        EXPECT_NE(oldNumber, revNumber);
        EXPECT_EQ(StatusKey(TCrReceiptStatusEnum::esVoided), Col("CR_RECEIPT_STATUS_CODE_ID", id));
        EXPECT_EQ(StatusKey(TCrReceiptStatusEnum::esVoided), Col("CR_RECEIPT_STATUS_CODE_ID", rev));
        // The memo typed at the counter gives way to the note about the void. Each of the two
        // receipts names the other.
        EXPECT_EQ("Receipt voided by " + revNumber + "\r\nVoided by " + User(), Col("MEMO", id));
        EXPECT_EQ("Void of Receipt " + oldNumber + "\r\nVoided by " + User(), Col("MEMO", rev));
        EXPECT_EQ("Voided by " + User(), Col("VOID_REASON", rev));
        EXPECT_EQ("n", Col("HASBEENRETURNED_YN", rev));
        EXPECT_EQ("Ada Payer", Col("CUSTOMER_NAME", rev));
        // The stored date is turned into whole days since the base day of the day numbers, so that
        // it can be compared with the constants.
        EXPECT_EQ(std::to_string(static_cast<int>(c.reversingDate)),
                  Col("cast(TRANSACTION_DATE - date '1899-12-30' as integer)", rev));
        // The same three columns on both receipts: 25.00 stays on the old one and -25.00 stands on
        // the reversing one, so each pair adds up to zero.
        for (const char* amount : {"AMOUNT_DUE", "CHECK_AMOUNT_PAID", "TOTAL_AMOUNT_PAID"}) {
            EXPECT_EQ("25.0000", crtest::CrMoney(Col(amount, id).c_str()).toString()) << amount;
            EXPECT_EQ("-25.0000", crtest::CrMoney(Col(amount, rev).c_str()).toString()) << amount;
        }
        // Rows: lines, distributions and banks negated; quantity and the
        // check kept.
        EXPECT_EQ("-25.0000", StoredDistTotal(rev));
        EXPECT_EQ("-25.0000", StoredBankTotal(rev));
        // Each copied distribution names the copy of its bank row.
        EXPECT_EQ("", BankLinkFaults(rev));
        EXPECT_EQ("", BankLinkFaults(id));
        EXPECT_EQ(Count("CR_RECEIPT_BANKS where CR_RECEIPT_ID = " + std::to_string(id)),
                  Count("CR_RECEIPT_BANKS where CR_RECEIPT_ID = " + std::to_string(rev)));
        // Code 13 is the NONE line of 15.00. Its amount is turned while its quantity stays 3.
        EXPECT_EQ("-15.0000", AmountOf("select AMOUNT from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " +
                                       std::to_string(rev) + " and CR_TRANSACTION_CODE_ID = 13"));
        EXPECT_EQ("3.0000", AmountOf("select QUANTITY from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " +
                                     std::to_string(rev) + " and CR_TRANSACTION_CODE_ID = 13"));
        // The check row keeps its positive amount, although the check amount of the receipt itself
        // is negative.
        EXPECT_EQ("25.0000",
                  AmountOf("select AMOUNT from CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " + std::to_string(rev)));
        // The old receipt's rows stay as they were.
        EXPECT_EQ("25.0000", StoredDistTotal(id));
        // Neither option posts a single receipt to the ledger, so a void has no ledger entries to
        // make.
        EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
    }
}

// A deposited receipt is not in the table because VoidOrReturn takes another road for it, tested
// further down. The refused statuses give false without an exception and leave receipt and table
// as they were.
TEST_F(CrReceiptVoid, OnlyNotDepositedAndPendingReceiptsAreVoided)
{
    struct Case {
        TCrReceiptStatusEnum status;
        bool voided;
    };
    const std::vector<Case> cases = {
        {TCrReceiptStatusEnum::esNotDeposited, true}, {TCrReceiptStatusEnum::esPending, true},
        {TCrReceiptStatusEnum::esVoided, false},      {TCrReceiptStatusEnum::esReturned, false},
        {TCrReceiptStatusEnum::esTransmitted, false}, {TCrReceiptStatusEnum::esSummary, false},
        {TCrReceiptStatusEnum::esReconciled, false},  {TCrReceiptStatusEnum::esImported, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        const int id = SavedReceipt(c.status);
        // Counted after the save and before the void: a void adds exactly one receipt, a refusal
        // none.
        const std::string receipts = Count("CR_RECEIPTS");
        TCRReceiptBusinessRules rules(Read(id), std::make_unique<CrVoidTestDateRule>());
        EXPECT_EQ(c.voided, rules.VoidOrReturn());
        EXPECT_EQ(std::to_string(std::stoi(receipts) + (c.voided ? 1 : 0)), Count("CR_RECEIPTS"));
        EXPECT_EQ(StatusKey(c.voided ? TCrReceiptStatusEnum::esVoided : c.status),
                  Col("CR_RECEIPT_STATUS_CODE_ID", id));
        // Clears the working rows, so that what a refused case has read does not reach the next
        // one.
        storage.CancelUpdates();
    }
}

TEST_F(CrReceiptVoid, AReturnedReceiptKeepsItsStatusAndAlwaysReversesTheLedger)
{
    const int id = SavedReceipt(TCrReceiptStatusEnum::esReturned);
    TCRReceipt& receipt = Read(id);
    std::string number;
    // No ledger side yet: refused before anything changed.
    try {
        // VoidUndeposited is called directly here, not through the rules, so nothing is applied
        // and the checks look at the objects in memory.
        receipt.VoidUndeposited(number);
        ADD_FAILURE() << "voided without reversing the ledger";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(kCrLedgerReversalNotAvailable, std::string(e.what()));
    }
    // The refusal has to come before the first change. Status, memo and the single working receipt
    // are as they were, and so the same object can be voided below once a ledger side is there.
    EXPECT_EQ(TCrReceiptStatusEnum::esReturned, receipt.CurrentStatus());
    EXPECT_EQ("paid at the counter", receipt.Memo());
    EXPECT_EQ(1, storage.CrReceiptsWorking().Count());

    RegisterRecorder();
    receipt.VoidUndeposited(number);
    // Other receipts become voided on this road; a returned one stays returned.
    EXPECT_EQ(TCrReceiptStatusEnum::esReturned, receipt.CurrentStatus());
    ASSERT_FALSE(ledger.empty());
    EXPECT_EQ("transaction '' no date", ledger.front());
    // More than the opening entry: the distributions were reversed as well.
    EXPECT_GT(ledger.size(), 1u);
    // The number that the call gives back is the one of the reversing receipt, and the ledger
    // transaction refers to it.
    EXPECT_EQ(number, transaction->Reference());
    EXPECT_EQ("Void of Receipt " + receipt.UIReceiptNbr() + "\r\nVoided by " + User(), transaction->Description());
}

TEST_F(CrReceiptVoid, ReturningADepositedReceipt)
{
    const int id = SavedReceipt(TCrReceiptStatusEnum::esDeposited);
    // One deposit for each bank account that the receipt pays into: its 15.00 went to GEN and its
    // 10.00 to SEW.
    AddDeposit(70, id, TCrDepositStatus::dsDeposit, false, "GEN");
    AddDeposit(71, id, TCrDepositStatus::dsDeposit, false, "SEW");
    const std::string receipts = Count("CR_RECEIPTS");

    // Cancel in the dialog: nothing changes.
    {
        TCRReceiptBusinessRules rules(Read(id), std::make_unique<CrVoidTestDateRule>());
        std::string askedReason;
        double askedDate = 0;
        // The dialog is called with proposals that it may change: the reason "Returned Item" and
        // the day of the server. Returning false cancels the return.
        rules.AskVoidReason = [&](std::string& reason, qor::DateTime& date) {
            askedReason = reason;
            askedDate = date.days();
            return false;
        };
        // Registered although the return is cancelled, so that an empty log proves that the ledger
        // is not touched before the clerk agrees.
        RegisterRecorder();
        EXPECT_FALSE(rules.VoidOrReturn());
        EXPECT_EQ("Returned Item", askedReason);
        EXPECT_EQ(kCrVoidTestToday, askedDate);
        EXPECT_TRUE(ledger.empty());
        storage.CancelUpdates();
    }
    EXPECT_EQ(receipts, Count("CR_RECEIPTS"));

    // The receipt is read again, since the working rows of the cancelled attempt were dropped at
    // the end of the block.
    TCRReceiptBusinessRules rules(Read(id), std::make_unique<CrVoidTestDateRule>());
    rules.AskVoidReason = [](std::string& reason, qor::DateTime& date) {
        reason = "Bounced check";
        // Ten days after the fixed server day, so the test can see that the chosen date is used
        // and not today's.
        date = qor::DateTime(46020);
        return true;
    };
    ASSERT_TRUE(rules.VoidOrReturn());
    const int rev = ReversingOf(id);
    const std::string revNumber = "A" + TCrReceiptUtils::PaddedReceiptNumber(std::stoi(Col("RECEIPT_NUM", rev)));
    // Unlike a voided receipt, the returned one keeps its status and is marked by the flag. The
    // status for returned items goes to the reversing receipt.
    EXPECT_EQ(StatusKey(TCrReceiptStatusEnum::esDeposited), Col("CR_RECEIPT_STATUS_CODE_ID", id));
    EXPECT_EQ("y", Col("HASBEENRETURNED_YN", id));
    // The returned receipt keeps its own transaction date.
    EXPECT_EQ("46001", Col("cast(TRANSACTION_DATE - date '1899-12-30' as integer)", id));
    EXPECT_EQ("Reversed by #:" + revNumber, Col("MEMO", id));
    EXPECT_EQ("Bounced check", Col("VOID_REASON", id));
    EXPECT_EQ(StatusKey(TCrReceiptStatusEnum::esReturned), Col("CR_RECEIPT_STATUS_CODE_ID", rev));
    EXPECT_EQ("Deposited originally by #A0000100", Col("MEMO", rev));
    EXPECT_EQ("-25.0000", StoredDistTotal(rev));
    EXPECT_EQ("y", Value("select RECEIPTVOIDEDYN from CR_DEPOSIT_DETAILS where CR_DEPOSIT_ID = 70"));
    EXPECT_EQ("y", Value("select RECEIPTVOIDEDYN from CR_DEPOSIT_DETAILS where CR_DEPOSIT_ID = 71"));
    // One returned-item deposit per deposit, with minus that account's total.
    const std::string nsf = TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsNSFVoid);
    EXPECT_EQ("2", Count("CR_DEPOSITS where STATUS = '" + nsf + "'"));
    // Each new deposit takes back only the share of its own bank account: -15.00 for GEN and
    // -10.00 for SEW, together the -25.00 of the reversing receipt.
    EXPECT_EQ("-15.0000", AmountOf("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where STATUS = '" + nsf +
                                   "' and BANK_ACCOUNT_CODE = 'GEN'"));
    EXPECT_EQ("-10.0000", AmountOf("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where STATUS = '" + nsf +
                                   "' and BANK_ACCOUNT_CODE = 'SEW'"));
    // The detail rows of the new deposits name the reversing receipt and not the returned one, and
    // are marked as voided from the start.
    EXPECT_EQ("2", Count("CR_DEPOSIT_DETAILS d join CR_DEPOSITS p on p.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where "
                         "p.STATUS = '" +
                         nsf + "' and d.RECEIPTVOIDEDYN = 'y' and d.CR_RECEIPT_ID = " + std::to_string(rev)));
    // Begun on the return date, so it takes that date's fiscal cycle.
    EXPECT_EQ("transaction 'RETURNED ITEM' dated", ledger.front());
    EXPECT_EQ(revNumber, transaction->Reference());
    EXPECT_EQ(46020, transaction->TransactionDate());
    // Two deposits, so two links to the ledger.
    EXPECT_EQ(2, std::count_if(ledger.begin(), ledger.end(),
                               [](const std::string& s) { return s.rfind("link deposit", 0) == 0; }));
}

// A check returned after its deposit was reconciled: the returned-item
// deposit waits for the bank reconciliation, the original stays reconciled.
TEST_F(CrReceiptVoid, AReturnAfterTheReconciliationMakesAnOpenReturnedItemDeposit)
{
    const int id = SavedReceipt(TCrReceiptStatusEnum::esDeposited);
    // Only the deposit of GEN is reconciled. The new deposits for both accounts have to come out
    // unreconciled, and this one must keep its mark.
    AddDeposit(70, id, TCrDepositStatus::dsDeposit, true, "GEN");
    AddDeposit(71, id, TCrDepositStatus::dsDeposit, false, "SEW");
    RegisterRecorder();
    TCRReceiptBusinessRules rules(Read(id), std::make_unique<CrVoidTestDateRule>());
    // Agrees without changing the arguments, so the proposed reason and date are used.
    rules.AskVoidReason = [](std::string&, qor::DateTime&) { return true; };
    ASSERT_TRUE(rules.VoidOrReturn());
    const std::string nsf = TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsNSFVoid);
    EXPECT_EQ("2", Count("CR_DEPOSITS where STATUS = '" + nsf + "' and RECONCILED_YN = 'n'"));
    EXPECT_EQ("0", Count("CR_DEPOSITS where STATUS = '" + nsf + "' and RECONCILED_YN <> 'n'"));
    EXPECT_EQ("y", Value("select RECONCILED_YN from CR_DEPOSITS where CR_DEPOSIT_ID = 70"));
}

// This fixture's chart has no ledger accounts, so the return cannot post:
// it must fail before anything changes, and so must a returned-item save.
TEST_F(CrReceiptVoid, AReturnThatCannotPostChangesNothing)
{
    const int id = SavedReceipt(TCrReceiptStatusEnum::esDeposited);
    AddDeposit(70, id, TCrDepositStatus::dsDeposit);
    // No recorder is registered in this test, so the return meets the ledger side the factory
    // gives by itself and not one that accepts everything.
    TCRReceiptBusinessRules rules(Read(id), std::make_unique<CrVoidTestDateRule>());
    rules.AskVoidReason = [](std::string&, qor::DateTime&) { return true; };
    // Counted once the receipt has been read, so a reversing receipt left behind by the failed
    // return would raise it.
    const int working = storage.CrReceiptsWorking().Count();
    EXPECT_THROW(rules.VoidOrReturn(), qor::Exception);
    EXPECT_EQ(working, storage.CrReceiptsWorking().Count());
    EXPECT_EQ("n", Col("HASBEENRETURNED_YN", id));
    EXPECT_EQ("n", Value("select RECEIPTVOIDEDYN from CR_DEPOSIT_DETAILS where CR_DEPOSIT_ID = 70"));
    // Saving a returned item directly must be refused in the same way, not only on the road
    // through the dialog.
    EXPECT_THROW(rules.SaveReturnedItem(), qor::Exception);
}

TEST_F(CrReceiptVoid, TheGuardOfATransmittedReceipt)
{
    struct Case {
        TCrDepositStatus status;
        bool reconciled;
        const char* text;  // null: the edit may go on
    };
    // For a transmittal the reconciled mark decides which text is given. The voided transmittal no
    // longer holds the receipt, so the edit may go on.
    const std::vector<Case> cases = {
        {TCrDepositStatus::dsTransmittal, true, kCrGuardReconciledTransmittal},
        {TCrDepositStatus::dsTransmittal, false, kCrGuardOpenTransmittal},
        {TCrDepositStatus::dsDeposit, false, kCrGuardBankDeposit},
        {TCrDepositStatus::dsVoidedTransmittal, false, nullptr},
    };
    int deposit = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "voided transmittal");
        const int id = SavedReceipt(TCrReceiptStatusEnum::esTransmitted);
        // Raised before use: the first case has deposit 81. Each case has its own number, so the
        // message must name the deposit of this very receipt.
        AddDeposit(++deposit, id, c.status, c.reconciled);
        TCRReceipt& receipt = Read(id);
        if (!c.text) {
            EXPECT_NO_THROW(receipt.GuardTransmittedReceipt());
            continue;
        }
        // Fills the placeholders one after the other: the deposit's number for %d and its date, as
        // the program displays dates, for %s. The date is the one AddDeposit stores.
        std::string expected = c.text;
        expected.replace(expected.find("%d"), 2, std::to_string(deposit));
        expected.replace(expected.find("%s"), 2, DateToDisplay(qor::DateTime::fromDate(2025, 12, 10)));
        try {
            receipt.GuardTransmittedReceipt();
            ADD_FAILURE() << "edit allowed";
        } catch (const ECrReceiptException& e) {
            EXPECT_EQ(expected, std::string(e.what()));
        }
        // Other statuses are never guarded.
        receipt.ChangeStatus(TCrReceiptStatusEnum::esNotDeposited);
        EXPECT_NO_THROW(receipt.GuardTransmittedReceipt());
        storage.CancelUpdates();
    }
}

TEST_F(CrReceiptVoid, AnEditedTransmittedReceiptMustKeepItsTotal)
{
    const int id = SavedReceipt(TCrReceiptStatusEnum::esTransmitted);
    TCRReceipt& old = Read(id);
    // Brings the check rows of the old receipt into the working collection before the void, so
    // that they are there to be copied. The largest integer as page size means no limit.
    storage.FetchCrReceiptCheckDetailsFirstPage(INT32_MAX, "cr_receipt_id = " + std::to_string(id), "");
    ASSERT_EQ(CrMoney("25.00"), old.TotalDistribution());
    std::string number;
    // The void comes first and the copy is made from the voided receipt. The positive 25.00
    // checked further down shows that the copy takes the old amounts and not the reversed ones.
    old.VoidUndeposited(number);
    TCRReceipt& copy = dynamic_cast<TCRReceipt&>(*storage.CrReceiptsWorking().AddModel());
    copy.IsDataInitialized = true;
    copy.CopyFromVoided(old, TCrReceiptStatusEnum::esTransmitted);
    EXPECT_NE(id, copy.CrReceiptId());
    EXPECT_EQ(0, copy.ReceiptNum());
    EXPECT_EQ(id, copy.CrOrigReceiptReturnedId());
    EXPECT_EQ(TCrReceiptStatusEnum::esTransmitted, copy.CurrentStatus());
    EXPECT_EQ("", copy.VoidReason());
    EXPECT_EQ(CrMoney("25.00"), copy.TotalDistribution());
    // The collection also holds check rows of other receipts, the old one's among them, so they
    // are counted by the key of the copy.
    int checks = 0;
    for (int i = 0; i < storage.CrReceiptCheckDetailsWorking().Count(); ++i)
        if (storage.CrReceiptCheckDetailsWorking().ModelAt(i)->CrReceiptId() == copy.CrReceiptId()) ++checks;
    EXPECT_EQ(1, checks);

    TCRReceiptBusinessRules rules(copy, std::make_unique<CrVoidTestDateRule>());
    // The first line goes from 15.00 to 5.00, so the copy adds up to 15.00 against the 25.00 it
    // must keep.
    copy.CRReceiptDetails().ItemAt(0)->SetAmount(CrMoney("5.00"));
    try {
        rules.CheckReceipt();
        ADD_FAILURE() << "a changed total passed";
    } catch (const EQorSimpleOrDetailException&) {
        // Exactly one message: the copy is complete in all other respects. The assertion also
        // guards the access to the first entry below.
        ASSERT_EQ(1, rules.ErrorList().count());
        EXPECT_EQ(0u, rules.ErrorList()[0].find("The total amount for this receipt must be "));
    }
    // A receipt that was not transmitted may change its total.
    TCRReceipt& free = dynamic_cast<TCRReceipt&>(*storage.CrReceiptsWorking().AddModel());
    free.CopyFromVoided(old, TCrReceiptStatusEnum::esNotDeposited);
    EXPECT_TRUE(free.TotalIsFree);
}

TEST_F(CrReceiptVoid, ReopeningAfterAVoidedDeposit)
{
    // Payment type 7 belongs to payment code 2, whose default status is set to pending below. A
    // receipt that falls back on its payment type therefore becomes pending in these cases.
    Exec(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Card', 'Card', 'y', 'CARD', 2)");
    Exec("update CR_PAYMENT_CODES set DEFAULT_STATUS_CODE_ID = " + StatusKey(TCrReceiptStatusEnum::esPending) +
         " where CR_PAYMENT_CODE_ID = 2");
    struct Case {
        const char* what;
        int paymentType;
        TCrDepositStatus deposit;
        bool transmittals;
        TCrTransmittalTypeEnum role;
        TCrReceiptStatusEnum expected;
    };
    // The voided deposit, the use of transmittals and the department's role decide together: a
    // sending department gets the receipt back as transmitted, a receiving one as not deposited.
    // Without transmittals, or after a bank deposit, the default of the payment type counts. Type
    // 99 does not exist, and such a receipt becomes not deposited.
    const std::vector<Case> cases = {
        {"pending default, a bank deposit", 7, TCrDepositStatus::dsDeposit, true, TCrTransmittalTypeEnum::ttSend,
         TCrReceiptStatusEnum::esPending},
        {"a voided deposit of a sending department", 7, TCrDepositStatus::dsVoid, true, TCrTransmittalTypeEnum::ttSend,
         TCrReceiptStatusEnum::esTransmitted},
        {"a voided deposit of a receiving department", 7, TCrDepositStatus::dsVoid, true,
         TCrTransmittalTypeEnum::ttReceive, TCrReceiptStatusEnum::esNotDeposited},
        {"a voided deposit without transmittals", 7, TCrDepositStatus::dsVoid, false, TCrTransmittalTypeEnum::ttSend,
         TCrReceiptStatusEnum::esPending},
        {"a missing payment type", 99, TCrDepositStatus::dsDeposit, false, TCrTransmittalTypeEnum::ttNone,
         TCrReceiptStatusEnum::esNotDeposited},
    };
    int deposit = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = SavedReceipt(TCrReceiptStatusEnum::esDeposited, "n");
        // The stored deposit is a bank deposit in each case. The status under test reaches the
        // method only as its argument.
        AddDeposit(++deposit, id, TCrDepositStatus::dsDeposit);
        CurrentCrOption()->SetUseTransmittalBool(c.transmittals);
        TCRDepartment::FindByKey(5)->SetTransmittalRole(c.role);
        TCRReceipt& receipt = Read(id);
        // Changed on the working receipt only; the stored one keeps the payment type it was saved
        // with.
        receipt.SetCrPaymentTypeId(c.paymentType);
        CrVoidRecordingConsolidation consolidation(ledger, *transaction);
        // The log is shared by the cases. Entries of an earlier case would let the check that it
        // is not empty pass without any reversal.
        ledger.clear();
        receipt.ReopenAfterDepositVoid(&consolidation, c.deposit);
        EXPECT_EQ(c.expected, receipt.CurrentStatus());
        EXPECT_FALSE(ledger.empty());  // the deposit's ledger entries reversed
        // Counts the deposit rows that still hold the receipt. The reopened receipt must be free
        // for a new deposit, so none may be left unmarked.
        int live = 0;
        for (int i = 0; i < storage.CrDepositDetailsWorking().Count(); ++i) {
            const auto* row = storage.CrDepositDetailsWorking().ModelAt(i);
            if (row->CrReceiptId() == id && row->Receiptvoidedyn() == "n") ++live;
        }
        EXPECT_EQ(0, live);
        storage.CancelUpdates();
    }
}

TEST_F(CrReceiptVoid, AFailedApplyLeavesDatabaseAndWorkingRowsAsBefore)
{
    const int id = SavedReceipt(TCrReceiptStatusEnum::esNotDeposited);
    // The database refuses reversing receipts while the cycle's description
    // says so (a table the void never writes).
    Exec("create exception CR_VOID_TEST_REFUSED 'refused by the test'");
    // Only receipts that name an original are refused, so other saves still work. The description
    // serves as a switch from outside: the failure can be turned on and off with an update,
    // without changing the void.
    Exec(
        "create trigger CR_VOID_TEST_REFUSE for CR_RECEIPTS before insert as begin "
        "if (new.CR_ORIG_RECEIPT_RETURNED_ID is not null and exists(select 1 from GL_ACY_CYCLES where "
        "DESCRIPTION = 'blocked')) then exception CR_VOID_TEST_REFUSED; end");
    Exec("update GL_ACY_CYCLES set DESCRIPTION = 'blocked'");
    const std::string receipts = Count("CR_RECEIPTS");
    TCRReceipt& receipt = Read(id);
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrVoidTestDateRule>());
    EXPECT_ANY_THROW(rules.VoidOrReturn());
    EXPECT_EQ(receipts, Count("CR_RECEIPTS"));
    // The reversing receipt is gone from the working rows and only the one that was read is left;
    // the lines below must all belong to it as well.
    EXPECT_EQ(1, storage.CrReceiptsWorking().Count());
    for (int i = 0; i < storage.CrReceiptDetailsWorking().Count(); ++i)
        EXPECT_EQ(id, storage.CrReceiptDetailsWorking().ModelAt(i)->CrReceiptId());
    // The working rows are compared with the rows as they were loaded: an added bank row that was
    // left behind would make the difference 1 or more.
    EXPECT_EQ(0, storage.CrReceiptBanksWorking().Count() - storage.CrReceiptBanksOriginal().Count());
    // The object in memory is put back too. If it stayed voided, the retry below would be refused
    // because of its status.
    EXPECT_EQ(TCrReceiptStatusEnum::esNotDeposited, receipt.CurrentStatus());
    EXPECT_EQ("paid at the counter", receipt.Memo());
    EXPECT_EQ("100", Col("RECEIPT_NUM", id));

    // Once the database accepts it, the same rules void the receipt with
    // every row stored once.
    Exec("update GL_ACY_CYCLES set DESCRIPTION = 'July to June'");
    // The same rules object and receipt are used again. Rows left from the failed try would be
    // stored now, giving 4 lines instead of 2 and twice the amount.
    ASSERT_TRUE(rules.VoidOrReturn());
    const int rev = ReversingOf(id);
    EXPECT_EQ("2", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(rev)));
    EXPECT_EQ("-25.0000", StoredDistTotal(rev));
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " + std::to_string(rev)));
}

TEST_F(CrReceiptVoid, AReversingNumberTakenMeanwhileIsReplacedByTheNext)
{
    const int id = SavedReceipt(TCrReceiptStatusEnum::esNotDeposited);
    ASSERT_EQ("100", Col("RECEIPT_NUM", id));
    int applies = 0;
    // The void first takes 101, finds it stored by the other workstation and is refused; the
    // second try takes 102, and the department goes on with 103.
    TakeNumber101BeforeFirstApply(applies);
    TCRReceiptBusinessRules rules(Read(id), std::make_unique<CrVoidTestDateRule>());
    ASSERT_TRUE(rules.VoidOrReturn());
    // The hook refers to the local counter, so it is removed as soon as the void is done.
    storage.OnBeforeApplyUpdates = nullptr;
    EXPECT_EQ(2, applies);
    const int rev = ReversingOf(id);
    EXPECT_EQ("102", Col("RECEIPT_NUM", rev));
    // The memo names 102 and not 101, so it was written anew for the second try and not kept from
    // the first.
    EXPECT_EQ("Receipt voided by A0000102\r\nVoided by " + User(), Col("MEMO", id));
    EXPECT_EQ("2", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(rev)));
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " + std::to_string(rev)));
    EXPECT_EQ("103", Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"));
}

TEST_F(CrReceiptVoid, AnEditVoidsTheOldReceiptAndSavesTheCopyInOneApply)
{
    const int id = SavedReceipt(TCrReceiptStatusEnum::esPending);
    int applies = 0;
    TakeNumber101BeforeFirstApply(applies);
    int copyId = 0;
    // Kept outside the function below, so that the rules of the copy are still there when the
    // apply follows the preparation.
    std::unique_ptr<TCRReceiptBusinessRules> copyRules;
    // The function is run again when the apply is refused because of a number. It therefore has to
    // prepare the whole edit from the stored receipt, and copyId and copyRules end up with the
    // values of the last run.
    CrApplyWithFreshNumbers([&] {
        TCRReceipt& old = Read(id);
        old.GuardTransmittedReceipt();
        // Read before the void, which changes it: the copy is to have the status the old receipt
        // had, here pending.
        const TCrReceiptStatusEnum status = old.CurrentStatus();
        // The check rows must be in the working collection before the void and the copy, or the
        // copy would have none to take over.
        storage.FetchCrReceiptCheckDetailsFirstPage(INT32_MAX, "cr_receipt_id = " + std::to_string(id), "");
        std::string number;
        old.VoidUndeposited(number);
        auto& copy = dynamic_cast<TCRReceipt&>(*storage.CrReceiptsWorking().AddModel());
        copy.IsDataInitialized = true;
        copy.CopyFromVoided(old, status);
        // The first line goes from 15.00 to 20.00, so with the other 10.00 the copy comes to
        // 30.00. The amount due does not stay at the copied 25.00 but is set from the new
        // distributions.
        copy.CRReceiptDetails().ItemAt(0)->SetAmount(CrMoney("20.00"));
        copy.SetAmountDue(copy.TotalDistribution());
        copyId = copy.CrReceiptId();
        copyRules = std::make_unique<TCRReceiptBusinessRules>(copy, std::make_unique<CrVoidTestDateRule>());
        copyRules->SaveData();
    });
    storage.OnBeforeApplyUpdates = nullptr;
    // Two applies for the whole edit: the refused one and the one that stores the void and the
    // copy together.
    EXPECT_EQ(2, applies);
    const std::string copyKey = std::to_string(copyId);
    EXPECT_EQ(StatusKey(TCrReceiptStatusEnum::esVoided), Col("CR_RECEIPT_STATUS_CODE_ID", id));
    // Both new receipts name the old one as their original, so the key of the copy is given to
    // find the other.
    const int rev = ReversingOf(id, copyId);
    EXPECT_EQ("102", Col("RECEIPT_NUM", rev));
    EXPECT_EQ("-25.0000", StoredDistTotal(rev));
    EXPECT_EQ(StatusKey(TCrReceiptStatusEnum::esPending), Col("CR_RECEIPT_STATUS_CODE_ID", copyId));
    EXPECT_EQ(std::to_string(id), Col("CR_ORIG_RECEIPT_RETURNED_ID", copyId));
    // The void takes its number first, 102, and the copy the one after it.
    EXPECT_EQ("103", Col("RECEIPT_NUM", copyId));
    EXPECT_EQ("30.0000", StoredDistTotal(copyId));
    EXPECT_EQ("Void of Receipt A0000100\r\nVoided by " + User(), Col("MEMO", rev));
    EXPECT_EQ("25.0000", StoredDistTotal(id));
    EXPECT_EQ("2", Count("CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + copyKey));
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " + copyKey));
    // The old receipt, its reversal and the copy. The refused first try has left no receipt
    // behind; 9000 is the one of the other workstation.
    EXPECT_EQ("3", Count("CR_RECEIPTS where CR_RECEIPT_ID <> 9000"));
}

}  // namespace

// The reads of a receipt's own rows (its lines and their distributions, its
// bank and check rows, the deposit rows, the number test) find them through
// the receipt's or the line's index and sort the few rows found: none walks
// the key index of its whole table in order, which grows with every receipt
// stored.
TEST_F(CrReceiptVoid, ReadsOfAReceiptsRowsNeverWalkTheKeyIndexOfTheirTable)
{
    const int id = SavedReceipt(TCrReceiptStatusEnum::esNotDeposited);
    // Empties the working rows, so that the reads below have to go to the database and appear in
    // the trace.
    storage.CancelUpdates();
    std::vector<std::string> sent;
    // Through the storage's own trace, so that its connection watch stays.
    storage.OnSqlTrace = [&](const fb::TraceEvent& e) {
        // Collects the text of each statement that reads, at the moment it is executed. Inserts
        // and updates without a select are passed over.
        if (e.kind == fb::TraceKind::Execute && e.text.find("select") != std::string::npos) sent.push_back(e.text);
    };
    TCRReceipt& receipt = Read(id);
    receipt.CRReceiptDetails();
    receipt.CrReceiptBanks();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<CrVoidTestDateRule>());
    // The void reads the check rows, the deposit rows and the number test as well, which the two
    // calls above do not reach.
    ASSERT_TRUE(rules.VoidOrReturn());
    // The trace refers to the local list, and no statement after this point should be added to it.
    storage.OnSqlTrace = nullptr;

    // A connection of its own, so that preparing the statements again leaves the storage's
    // connection and transaction alone.
    fb::Attachment other;
    other.connect(db.params());
    fb::Transaction tr(other);
    tr.start();
    std::string plans;
    for (const std::string& text : sent) {
        fb::Statement q(tr);
        // The statements are prepared and not executed: the plan is known after the prepare, and
        // so no parameter values are needed.
        q.prepare(text);
        plans += q.plan() + "\n";
    }
    tr.commit();
    // In a Firebird plan, ORDER with an index name means that the table is read along that index
    // in key order. The whole text of the plans is printed when one is found, to show which
    // statement it was.
    for (const std::string table : {"CR_RECEIPTS", "CR_RECEIPT_DETAILS", "CR_RECEIPT_DETAIL_DISTS", "CR_RECEIPT_BANKS",
                                    "CR_RECEIPT_CHECK_DETAILS", "CR_DEPOSIT_DETAILS"})
        EXPECT_EQ(plans.find("ORDER " + table + "_PK INDEX"), std::string::npos) << plans;
    // The other half of the proof: the read of the distributions is in the trace and uses the
    // index of the line. Without it an empty trace would pass the loop above.
    EXPECT_NE(plans.find("SORT (CR_RECEIPT_DETAIL_DISTS INDEX (CR_RCPTDIST_DETAIL_FK))"), std::string::npos) << plans;
}
