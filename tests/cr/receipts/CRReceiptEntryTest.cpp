// A receipt as the clerk fills it in, on a real database: the defaults of a
// new receipt by posting option, the payment amounts following one another
// at the cash drawer and away from it, the check-number move, the department
// and receipt-date changes, the long texts, and taking a new receipt out
// again.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CRQuickCodeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CRReceiptPaymentsList.h"
#include "CRUserOption.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "KYDao_Domains.h"
#include "KYSClock.h"
#include "QorBusinessRules.h"
#include "QorDialogs.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

using crtest::CrMoney;

// Plays the clerk's steps on a receipt through its setters and checks the values that follow, in
// memory or by SQL after an apply. The follow-up changes run through the publisher that a business
// rules object gives the receipt, so a receipt without rules just stores what it is given. Tests
// therefore get their receipt from Edited, or from CreateEmpty followed by InitNewItem. Saved
// values reach the database with SaveData and then ApplyUpdates, and a stored receipt is fetched
// again under new rules.
constexpr double kCrEntryToday = 46030;  // the pinned workstation date

// Works with the payment types 6 (cash drawer), 7 (card) and 8 (lock box), a user file that names
// Cash as the default, and a pinned clock, so that the defaults of a new receipt can be predicted.
class CrReceiptEntry : public crtest::CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        CrReceiptsDbTest::SetUp();
        // Payment types of the other two payment codes: card (default status
        // pending) and lock box (default status open).
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Card', 'Card', 'y', 'CARD', 2)");
        Exec(
            "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
            "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (8, 'Box', 'Box', 'y', 'BOX', 3)");
        // The file must exist and be set before the default is written to it. New receipts then
        // start with payment type 6.
        user_ = std::make_unique<TVelnorIniFile>(dir_.file("user.ini"), "Usr");
        TCRUserOption::SetFile(user_.get());
        TCRUserOption::WriteDefaultPaymentType("Cash");
    }
    void TearDown() override
    {
        // These settings are static and would outlive the test. The file pointer in particular has
        // to go before user_ is destroyed, or the next user of the options would reach a freed
        // object.
        TCRReceiptBusinessRules::UseDefaultDepartment = true;
        TCRUserOption::SetFile(nullptr);
        CrReceiptsDbTest::TearDown();
    }
    // A receipt at the cash drawer under rules (which give it the publisher
    // its setters notify through).
    TCRReceipt& Edited(qor::Money due = qor::Money())
    {
        TCRReceipt& receipt = NewReceipt();
        // The amount due is set while the receipt has no rules yet, so no payment amount follows
        // it: due is in place and cash still 0 when a test begins.
        receipt.SetAmountDue(due);
        // Kept in the fixture, because the receipt needs its rules for as long as the test goes on
        // changing it.
        rules_.push_back(std::make_unique<TCRReceiptBusinessRules>(receipt));
        return receipt;
    }
    static std::string Amounts(const TCRReceipt& r)
    {
        return r.CashAmountPaid().toString() + " " + r.CheckAmountPaid().toString() + " " +
               r.TotalAmountPaid().toString() + " " + r.ChangeDue().toString();
    }

    qortest::TempDir dir_;
    std::unique_ptr<TVelnorIniFile> user_;
    std::vector<std::unique_ptr<TCRReceiptBusinessRules>> rules_;
    // Half a day is added so that the clock stands at noon. The date defaults are expected as
    // whole days, which shows that the time of day is cut off.
    TScopedKysClock clock_{qor::DateTime(kCrEntryToday + 0.5)};
};

TEST_F(CrReceiptEntry, NewReceiptDefaultsByPostingOption)
{
    struct Case {
        const char* post;
        double transactionDate;
        bool transactionDateEditable;
    };
    for (const Case& c : {Case{"d", 0, false}, Case{"r", kCrEntryToday, true}, Case{"n", kCrEntryToday, true}}) {
        SCOPED_TRACE(c.post);
        // The posting option has to be stored before the new receipt is set up, since the defaults
        // are taken from it there.
        SetOptions(c.post, false);
        auto rules = TCRReceiptBusinessRules::CreateEmpty();
        rules->InitNewItem();
        TCRReceipt& r = rules->Receipt();
        // A new receipt has a real key at once and is in the working table under it, while its
        // receipt number stays 0 until it is saved.
        EXPECT_GT(r.CrReceiptId(), 0);
        EXPECT_EQ(&r, storage.CrReceiptsWorking().FindByKey(r.CrReceiptId()));
        EXPECT_EQ(0, r.ReceiptNum());
        EXPECT_EQ(5, r.CrDeptId());
        EXPECT_EQ(kCrEntryToday, r.PaymentDate());
        EXPECT_EQ(c.transactionDate, r.TransactionDate());
        EXPECT_EQ(c.transactionDateEditable, r.TransactionDateEditable());
        // Reading the property through the screen's table locks or frees it.
        r.PublishedProperties().Find("TransactionDate")->Get(r);
        EXPECT_EQ(!c.transactionDateEditable, r.IsPropertyLocked("TransactionDate"));
        EXPECT_EQ("CR", r.HasComeFrom());
        EXPECT_EQ(6, r.CrPaymentTypeId());
        EXPECT_EQ(TCrReceiptStatusEnum::esNotDeposited, r.CurrentStatus());
        EXPECT_EQ("Open", r.StatusStr());
        EXPECT_FALSE(r.HasBeenReturnedYnBool());
        EXPECT_EQ("n", r.HasbeenreturnedYn());
        EXPECT_EQ(NullInteger, r.CrOrigReceiptReturnedId());
        EXPECT_FALSE(r.IsPropertyLocked("CashAmountPaid"));
        // Takes the unsaved receipt out of the working table again before the next option is
        // tried.
        rules->RemoveReceipt();
    }
    // The window's copy of an edited receipt keeps its own department.
    TCRReceiptBusinessRules::UseDefaultDepartment = false;
    auto rules = TCRReceiptBusinessRules::CreateEmpty();
    rules->InitNewItem();
    EXPECT_EQ(0, rules->Receipt().CrDeptId());
}

TEST_F(CrReceiptEntry, PaymentAmountsFollowOneAnother)
{
    // The steps run in order on one receipt, so each starts from the amounts, locks and status the
    // one before it left. The actions are lambdas without captures, as a plain function pointer
    // cannot hold any.
    struct Step {
        const char* what;
        void (*act)(TCRReceipt&);
        const char* amounts;  // cash, check, total paid, change
        bool amountsLocked;
        TCrReceiptStatusEnum status;
    };
    // With 25.00 due, a check of 5.00 leaves 20.00 to cash; raising cash to 30.00 makes 35.00 paid
    // and 10.00 change. A card clears both amounts, pays the 25.00 due and locks the fields. Going
    // back to type 6 unlocks them with nothing paid, hence -25.00 change.
    const std::vector<Step> steps = {
        {"a check amount leaves the rest to cash", [](TCRReceipt& r) { r.SetCheckAmountPaid(CrMoney("5.00")); },
         "20.0000 5.0000 25.0000 0.0000", false, TCrReceiptStatusEnum::esNotDeposited},
        {"more cash gives change", [](TCRReceipt& r) { r.SetCashAmountPaid(CrMoney("30.00")); },
         "30.0000 5.0000 35.0000 10.0000", false, TCrReceiptStatusEnum::esNotDeposited},
        {"a credit card is paid in full", [](TCRReceipt& r) { r.SetCrPaymentTypeId(7); },
         "0.0000 0.0000 25.0000 0.0000", true, TCrReceiptStatusEnum::esPending},
        {"the same payment type again changes nothing",
         [](TCRReceipt& r) {
             // Moves the status away from the card's default first. If setting the same type did
             // any work, it would put the status back to pending.
             r.ChangeStatus(TCrReceiptStatusEnum::esImported);
             r.SetCrPaymentTypeId(7);
         },
         "0.0000 0.0000 25.0000 0.0000", true, TCrReceiptStatusEnum::esImported},
        {"a lock box too, with its own default status", [](TCRReceipt& r) { r.SetCrPaymentTypeId(8); },
         "0.0000 0.0000 25.0000 0.0000", true, TCrReceiptStatusEnum::esNotDeposited},
        {"back at the cash drawer the amounts may be typed", [](TCRReceipt& r) { r.SetCrPaymentTypeId(6); },
         "0.0000 0.0000 0.0000 -25.0000", false, TCrReceiptStatusEnum::esNotDeposited},
        {"a check for all of it", [](TCRReceipt& r) { r.SetCheckAmountPaid(CrMoney("25.00")); },
         "0.0000 25.0000 25.0000 0.0000", false, TCrReceiptStatusEnum::esNotDeposited},
    };
    TCRReceipt& receipt = Edited(CrMoney("25.00"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(receipt);
        EXPECT_EQ(s.amounts, Amounts(receipt));
        for (const char* name : {"CashAmountPaid", "CheckNumbers", "CheckAmountPaid"})
            EXPECT_EQ(s.amountsLocked, receipt.IsPropertyLocked(name)) << name;
        EXPECT_EQ(s.status, receipt.CurrentStatus());
        // While this flag is set, the amounts do not follow one another, so one left on would stop
        // the later steps from calculating.
        EXPECT_FALSE(receipt.CalculatingAmounts);
    }
}

TEST_F(CrReceiptEntry, PaymentAmountsStayWhileVoidingOrNotInitialized)
{
    TCRReceipt& voiding = Edited(CrMoney("25.00"));
    // Outside voiding the check of 5.00 would leave 20.00 to cash, as above; here it is stored and
    // the other amounts stay at 0.
    voiding.Voiding = true;
    voiding.SetCheckAmountPaid(CrMoney("5.00"));
    EXPECT_EQ("0.0000 5.0000 0.0000 0.0000", Amounts(voiding));
    TCRReceipt& loading = Edited(CrMoney("25.00"));
    loading.IsDataInitialized = false;
    loading.SetCheckAmountPaid(CrMoney("5.00"));
    // Without the initialized flag a card neither pays the amount due nor sets its pending status.
    loading.SetCrPaymentTypeId(7);
    EXPECT_EQ("0.0000 5.0000 0.0000 0.0000", Amounts(loading));
    EXPECT_EQ(TCrReceiptStatusEnum::esNotDeposited, loading.CurrentStatus());
}

TEST_F(CrReceiptEntry, ACheckNumberMovesTheCashToTheCheckAmount)
{
    struct Case {
        const char* what;
        const char* cash;
        const char* check;
        const char* numbers;
        const char* amounts;
    };
    // Cash moves only when the numbers change, there is cash to move and the check amount is still
    // 0. The first case meets these conditions, and the others each fail one. In the last case the
    // empty text equals what a new receipt already has.
    const std::vector<Case> cases = {
        {"cash becomes a check", "10.00", "0.00", "1001", "0.0000 10.0000 10.0000 0.0000"},
        {"a check amount already entered: nothing moves", "5.00", "5.00", "1001", "5.0000 5.0000 10.0000 0.0000"},
        {"no cash: nothing moves", "0.00", "0.00", "1001", "0.0000 0.0000 0.0000 -10.0000"},
        {"the same numbers again: nothing moves", "10.00", "0.00", "", "10.0000 0.0000 10.0000 0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCRReceipt& r = Edited(CrMoney("10.00"));
        // The flag holds back the recalculation, so that cash and check keep the values of the
        // case instead of being derived from each other.
        r.CalculatingAmounts = true;
        r.SetCashAmountPaid(CrMoney(c.cash));
        r.SetCheckAmountPaid(CrMoney(c.check));
        r.CalculatingAmounts = false;
        // Brings the total and the change up to date with the two amounts, since the setters above
        // did not.
        r.CalculateAmounts(false, false);
        r.SetCheckNumbers(c.numbers);
        EXPECT_EQ(c.amounts, Amounts(r));
    }
}

TEST_F(CrReceiptEntry, ADepartmentChangeDropsTheLinesAndAmounts)
{
    // The first department of a new receipt drops nothing.
    auto fresh = TCRReceiptBusinessRules::CreateEmpty();
    TCRReceipt& first = fresh->Receipt();
    AddLine(first, "NONE", CrMoney("4.00"));
    // No InitNewItem was called, so the receipt has no department yet and this is its first, not a
    // change.
    first.SetCrDeptId(5);
    EXPECT_EQ(1, first.CRReceiptDetails().Count());

    TCRReceipt& r = Edited();
    TypeLine(r, "NONE", CrMoney("10.00"));
    r.SetAmountDue(CrMoney("10.00"));
    r.SetCheckNumbers("77");
    r.SetCheckAmountPaid(CrMoney("12.00"));
    // The check is more than the amount due, so 2.00 is change and cash stops at 0 instead of
    // going to -2.00.
    ASSERT_EQ("0.0000 12.0000 12.0000 2.0000", Amounts(r));
    // The lines go together with all that was derived from them or typed against them: amount due,
    // cash, check, totals and the check numbers.
    r.SetCrDeptId(6);
    EXPECT_EQ(0, r.CRReceiptDetails().Count());
    EXPECT_EQ("0.0000 0.0000 0.0000 0.0000", Amounts(r));
    EXPECT_EQ("0.0000", r.AmountDue().toString());
    EXPECT_EQ("", r.CheckNumbers());
}

TEST_F(CrReceiptEntry, TheReceiptDateMovesTheTransactionDate)
{
    TCRReceipt& r = Edited();
    // Blanks the receipt date, so that the next one counts as the first. 46005 then leaves the
    // transaction date at 46000, and 46006 moves it and keeps 46000 as the prior date.
    r.SetPaymentDate(0);
    r.SetTransactionDate(46000);
    // The first receipt date of a blank receipt leaves it alone.
    r.SetPaymentDate(46005);
    EXPECT_EQ(46000, r.TransactionDate());
    r.SetPaymentDate(46006);
    EXPECT_EQ(46006, r.TransactionDate());
    EXPECT_EQ(46000, r.PriorTransactionDate);
    // Without rules (no publisher) nothing follows.
    TCRReceipt& loose = NewReceipt();
    loose.SetTransactionDate(46000);
    loose.SetPaymentDate(46010);
    EXPECT_EQ(46000, loose.TransactionDate());
}

TEST_F(CrReceiptEntry, LongTextsKeepTheir1024Characters)
{
    TCRReceipt& r = Edited();
    // Lengths on both sides of the limit: 1023 and 1024 characters are kept whole, 1025 and 3000
    // are cut to 1024, and an empty text stays empty.
    for (const size_t length : {size_t(0), size_t(1023), size_t(1024), size_t(1025), size_t(3000)}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        r.SetMemo(text);
        r.SetVoidReason(text);
        EXPECT_EQ(std::min<size_t>(length, 1024), r.Memo().size());
        EXPECT_EQ(std::min<size_t>(length, 1024), r.VoidReason().size());
    }
    r.SetCustomerName(std::string(5, 'y'));
    EXPECT_EQ("yyyyy", r.CustomerName());
}

TEST_F(CrReceiptEntry, DeletingAsksAndRemovesOnlyOnYes)
{
    auto rules = TCRReceiptBusinessRules::CreateEmpty();
    rules->InitNewItem();
    // Read now, because after the deletion the rules have no receipt left to ask.
    const int32_t key = rules->Receipt().CrReceiptId();
    std::vector<std::string> asked;
    int answer = mrNo;
    // The handler holds answer by reference, so assigning mrYes further down changes the reply to
    // the second question without a new handler.
    rules->OnQuestion = [&](TQORCustomBusinessRules&, const std::string& question, TMsgDlgButtons, int& result) {
        asked.push_back(question);
        result = answer;
    };
    rules->DeleteRow();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?", asked[0]);
    // Answering no leaves the receipt where it was, which is also what makes the second attempt
    // possible.
    EXPECT_NE(nullptr, storage.CrReceiptsWorking().FindByKey(key));
    answer = mrYes;
    rules->DeleteRow();
    EXPECT_EQ(nullptr, storage.CrReceiptsWorking().FindByKey(key));
    EXPECT_FALSE(rules->HasReceipt());
    // The removal has so far happened in the working table; the query needs it applied.
    storage.ApplyUpdates();
    EXPECT_EQ("0", Value("select count(*) from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(key)));
}

TEST_F(CrReceiptEntry, SavingTwiceGivesTwoNumbers)
{
    // The department's counter is set to a known start. Each save takes the next number from it,
    // even for a receipt that already has one: 100, then 101.
    Exec("update CR_DEPARTMENTS set NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
    SetOptions("d", false);
    auto rules = TCRReceiptBusinessRules::CreateEmpty();
    rules->InitNewItem();
    TCRReceipt& r = rules->Receipt();
    AddLine(r, "NONE", CrMoney("10.00"));
    r.SetAmountDue(CrMoney("10.00"));
    r.SetCashAmountPaid(CrMoney("10.00"));
    rules->SaveData();
    EXPECT_EQ(100, r.ReceiptNum());
    rules->SaveData();
    EXPECT_EQ(101, r.ReceiptNum());
    const std::string id = std::to_string(r.CrReceiptId());
    // Both saves come before the apply, so the database is given the last number, 101.
    storage.ApplyUpdates();
    EXPECT_EQ("101", Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + id));
    EXPECT_EQ("CR", Value("select HAS_COME_FROM from CR_RECEIPTS where CR_RECEIPT_ID = " + id));
    EXPECT_EQ("6", Value("select CR_PAYMENT_TYPE_ID from CR_RECEIPTS where CR_RECEIPT_ID = " + id));
}

}  // namespace

namespace {

using crtest::CrMoney;

// The lines as the clerk types them: the code's calculation, the amount due
// following the lines, the quick code, the check rows and the warnings.
class CrReceiptEntryLines : public crtest::CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        CrReceiptsDbTest::SetUp();
        // The quick code classes are registered while the storage is closed, so that reopening it
        // works with them from the start.
        storage.Close();
        RegisterCrQuickCodeClasses(storage);
        storage.Open();
        // FLAT now costs 2.50 a unit. NONE gets a 7 as well, which typing the code ignores and
        // loading a quick code uses as the amount.
        Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 2.5 where TRANS_CODE = 'FLAT'");
        Exec("update CR_TRANSACTION_CODES set TOTAL_AMT_PCT = 7 where TRANS_CODE = 'NONE'");
    }
    void TearDown() override
    {
        // The rules refer to receipts in the storage, so they go first, before the base class
        // takes that down.
        rules_.clear();
        CrReceiptsDbTest::TearDown();
        // Puts the default classes back, so that fixtures running later do not find the ones
        // registered here.
        storage.SetCrQuickCodesClass(TDefaultCrQuickCode::Class);
        storage.SetCrQuickCodeDetailsClass(TDefaultCrQuickCodeDetail::Class);
    }
    TCRReceipt& Edited(TCrReceiptStatusEnum status = TCrReceiptStatusEnum::esNotDeposited)
    {
        TCRReceipt& receipt = NewReceipt(status);
        rules_.push_back(std::make_unique<TCRReceiptBusinessRules>(receipt));
        return receipt;
    }
    TCRReceiptBusinessRules& RulesOf(const TCRReceipt& receipt)
    {
        // The newest first: a freed receipt's rules may name the same address.
        for (auto it = rules_.rbegin(); it != rules_.rend(); ++it)
            if (&(*it)->Receipt() == &receipt) return **it;
        throw std::logic_error("no rules");
    }
    std::string Count(const std::string& table, int receiptId)
    {
        // The table name goes into the query as it is, so it must be a table with a CR_RECEIPT_ID
        // column.
        return Value("select count(*) from " + table + " where CR_RECEIPT_ID = " + std::to_string(receiptId));
    }
    // The stored receipt read from the database under new rules.
    TCRReceipt& Reloaded(int id)
    {
        TCRReceipt* receipt = TCRReceipt::FindCrReceipt(id);
        if (!receipt) throw std::logic_error("not stored");
        // Without new rules the fetched receipt would have no publisher, and its setters would
        // trigger nothing.
        rules_.push_back(std::make_unique<TCRReceiptBusinessRules>(*receipt));
        return *receipt;
    }
    std::vector<std::unique_ptr<TCRReceiptBusinessRules>> rules_;
};

TEST_F(CrReceiptEntryLines, TheCodesCalculationFillsTheLine)
{
    struct Case {
        const char* code;
        const char* quantityBefore;
        const char* quantity;
        const char* amount;
    };
    // Under FLAT the quantity of 4 is kept and the amount is 4 x 2.50 = 10.00. PCT and NONE put
    // the quantity back to 1 and leave the amount at 0 to be entered. An unknown code touches
    // neither.
    const std::vector<Case> cases = {
        {"FLAT", "4", "4.0000", "10.0000"},  // 2.50 a unit
        {"PCT", "3", "1.0000", "0.0000"},
        {"NONE", "3", "1.0000", "0.0000"},
        {"nosuch", "3", "3.0000", "0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TCRReceipt& r = Edited();
        TCrReceiptDetailEntry& line = *r.CRReceiptDetails().AddLine();
        // Set before the code, so that it shows whether the code keeps this quantity or resets it.
        line.SetQuantity(CrMoney(c.quantityBefore));
        line.SetTransactionCode(c.code);
        EXPECT_EQ(c.quantity, line.Quantity().toString());
        EXPECT_EQ(c.amount, line.Amount().toString());
        EXPECT_EQ(c.amount, r.AmountDue().toString());
    }
    // A flat code's amount follows the quantity, and the amount due the lines.
    TCRReceipt& r = Edited();
    TCrReceiptDetailEntry& flat = *r.CRReceiptDetails().AddLine();
    flat.SetTransactionCode("FLAT");
    flat.SetQuantity(CrMoney("3"));
    EXPECT_EQ("7.5000", flat.Amount().toString());
    TypeLine(r, "NONE", CrMoney("2.50"));
    EXPECT_EQ("10.0000", r.AmountDue().toString());
    // 7.50 + 2.50 are due and, with no check entered, cash takes the whole 10.00. That leaves no
    // change.
    EXPECT_EQ("10.0000 0.0000 10.0000 0.0000", r.CashAmountPaid().toString() + " " + r.CheckAmountPaid().toString() +
                                                   " " + r.TotalAmountPaid().toString() + " " +
                                                   r.ChangeDue().toString());
}

TEST_F(CrReceiptEntryLines, ANoneCodeWithSeveralRowsIsRefusedOnTheLine)
{
    TCRReceipt& r = Edited();
    TCrReceiptDetailEntry& line = *r.CRReceiptDetails().AddLine();
    // Some content on the line before the code is refused, to show that the refusal empties the
    // line and not just the code.
    line.Memo = "typed";
    try {
        line.SetTransactionCode("SPLIT");
        // Reached when the setter returns normally; without it the test would pass although
        // nothing was thrown.
        ADD_FAILURE() << "accepted";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(std::string("Transaction code SPLIT has more than one detail line and may not be used when the "
                              "calculation type is None.\n\r") +
                      kCrRcptNoneSeveralRowsHelp,
                  e.what());
    }
    EXPECT_EQ("", line.TransactionCode());
    EXPECT_EQ("", line.Memo);
}

TEST_F(CrReceiptEntryLines, TheAmountDueFollowsChangedAndDeletedLines)
{
    TCRReceipt& r = Edited();
    TypeLine(r, "NONE", CrMoney("10.00"));
    TypeLine(r, "NONE", CrMoney("10.00"));
    TypeLine(r, "CRED", CrMoney("5.00"));
    EXPECT_EQ("25.0000", r.AmountDue().toString());
    EXPECT_EQ("25.0000", r.CashAmountPaid().toString());
    // Deleting one of two equal lines leaves the other in the total.
    r.CRReceiptDetails().DeleteModel(0);
    // 10 + 5 remain. A total that dropped lines by value instead of by position would lose both
    // tens and show 5.
    EXPECT_EQ("15.0000", r.AmountDue().toString());
    EXPECT_EQ("15.0000", r.TotalAmountPaid().toString());

    // A returned item is paid back by check in full.
    TCRReceipt& returned = Edited(TCrReceiptStatusEnum::esReturned);
    TypeLine(returned, "NONE", CrMoney("8.00"));
    // The line is typed as 8.00 and turned negative by the returned status. The amount due follows
    // it, and the check amount takes it in full instead of the cash.
    EXPECT_EQ("-8.0000", returned.AmountDue().toString());
    EXPECT_EQ("-8.0000", returned.CheckAmountPaid().toString());
    EXPECT_EQ("-8.0000", returned.TotalAmountPaid().toString());
    EXPECT_EQ("0.0000", returned.CashAmountPaid().toString());
}

// A returned item entered in the cash adjustments goes back by check in
// full, whichever the clerk types first: the check amount or the line.
// None of it is cash and there is no change.
TEST_F(CrReceiptEntryLines, AReturnedItemIsACheckWhicheverIsTypedFirst)
{
    for (const bool checkFirst : {true, false}) {
        SCOPED_TRACE(checkFirst ? "check amount first" : "line first");
        TCRReceipt& r = Edited(TCrReceiptStatusEnum::esReturned);
        r.SetCheckNumbers("5150");
        // In this order the check amount is entered while nothing is due yet. The line typed
        // afterwards must leave it at -40.00, neither adding to it nor putting the amount in cash.
        if (checkFirst) r.SetCheckAmountPaid(CrMoney("-40.00"));
        TypeLine(r, "NONE", CrMoney("-40.00"));
        if (!checkFirst) r.SetCheckAmountPaid(CrMoney("-40.00"));
        // due, cash, check, total paid, change
        EXPECT_EQ("-40.0000 0.0000 -40.0000 -40.0000 0.0000",
                  r.AmountDue().toString() + " " + r.CashAmountPaid().toString() + " " +
                      r.CheckAmountPaid().toString() + " " + r.TotalAmountPaid().toString() + " " +
                      r.ChangeDue().toString());
    }
}

TEST_F(CrReceiptEntryLines, AQuickCodeReplacesTheLines)
{
    Exec(
        "insert into CR_QUICK_CODES (CR_QUICK_CODE_ID, CR_DEPT_ID, QUICK_CODE_DESCR, ACTIVE_YN, "
        "QUICK_CODE_DESCR_UPPER) values (1, 5, 'Water bill', 'y', 'WATER BILL')");
    // An inactive code in the quick code gives no line, so its three codes make two lines.
    Exec("update CR_TRANSACTION_CODES set ACTIVE_YN = 'n' where TRANS_CODE = 'PCT'");
    int id = 1;
    for (int code : {10, 11, 13})
        Exec(
            "insert into CR_QUICK_CODE_DETAILS (CR_QUICK_CODE_DETAIL_ID, CR_QUICK_CODE_ID, CR_TRANSACTION_CODE_ID) "
            "values (" +
            std::to_string(id++) + ", 1, " + std::to_string(code) + ")");
    TCRReceipt& r = Edited();
    // A line that is there beforehand, to show that loading replaces the lines: its 99.00 is in
    // none of the totals below.
    AddLine(r, "CRED", CrMoney("99.00"));
    r.LoadQuickCode(1);
    TCrReceiptDetailEntries& lines = r.CRReceiptDetails();
    ASSERT_EQ(2, lines.Count());
    EXPECT_EQ("FLAT", lines.ItemAt(0)->TransactionCode());
    EXPECT_EQ("FLAT fees", lines.ItemAt(0)->Description);
    EXPECT_EQ("2.5000", lines.ItemAt(0)->Amount().toString());
    EXPECT_EQ("NONE", lines.ItemAt(1)->TransactionCode());
    EXPECT_EQ("7.0000", lines.ItemAt(1)->Amount().toString());
    EXPECT_EQ(r.CrReceiptId(), lines.ItemAt(1)->CrReceiptID);
    // Lines from a quick code have provisional keys below zero until they are stored.
    EXPECT_LT(lines.ItemAt(1)->Crreceiptdetailid, 0);
    // 2.50 for one unit of FLAT and 7.00 for NONE; the amount due is worked out anew from the
    // loaded lines.
    EXPECT_EQ("9.5000", r.AmountDue().toString());
    // An unknown quick code only clears the lines.
    r.LoadQuickCode(42);
    EXPECT_EQ(0, r.CRReceiptDetails().Count());
}

TEST_F(CrReceiptEntryLines, CheckPaymentsGoToTheCheckRowsAndBack)
{
    TCRReceipt& r = Edited();
    AddLine(r, "NONE", CrMoney("30.00"));
    TCRReceiptBusinessRules& rules = RulesOf(r);
    EXPECT_FALSE(r.HasChecksToEndorse());
    // Blanks do not count as a check number, but a number with blanks round it does.
    r.SetCheckNumbers("   ");
    EXPECT_FALSE(r.HasChecksToEndorse());
    r.SetCheckNumbers(" 12 ");
    EXPECT_TRUE(r.HasChecksToEndorse());
    r.SetCheckNumbers("");

    TReceiptPayments payments;
    // Added with the higher number first. Reading gives 1001 before 2002, so the order comes from
    // the numbers and not from the adding.
    payments.Add(std::make_unique<TReceiptPayment>("2002", CrMoney("20.00")));
    payments.Add(std::make_unique<TReceiptPayment>("1001", CrMoney("10.00")));
    // Stores the payments before the save, and the apply below then writes both rows.
    rules.StoreCheckPayments(payments);
    rules.SaveData();
    const int id = r.CrReceiptId();
    storage.ApplyUpdates();
    EXPECT_EQ("2", Count("CR_RECEIPT_CHECK_DETAILS", id));

    // Read again, as the window does after an apply.
    TCRReceipt& stored = Reloaded(id);
    EXPECT_TRUE(stored.HasChecksToEndorse());
    TReceiptPayments read;
    RulesOf(stored).LoadCheckPayments(read);
    ASSERT_EQ(2, read.ItemCount());
    EXPECT_EQ("1001", read.Items(0).CheckNumber);
    EXPECT_EQ("10.0000", read.Items(0).Amount.toString());
    EXPECT_EQ("2002", read.Items(1).CheckNumber);

    // Stored again: the receipt's rows are replaced, not added to.
    TCRReceipt& again = Reloaded(id);
    TReceiptPayments one;
    one.Add(std::make_unique<TReceiptPayment>("3003", CrMoney("30.00")));
    // No save is needed this time: the replaced rows are staged and the apply alone writes them.
    // Had they been added, there would be three.
    RulesOf(again).StoreCheckPayments(one);
    storage.ApplyUpdates();
    EXPECT_EQ("1", Count("CR_RECEIPT_CHECK_DETAILS", id));
    EXPECT_EQ("3003",
              Value("select CHECK_NUMBER from CR_RECEIPT_CHECK_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)));
}

TEST_F(CrReceiptEntryLines, WarningsNameTheAccountsTheLedgerLacks)
{
    // Puts just the cash account in the ledger. The debit side of both lines is then found and the
    // revenue side is not, which gives one warning a line.
    Exec(
        "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, DESCRIPTION) values "
        "('100', '000', '10100', '000', 'Cash')");
    TCRReceipt& r = Edited();
    AddLine(r, "NONE", CrMoney("10.00"));
    AddLine(r, "CRED", CrMoney("4.00"));
    qor::StringList messages;
    // Collecting fills the list and records nothing, so HasWarnings is still false afterwards.
    r.CollectAccountWarnings(messages);
    // The revenue accounts are not in this ledger; the cash account is.
    ASSERT_EQ(2, messages.count());
    EXPECT_EQ("Account Number \"100-000-40000.000\" on line with description \"NONE fees\" was not found in G/L. ",
              messages[0]);
    EXPECT_EQ("Account Number \"100-000-40100.000\" on line with description \"CRED fees\" was not found in G/L. ",
              messages[1]);

    EXPECT_FALSE(r.HasWarnings());
    r.RecordWarnings();
    r.RecordWarnings();  // recorded again, not added to
    EXPECT_TRUE(r.HasWarnings());
    // Three recordings in all, counting this one, and two rows in the database: recording replaces
    // the receipt's earlier warnings.
    RulesOf(r).SaveData();  // and once more by the save
    const int id = r.CrReceiptId();
    storage.ApplyUpdates();
    EXPECT_EQ("2", Count("CR_RECEIPTS_WARNINGS", id));
    EXPECT_EQ("Account Number \"100-000-40000.000\" on line with description \"NONE fees\" was not found in G/L. ",
              Value("select first 1 DESCR from CR_RECEIPTS_WARNINGS where CR_RECEIPT_ID = " + std::to_string(id) +
                    " order by CR_RECEIPT_WARNING_ID"));

    // A stored receipt read again records its warnings again in place of
    // the stored ones.
    TCRReceipt& stored = Reloaded(id);
    EXPECT_TRUE(stored.HasWarnings());
    stored.RecordWarnings();
    storage.ApplyUpdates();
    EXPECT_EQ("2", Count("CR_RECEIPTS_WARNINGS", id));
    TCRReceipt& again = Reloaded(id);
    // The warnings are gone from the receipt at once, but their rows stay in the database until
    // the apply.
    again.RemoveWarnings();
    EXPECT_FALSE(again.HasWarnings());
    storage.ApplyUpdates();
    EXPECT_EQ("0", Count("CR_RECEIPTS_WARNINGS", id));
    EXPECT_FALSE(Reloaded(id).HasWarnings());
}

}  // namespace
