// Deposit strategies, receipt updaters and ledger posters on a real
// database: receipts saved through the receipt rules, then deposited by the
// strategies in the order a deposit run drives them and applied; the deposits,
// details, links, receipt statuses and ledger rows read back from the
// database. Also the one-receipt posting of a save under posting by receipt.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRListReceipts.h"
#include "CROptionBusinessRules.h"
#include "CRPostOneReceipt.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"
#include "CrDepositsTestDb.h"
#include "KYDao.h"

namespace {

using crtest::ConsolidationTestDateRule;
using crtest::CrConsolidationDb;
using crtest::CrMoney;
using crtest::kConsolidationToday;

const qor::DateTime kStrategyDepositDate = qor::DateTime::fromDate(2025, 12, 12);

class CrDepositStrategies : public CrConsolidationDb {
protected:
    // The user's department sends transmittals (or has no role).
    void Sends(bool sends)
    {
        CurrentCrOption()->SetUseTransmittalBool(sends);
        Department().SetTransmittalRole(sends ? TCrTransmittalTypeEnum::ttSend : TCrTransmittalTypeEnum::ttNone);
    }
    // "bank amount status update-G/L date dept reconciled" of each deposit
    // made by the run (not 900), in key order.
    std::string Deposits()
    {
        return Value(
            "select list(s, ' | ') from (select BANK_ACCOUNT_CODE || ' ' || CR_DEPOSIT_AMOUNT || ' ' || STATUS || "
            "' ' || UPDATE_GL_YN || ' ' || CR_DEPOSIT_DATE || ' ' || CR_DEPT_ID || ' ' || RECONCILED_YN as s from "
            "CR_DEPOSITS where CR_DEPOSIT_ID <> 900 order by CR_DEPOSIT_ID)");
    }
    // "bank:receipt" of each deposit detail.
    std::string Details()
    {
        return Value(
            "select list(s, ' ') from (select d.BANK_ACCOUNT_CODE || ':' || t.CR_RECEIPT_ID || ':' || "
            "t.RECEIPTVOIDEDYN as s from CR_DEPOSIT_DETAILS t join CR_DEPOSITS d on d.CR_DEPOSIT_ID = "
            "t.CR_DEPOSIT_ID order by t.CR_RECEIPT_ID, d.BANK_ACCOUNT_CODE)");
    }
    // Links, and links joining a deposit to a transaction more than once.
    std::string Links() { return Count("CR_DEPOSIT_GL_TRXS"); }
    std::string RepeatedLinks()
    {
        return Value(
            "select count(*) from (select CR_DEPOSIT_ID from CR_DEPOSIT_GL_TRXS group by CR_DEPOSIT_ID, "
            "TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR having count(*) > 1)");
    }
    std::string UnbalancedFunds()
    {
        return Value(
            "select count(*) from (select TRANSACTION_CYCLE_NBR from GL_TRX_ENTRIES group by "
            "TRANSACTION_CYCLE_NBR, FUND_CODE having sum(AMOUNT) <> 0)");
    }
    std::string ReceiptColumn(const char* column, int id)
    {
        return Value(std::string("select ") + column + " from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id));
    }
    std::string ShownNumber(int id)
    {
        return Value("select 'A' || lpad(RECEIPT_NUM, 7, '0') from CR_RECEIPTS where CR_RECEIPT_ID = " +
                     std::to_string(id));
    }
    int Deposited(const char* code, const char* amount, const char* savedUnder = "d")
    {
        return SaveReceipt(TCrReceiptStatusEnum::esNotDeposited, savedUnder, savedUnder, code, amount);
    }
};

// --- Deposit rows ------------------------------------------------------------------------

TEST_F(CrDepositStrategies, ReceiptsFillOneDepositPerBankAccountAndEachDepositLinksEachTransactionOnce)
{
    // R1 and R2 on GEN, R3 on GEN and SEW (SPLIT puts its amount on both).
    const int r1 = Deposited("NONE", "100.00");
    const int r2 = Deposited("NONE", "40.00");
    const int r3 = Deposited("SPLIT", "30.00");
    // A deposit of GEN read before the run.
    ASSERT_NE(nullptr, TCRDeposit::FindDeposit(900));
    Deposit({r1, r2, r3}, 0, kStrategyDepositDate);

    EXPECT_EQ("GEN 170.0000 d y 2025-12-12 5 n | SEW 30.0000 d y 2025-12-12 5 n", Deposits());
    EXPECT_EQ("GEN:" + std::to_string(r1) + ":n GEN:" + std::to_string(r2) + ":n GEN:" + std::to_string(r3) +
                  ":n SEW:" + std::to_string(r3) + ":n",
              Details());
    // The current deposit after each receipt: R3's last bank total is SEW's.
    const std::string gen = Value(
        "select CR_DEPOSIT_ID from CR_DEPOSITS where BANK_ACCOUNT_CODE = 'GEN' and "
        "CR_DEPOSIT_ID <> 900");
    const std::string sew = Value("select CR_DEPOSIT_ID from CR_DEPOSITS where BANK_ACCOUNT_CODE = 'SEW'");
    ASSERT_EQ(3u, createdDeposits.size());
    EXPECT_EQ(gen, std::to_string(createdDeposits[0]));
    EXPECT_EQ(gen, std::to_string(createdDeposits[1]));
    EXPECT_EQ(sew, std::to_string(createdDeposits[2]));
    // The deposit that existed before the run is neither reused nor changed.
    EXPECT_EQ("80.0000 d", Value("select CR_DEPOSIT_AMOUNT || ' ' || STATUS from CR_DEPOSITS where CR_DEPOSIT_ID = "
                                 "900"));
    EXPECT_EQ("0", Count("CR_DEPOSIT_DETAILS where CR_DEPOSIT_ID = 900"));
    // Posting by deposit: every receipt deposited and dated by the deposit.
    for (const int id : {r1, r2, r3}) {
        EXPECT_EQ(std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esDeposited)),
                  ReceiptColumn("CR_RECEIPT_STATUS_CODE_ID", id));
        EXPECT_EQ("2025-12-12", ReceiptColumn("TRANSACTION_DATE", id));
    }
    // One transaction per receipt, each balanced by fund; R3's transaction
    // is linked to both its deposits, every pair once.
    EXPECT_EQ("3", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("0", UnbalancedFunds());
    EXPECT_EQ("4", Links());
    EXPECT_EQ("0", RepeatedLinks());
    EXPECT_EQ("2", Value("select count(*) from CR_DEPOSIT_GL_TRXS g join GL_TRX_TRANSACTIONS t on "
                         "t.TRANSACTION_CYCLE_NBR = g.TRANSACTION_CYCLE_NBR where t.REFERENCE = '" +
                         ShownNumber(r3) + "'"));
}

TEST_F(CrDepositStrategies, OneTransactionForTheRunIsLinkedOncePerDeposit)
{
    // Posting by receipt: the run's one transaction has a blank reference,
    // so no deposit ever counts as linked by the receipt's number.
    for (const bool consolidates : {false, true}) {
        SCOPED_TRACE(consolidates ? "consolidating" : "not consolidating");
        Exec("delete from CR_DEPOSIT_GL_TRXS");
        Department().SetConsjrnlenriesynBool(consolidates);
        const int r1 = Deposited("NONE", "100.00", "r");
        const int r2 = Deposited("NONE", "40.00", "r");
        const int r3 = Deposited("SPLIT", "30.00", "r");
        Deposit({r1, r2, r3}, 0, kStrategyDepositDate);
        EXPECT_EQ("2", Links());
        EXPECT_EQ("0", RepeatedLinks());
        EXPECT_EQ("0", UnbalancedFunds());
    }
}

TEST_F(CrDepositStrategies, PostingNothingWritesDepositsWithoutLedgerRows)
{
    const int r1 = Deposited("NONE", "25.00", "n");
    Deposit({r1}, -2, kStrategyDepositDate);
    EXPECT_EQ("GEN 25.0000 cc n 2025-12-12 5 n", Deposits());
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("0", Count("GL_TRX_ENTRIES"));
    EXPECT_EQ("0", Links());
    EXPECT_EQ(std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esDeposited)),
              ReceiptColumn("CR_RECEIPT_STATUS_CODE_ID", r1));
    // The transaction date is the deposit's only when posting by deposit.
    EXPECT_EQ("2025-12-14", ReceiptColumn("TRANSACTION_DATE", r1));
}

TEST_F(CrDepositStrategies, ASendingDepartmentMakesTransmittalsOfTransmittedReceipts)
{
    const int r1 = Deposited("NONE", "25.00");
    Sends(true);
    Deposit({r1}, -2, kStrategyDepositDate);
    EXPECT_EQ("GEN 25.0000 tr y 2025-12-12 5 n", Deposits());
    EXPECT_EQ(std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esTransmitted)),
              ReceiptColumn("CR_RECEIPT_STATUS_CODE_ID", r1));
    EXPECT_EQ("0", Count("GL_TRX_ENTRIES"));
}

TEST_F(CrDepositStrategies, DepositStatusFollowsThePaymentMethodUnlessTheDepartmentSends)
{
    // Payment types whose keys are not their payment codes: "Check" (key 2)
    // is paid at the cash drawer, "Visa" (key 3) by card, "Box" (key 1) to
    // the lock box.
    Exec(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (2, 'Check', 'Check', 'y', 'CHECK', 1)");
    Exec(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (3, 'Visa', 'Visa', 'y', 'VISA', 2)");
    Exec(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (1, 'Box', 'Box', 'y', 'BOX', 3)");
    struct Case {
        int32_t paymentMethod;
        const char* status;
    };
    // A positive id is one payment type: the status of its payment code; a
    // negative id is every type of one payment code; 0 and unknown types
    // are deposits.
    const std::vector<Case> cases = {{2, "d"},   {6, "d"},   {3, "cc"}, {1, "lb"}, {-1, "d"},
                                     {-2, "cc"}, {-3, "lb"}, {0, "d"},  {7, "d"}};
    Options("d");
    for (const bool sends : {false, true}) {
        Sends(sends);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.paymentMethod) + (sends ? " sends" : ""));
            auto strategy = TCrDepositFactory::ForDepartment(&Department(), c.paymentMethod);
            EXPECT_EQ(sends ? "tr" : c.status, TCrConvertEnum::DepositStatusCode(strategy->DepositStatus));
        }
    }
    // A run filtered to "Check" stores a deposit of cash-drawer money.
    Sends(false);
    const int r1 = Deposited("NONE", "25.00");
    Deposit({r1}, 2, kStrategyDepositDate);
    EXPECT_EQ("GEN 25.0000 d y 2025-12-12 5 n", Deposits());
}

TEST_F(CrDepositStrategies, FactoryKindsAndTheLinkRowOfADeposit)
{
    Options("d");
    for (const bool consolidates : {false, true}) {
        Department().SetConsjrnlenriesynBool(consolidates);
        auto strategy = TCrDepositFactory::Create(&Department(), 0);
        EXPECT_EQ(consolidates, dynamic_cast<TCrDepositPerBankConsolidated*>(strategy.get()) != nullptr);
        EXPECT_NE(nullptr, dynamic_cast<TCrDepositPerBank*>(strategy.get()));
        EXPECT_EQ(&Department(), strategy->Department);
        // No deposit yet: a programming error.
        EXPECT_THROW(strategy->CurrentDepositId(), qor::EAssertionFailed);
    }
    // Deposit 900 has no link: a new row of it, found again afterwards.
    TCRDeposit* deposit = TCRDeposit::FindDeposit(900);
    ASSERT_NE(nullptr, deposit);
    TCustomCrDepositGlTrx& link = TCrProcessDepositUtils::DepositLinkRow(*deposit);
    EXPECT_EQ(900, link.CrDepositId());
    EXPECT_LT(link.CrDepositGlTrxId(), 0);
    EXPECT_EQ(&link, &TCrProcessDepositUtils::DepositLinkRow(*deposit));
    EXPECT_EQ(1, storage.CrDepositGlTrxsWorking().Count());
    storage.CancelUpdates();
}

// --- Receipt updaters and ledger posters ---------------------------------------------------

TEST_F(CrDepositStrategies, UpdatersAreKeptWhenOfTheWantedKindAndDatedWhenPostingByDeposit)
{
    TCRReceipt& receipt = Receipt(12, "SMITH");
    auto strategy = TCrDepositFactory::ForDepartment(&Department(), 0);
    std::unique_ptr<TCrUpdateReceipt> updater;

    Options("n");
    TCrUpdateReceiptFactory::Prepare(updater, receipt, *strategy);
    ASSERT_EQ(typeid(TCrUpdateReceiptDefault), typeid(*updater));
    const TCrUpdateReceipt* kept = updater.get();
    TCrUpdateReceiptFactory::Prepare(updater, receipt, *strategy);
    EXPECT_EQ(kept, updater.get());
    Sends(true);
    TCrUpdateReceiptFactory::Prepare(updater, receipt, *strategy);
    ASSERT_EQ(typeid(TCrUpdateReceiptSendTransmittal), typeid(*updater));
    updater->SetReceipt(&receipt);
    updater->UpdateStatus();
    EXPECT_EQ(TCrReceiptStatusEnum::esTransmitted, receipt.CurrentStatus());
    Sends(false);

    // Posting by deposit: a new dating wrapper for every receipt; a run
    // without a date dates the receipt today, as its ledger transaction.
    Options("d");
    TCrUpdateReceiptFactory::Prepare(updater, receipt, *strategy);
    ASSERT_EQ(typeid(TCrUpdateReceiptSetTrxDate), typeid(*updater));
    // Never of the wanted kind: wrapped anew, not twice.
    TCrUpdateReceiptFactory::Prepare(updater, receipt, *strategy);
    ASSERT_EQ(typeid(TCrUpdateReceiptSetTrxDate), typeid(*updater));
    auto& wrapper = dynamic_cast<TCrUpdateReceiptSetTrxDate&>(*updater);
    EXPECT_EQ(typeid(TCrUpdateReceiptDefault), typeid(wrapper.Wrapped()));
    EXPECT_EQ(strategy.get(), updater->DepositStrategy());
    updater->SetReceipt(&receipt);
    EXPECT_EQ(&receipt, wrapper.Wrapped().Receipt());
    for (const qor::DateTime date : {kStrategyDepositDate, qor::DateTime(0)}) {
        receipt.SetTransactionDate(0);
        strategy->BeginRun(date);
        updater->UpdateStatus();
        EXPECT_EQ(TCrReceiptStatusEnum::esDeposited, receipt.CurrentStatus());
        EXPECT_EQ(date.days() != 0 ? date.days() : kConsolidationToday.days(), receipt.TransactionDate());
    }
    storage.CancelUpdates();
}

TEST_F(CrDepositStrategies, PosterKindsByCallerOptionAndRole)
{
    struct Case {
        const char* posting;
        bool sends;
        const std::type_info& run;
        const std::type_info& receipt;
    };
    const std::vector<Case> cases = {
        {"n", false, typeid(TCrPostToGLNone), typeid(TCrPostToGLNone)},
        {"n", true, typeid(TCrPostToGLNone), typeid(TCrPostToGLNone)},
        {"d", false, typeid(TCrPostToGLDefault), typeid(TCrPostToGLDefault)},
        {"d", true, typeid(TCrPostToGLNone), typeid(TCrPostToGLDefault)},
        {"r", false, typeid(TCrPostToGLReceiptAtDeposit), typeid(TCrPostToGLDefault)},
        {"r", true, typeid(TCrPostToGLNone), typeid(TCrPostToGLDefault)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.posting) + (c.sends ? " sends" : ""));
        Options(c.posting);
        Sends(c.sends);
        auto run = TCrPostToGLFactory::ForDepositRun();
        EXPECT_EQ(c.run, typeid(*run));
        TCRPostOneReceipt oneReceipt;
        auto single = TCrPostToGLFactory::ForCaller(oneReceipt);
        EXPECT_EQ(c.receipt, typeid(*single));
    }
}

// --- Posting one receipt at save time -------------------------------------------------------

TEST_F(CrDepositStrategies, AReceiptSavedUnderPostingByReceiptPostsItselfInTheSameApply)
{
    struct Case {
        const char* payer;
        const char* description;  // + the shown number when it ends in ": "
    };
    for (const Case& c :
         {Case{"SMITH", "CASH RECEIPTS DEPOSIT - SMITH"}, Case{"", "CASH RECEIPTS DEPOSIT - Receipt: "}}) {
        SCOPED_TRACE(c.payer);
        Exec("delete from GL_TRX_ENTRIES");
        Exec("delete from GL_TRX_TRANSACTIONS");
        const int id = SaveReceipt(TCrReceiptStatusEnum::esNotDeposited, "r", "r", "NONE", "25.00", c.payer,
                                   qor::DateTime::fromDate(2025, 12, 10));
        const std::string number = ShownNumber(id);
        std::string description = c.description;
        if (description.back() == ' ') description += number;
        // Dated by the payment date (the transaction date is the 14th).
        EXPECT_EQ("01/" + number + "/" + description + "/CR", Transactions());
        EXPECT_EQ("2025-12-10", Value("select TRANSACTION_DATE from GL_TRX_TRANSACTIONS"));
        EXPECT_EQ("2", Count("GL_TRX_ENTRIES"));
        EXPECT_EQ("0", UnbalancedFunds());
        EXPECT_EQ("2025-12-10 CR", Value("select distinct TRANSACTION_DATE_DN || ' ' || SOURCE_CODE_DN from "
                                         "GL_TRX_ENTRIES"));
    }
    // A summary receipt posts nothing of its own.
    Exec("delete from GL_TRX_ENTRIES");
    Exec("delete from GL_TRX_TRANSACTIONS");
    SaveReceipt(TCrReceiptStatusEnum::esSummary, "r", "r");
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
}

// --- Voids and returned items end to end -----------------------------------------------

class CrDepositStrategiesReturns : public CrDepositStrategies {
protected:
    void SetUp() override
    {
        CrDepositStrategies::SetUp();
        TCrConsolidationFactory::RegisterLedgerConsolidations();
    }
    // Accounts whose entries do not net to zero over all transactions.
    std::string OpenAccounts()
    {
        return Value(
            "select count(*) from (select FUND_CODE from GL_TRX_ENTRIES group by FUND_CODE, ACTIVITY_CODE, "
            "ACCOUNT_CODE, SUBACCOUNT_CODE having sum(AMOUNT) <> 0)");
    }
    // The returned item as the cash-adjustment wizard leaves it: a bounced
    // check of 25.00 on NONE, returned on the 13th.
    TCRReceipt& ReturnedItem()
    {
        TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esReturned);
        receipt.SetReceiptNum(0);
        receipt.SetCustomerName("JONES");
        receipt.SetVoidReason("NSF check");
        receipt.SetTransactionDate(qor::DateTime::fromDate(2025, 12, 13).days());
        AddLine(receipt, "NONE", CrMoney("-25.00"));
        receipt.SetAmountDue(CrMoney("-25.00"));
        receipt.SetTotalAmountPaid(CrMoney("-25.00"));
        return receipt;
    }
};

TEST_F(CrDepositStrategiesReturns, AVoidUnderPostingByReceiptReversesWhatTheSavePosted)
{
    const int id = Deposited("NONE", "25.00", "r");
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(id), std::make_unique<ConsolidationTestDateRule>());
    ASSERT_TRUE(rules.VoidOrReturn());
    EXPECT_EQ("2", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("0", UnbalancedFunds());
    EXPECT_EQ("0", OpenAccounts());
}

TEST_F(CrDepositStrategiesReturns, AReturnedDepositedReceiptIsReversedWholeAndBalanced)
{
    for (const char* posting : {"d", "r"}) {
        SCOPED_TRACE(posting);
        const int id = Deposited("NONE", "25.00", posting);
        Deposit({id}, 0, kStrategyDepositDate);
        const std::string transactions = Count("GL_TRX_TRANSACTIONS");
        TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(id), std::make_unique<ConsolidationTestDateRule>());
        rules.AskVoidReason = [](std::string&, qor::DateTime&) { return true; };
        ASSERT_TRUE(rules.VoidOrReturn());
        EXPECT_EQ(std::to_string(std::stoi(transactions) + 1), Count("GL_TRX_TRANSACTIONS"));
        EXPECT_EQ("0", UnbalancedFunds());
        EXPECT_EQ("y", ReceiptColumn("HASBEENRETURNED_YN", id));
        EXPECT_EQ("y",
                  Value("select RECEIPTVOIDEDYN from CR_DEPOSIT_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)));
        EXPECT_EQ("-25.0000", AmountOf("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS d join CR_DEPOSIT_DETAILS t on "
                                       "t.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where d.STATUS = 'n' and t.CR_RECEIPT_ID = "
                                       "(select CR_RECEIPT_ID from CR_RECEIPTS where CR_ORIG_RECEIPT_RETURNED_ID = " +
                                       std::to_string(id) + ")"));
    }
}

TEST_F(CrDepositStrategiesReturns, AReturnedItemFromTheWizardIsSavedAndPostedInOneApply)
{
    for (const char* posting : {"d", "r"}) {
        SCOPED_TRACE(posting);
        Exec("delete from GL_TRX_ENTRIES");
        Exec("delete from GL_TRX_TRANSACTIONS");
        Exec("delete from CR_DEPOSIT_GL_TRXS");
        Options(posting);
        TCRReceipt& receipt = ReturnedItem();
        const int id = receipt.CrReceiptId();
        TCRReceiptBusinessRules rules(receipt, std::make_unique<ConsolidationTestDateRule>());
        rules.SaveReturnedItem();
        EXPECT_EQ("-25.0000", StoredBankTotal(id));
        // One "n" deposit of the item's bank total, dated by its transaction
        // date and linked to its ledger transaction.
        EXPECT_EQ("GEN -25.0000 n y 2025-12-13 5 n",
                  Value("select BANK_ACCOUNT_CODE || ' ' || CR_DEPOSIT_AMOUNT || ' ' || STATUS || ' ' || "
                        "UPDATE_GL_YN || ' ' || CR_DEPOSIT_DATE || ' ' || CR_DEPT_ID || ' ' || RECONCILED_YN from "
                        "CR_DEPOSITS d join CR_DEPOSIT_DETAILS t on t.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where "
                        "t.CR_RECEIPT_ID = " +
                        std::to_string(id)));
        EXPECT_EQ("01/" + ShownNumber(id) + "/NSF check/CR", Transactions());
        EXPECT_EQ("0", UnbalancedFunds());
        EXPECT_NE("0", Count("GL_TRX_ENTRIES"));
        EXPECT_EQ("1", Value("select count(*) from CR_DEPOSIT_GL_TRXS g join CR_DEPOSIT_DETAILS t on "
                             "t.CR_DEPOSIT_ID = g.CR_DEPOSIT_ID where t.CR_RECEIPT_ID = " +
                             std::to_string(id)));
        EXPECT_EQ("0", RepeatedLinks());
    }
}

TEST_F(CrDepositStrategiesReturns, AReturnedItemWhoseApplyFailsLeavesNothingAndARetryStoresItOnce)
{
    Options("d");
    TCRReceipt& receipt = ReturnedItem();
    const int id = receipt.CrReceiptId();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<ConsolidationTestDateRule>());
    // Another workstation holds the deposit key the item will take.
    const int next = std::stoi(Value("select gen_id(cr_deposits_ids, 0) from rdb$database")) + 1;
    Exec("insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (" + std::to_string(next) +
         ", 1, 'GEN', 'd')");
    EXPECT_ANY_THROW(rules.SaveReturnedItem());
    EXPECT_EQ("0", Count("CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id)));
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("0", Count("CR_DEPOSIT_DETAILS"));
    EXPECT_EQ(0, storage.GlTrxTransactionsWorking().Count());
    EXPECT_EQ(0, storage.CrDepositDetailsWorking().Count());
    EXPECT_EQ(0, receipt.ReceiptNum());

    rules.SaveReturnedItem();
    EXPECT_EQ("1", Count("CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id)));
    EXPECT_EQ("1", Count("CR_RECEIPT_BANKS where CR_RECEIPT_ID = " + std::to_string(id)));
    EXPECT_EQ("1", Count("CR_DEPOSIT_DETAILS"));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("0", UnbalancedFunds());
}

// Other work's pending deposit change stays and is written with the item;
// a deposit of the item's bank account read in before (here reconciled) is
// never filled: the item gets a deposit of its own, also after a failed
// first attempt.
TEST_F(CrDepositStrategiesReturns, AReturnedItemKeepsOthersPendingDepositWorkAndFillsOnlyItsOwnDeposit)
{
    Options("d");
    Exec("update CR_DEPOSITS set RECONCILED_YN = 'y' where CR_DEPOSIT_ID = 900");
    Exec(
        "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
        "STATUS, RECONCILED_YN, CR_DEPT_ID) values (901, 1, 'GEN', '2025-12-14', 40, 'd', 'n', 5)");
    ASSERT_NE(TCRDeposit::FindDeposit(900), nullptr);
    TCRDeposit* pending = TCRDeposit::FindDeposit(901);
    ASSERT_NE(pending, nullptr);
    pending->SetMemo("Counted twice");

    TCRReceipt& receipt = ReturnedItem();
    const int id = receipt.CrReceiptId();
    TCRReceiptBusinessRules rules(receipt, std::make_unique<ConsolidationTestDateRule>());
    // Another workstation holds the deposit key the item takes first.
    const int held = std::stoi(Value("select gen_id(cr_deposits_ids, 0) from rdb$database")) + 1;
    Exec("insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (" +
         std::to_string(held) + ", 1, 'GEN', 'd')");
    EXPECT_ANY_THROW(rules.SaveReturnedItem());
    ASSERT_NE(TCRDeposit::FindDeposit(901), nullptr);
    EXPECT_EQ("Counted twice", TCRDeposit::FindDeposit(901)->Memo()) << "the pending change is kept";

    rules.SaveReturnedItem();
    EXPECT_EQ("Counted twice", Value("select MEMO from CR_DEPOSITS where CR_DEPOSIT_ID = 901"));
    EXPECT_EQ("80.0000 y", Value("select CR_DEPOSIT_AMOUNT || ' ' || RECONCILED_YN from CR_DEPOSITS where "
                                 "CR_DEPOSIT_ID = 900"));
    EXPECT_EQ("40.0000", AmountOf("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where CR_DEPOSIT_ID = 901"));
    const std::string item = std::to_string(id);
    EXPECT_EQ("1", Count("CR_RECEIPTS where CR_RECEIPT_ID = " + item));
    EXPECT_EQ("1", Count("CR_DEPOSIT_DETAILS where CR_RECEIPT_ID = " + item));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("GEN -25.0000 n n", Value("select BANK_ACCOUNT_CODE || ' ' || CR_DEPOSIT_AMOUNT || ' ' || STATUS || "
                                        "' ' || RECONCILED_YN from CR_DEPOSITS d join CR_DEPOSIT_DETAILS t on "
                                        "t.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID where t.CR_RECEIPT_ID = " +
                                        item + " and d.CR_DEPOSIT_ID not in (900, 901, " + std::to_string(held) +
                                        ")"));
    EXPECT_EQ("0", UnbalancedFunds());
}

}  // namespace
