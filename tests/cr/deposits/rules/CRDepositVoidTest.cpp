// Voiding deposits on a real database: the deposits voided together (a
// receipt shared by two deposits, a third reached through the second), the
// questions and refusals of the button, and the unit of work: a cancelled
// date, an error in the middle and a deposit another workstation changed
// before our apply must leave nothing written and nothing buffered.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRDepositVoid.h"
#include "CRListRows.h"
#include "CRMRWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDeposits.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"
#include "CRUserOption.h"
#include "CrHeldRows.h"
#include "CrReceiptBeingEntered.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "KYSStoredProcDM.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "QorScriptedDialogPresenter.h"
#include "QorStrUtils.h"
#include "QorTransactionDateRule.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

using crtest::CrMoney;

constexpr double kDepositVoidToday = 46005;  // 2025-12-14
constexpr double kDepositVoidDate = 46006;

class DepositVoidDateRule : public IQorTransactionDateValidator {
public:
    explicit DepositVoidDateRule(bool prior = false, bool fails = false) : prior_(prior), fails_(fails) {}
    void Validate(const std::string&, qor::DateTime) override
    {
        if (fails_) throw EValidationException("The date is closed");
    }
    bool InPriorYear() const override { return prior_; }

private:
    bool prior_, fails_;
};

// Funds 100 and 200 of cycle "01" with its fiscal years, the accounts of
// the WATER and SEWER summary codes, posting via deposits, and the
// fiscal-cycle procedures on the storage's connection.
class CrDepositVoid : public crtest::CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        CrReceiptsDbTest::SetUp();
        Exec(
            "update CR_DEPARTMENTS set DEPT_PREFIX = 'A', NEXT_RCPT_NUM = 100, CONS_JRNL_ENRIES_YN = 'y' where "
            "CR_DEPT_ID = 5");
        Exec(
            "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2025-07-01', "
            "'2026-07-01')");
        AddCode(17, "SEWR", 3);
        AddCodeRow(171, 17, 2, "0");
        SetOptions("d", false);
        storage.FixServerDate(qor::DateTime(kDepositVoidToday));
        procedures = std::make_unique<TKYSStoredProcDataModule>(storage);
        TCrConsolidationFactory::RegisterLedgerConsolidations();
    }
    void TearDown() override
    {
        TCRUserOption::SetFile(nullptr);
        TCrConsolidationFactory::Register(nullptr);
        procedures.reset();
        storage.FixServerDate(qor::DateTime(0));
        CrReceiptsDbTest::TearDown();
    }
    // A receipt of 25.00 on NONE (bank account GEN, fund 100), with a second
    // 25.00 on SEWR (SEW, fund 200) when `twoBanks`, saved and then marked
    // deposited.
    int Saved(const char* payer, bool twoBanks = false)
    {
        const int id = SaveCashReceipt(payer, kDepositVoidToday, twoBanks ? "SEWR" : nullptr,
                                       std::make_unique<DepositVoidDateRule>());
        openStatus = Col("CR_RECEIPT_STATUS_CODE_ID", id);
        Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = " + StatusKey(TCrReceiptStatusEnum::esDeposited) +
             " where CR_RECEIPT_ID = " + std::to_string(id));
        return id;
    }
    // The same receipt left open, for a deposit run to take.
    int Open(const char* payer, bool twoBanks = false)
    {
        return SaveCashReceipt(payer, kDepositVoidToday, twoBanks ? "SEWR" : nullptr,
                               std::make_unique<DepositVoidDateRule>());
    }
    // Department 5, the user's, sends its receipts as transmittals.
    void SendTransmittals()
    {
        user = std::make_unique<TVelnorIniFile>(dir.file("user.ini"), "Usr");
        TCRUserOption::SetFile(user.get());
        TCRUserOption::WriteDefaultDepartment("Clerk");
        CurrentCrOption()->SetUseTransmittalBool(true);
        TCRDepartment::FindByKey(5)->SetTransmittalRole(TCrTransmittalTypeEnum::ttSend);
        storage.ApplyUpdates();
    }
    // Process Deposits (Process Transmittals for a sending department) of
    // department 5's open receipts on 12/12/2025, with the ledger accounts
    // it posts to and the due-to and due-from accounts it checks for: the
    // deposits it made, in order.
    std::vector<int32_t> Run()
    {
        if (Count("GL_CHT_ACTIVITIES where ACTIVITY_CODE = '000'") == "0") {
            Exec("insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'Activity')");
            for (const char* account : {"10100", "40000"}) {
                Exec(std::string("insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION) values ('") + account +
                     "', 'Account')");
                for (const char* fund : {"100", "200"})
                    Exec(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                                     "SUBACCOUNT_CODE, DESCRIPTION) values ('") +
                         fund + "', '000', '" + account + "', '000', 'Sub')");
            }
            TCROption& options = *CurrentCrOption();
            options.SetDueFromActivityCodeStr("000");
            options.SetDueFromAccountCodeStr("10100");
            options.SetDueToActivityCodeStr("000");
            options.SetDueToAccountCodeStr("40000");
            storage.ApplyUpdates();
        }
        TCRMRWSearchCriteria criteria;
        criteria.DepartmentList = "5";
        criteria.StatusList = StatusKey(TCrReceiptStatusEnum::esNotDeposited);
        TCRProcessDeposits run(criteria);
        run.DepositDate = qor::DateTime(kDepositVoidToday - 2);
        run.CheckSelection();
        run.ProcessAll();
        storage.CancelUpdates();
        return run.CreatedDepositIds;
    }
    // "GEN 1,SEW 1": for each bank account, how many live transmittals
    // hold the receipt.
    std::string LiveTransmittalsOf(int receiptId)
    {
        return Value(
            "select list(BANK_ACCOUNT_CODE || ' ' || n, ',') from (select d.BANK_ACCOUNT_CODE, count(*) as n from "
            "CR_DEPOSIT_DETAILS dd join CR_DEPOSITS d on d.CR_DEPOSIT_ID = dd.CR_DEPOSIT_ID where d.STATUS = 'tr' "
            "and dd.CR_RECEIPT_ID = " +
            std::to_string(receiptId) + " group by d.BANK_ACCOUNT_CODE order by d.BANK_ACCOUNT_CODE)");
    }
    std::string AccountOf(int depositId)
    {
        return Value("select BANK_ACCOUNT_CODE from CR_DEPOSITS where CR_DEPOSIT_ID = " + std::to_string(depositId));
    }
    // The stored amount of the deposits, together, as the questions show it.
    std::string AmountOf(int depositId, int otherId = 0)
    {
        return CurrToDisplay(crtest::CrMoney(Value("select sum(CR_DEPOSIT_AMOUNT) from CR_DEPOSITS where CR_DEPOSIT_ID "
                                                   "in (" +
                                                   std::to_string(depositId) + ", " + std::to_string(otherId) + ")")
                                                 .c_str()));
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const auto& message : presenter.Messages) texts.push_back(message.Text);
        return texts;
    }
    void Deposit(int id, const char* account, const char* status = "d", const char* reconciled = "n",
                 const char* amount = "25")
    {
        Exec(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID) values (" +
            std::to_string(id) + ", 1, '" + account + "', '2025-12-10', " + amount + ", '" + status + "', '" +
            reconciled + "', 'y', 5)");
    }
    void Holds(int depositId, int receiptId)
    {
        Exec(
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
            "values (" +
            std::to_string(depositId * 100 + receiptId % 100) + ", " + std::to_string(depositId) + ", " +
            std::to_string(receiptId) + ", 'n')");
    }
    std::string StatusKey(TCrReceiptStatusEnum status)
    {
        return std::to_string(TCrConvertEnum::ReceiptStatusKey(status));
    }
    std::string Col(const std::string& column, int receiptId)
    {
        return Value("select " + column + " from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(receiptId));
    }
    std::string DepositState(int id)
    {
        return Value("select STATUS || '/' || RECONCILED_YN from CR_DEPOSITS where CR_DEPOSIT_ID = " +
                     std::to_string(id));
    }
    std::string Count(const std::string& table) { return Value("select count(*) from " + table); }
    // The void of the deposit with the presenter's answers queued; the date
    // dialog answers kDepositVoidDate.
    std::unique_ptr<TCRDepositVoid> Voider(int depositId)
    {
        rules = std::make_unique<TCRDepositBusinessRules>(TCRDeposit::FindDeposit(depositId));
        auto voider = std::make_unique<TCRDepositVoid>(*rules);
        voider->AskDate = [this](qor::DateTime& date, const std::string& cycle) {
            askedCycle = cycle;
            askedDate = date;
            date = qor::DateTime(kDepositVoidDate);
            return true;
        };
        voider->DateRule = [] { return std::make_unique<DepositVoidDateRule>(); };
        voider->UpdateStartingEntries = [this] { ++startingEntries; };
        return voider;
    }
    // Everything the database holds of deposits, receipts and the ledger.
    std::string Snapshot()
    {
        return Value(
                   "select list(STATUS || RECONCILED_YN, ',') from (select STATUS, RECONCILED_YN from CR_DEPOSITS "
                   "order by CR_DEPOSIT_ID)") +
               "|" +
               Value(
                   "select list(CR_RECEIPT_STATUS_CODE_ID, ',') from (select CR_RECEIPT_STATUS_CODE_ID from "
                   "CR_RECEIPTS order by CR_RECEIPT_ID)") +
               "|" +
               Value(
                   "select list(RECEIPTVOIDEDYN, ',') from (select RECEIPTVOIDEDYN from CR_DEPOSIT_DETAILS order "
                   "by CR_DEPOSIT_DETAIL_ID)") +
               "|" + Count("GL_TRX_TRANSACTIONS") + "|" + Count("GL_TRX_ENTRIES") + "|" + Count("CR_DEPOSIT_GL_TRXS");
    }
    int Buffered()
    {
        return storage.GlTrxTransactionsWorking().Count() + storage.GlTrxEntriesWorking().Count() +
               storage.CrDepositGlTrxsWorking().Count();
    }

    std::unique_ptr<TKYSStoredProcDataModule> procedures;
    qortest::TempDir dir;
    std::unique_ptr<TVelnorIniFile> user;
    std::unique_ptr<TCRDepositBusinessRules> rules;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped{presenter};
    std::string openStatus;
    std::string askedCycle;
    qor::DateTime askedDate;
    int startingEntries = 0;
};

TEST_F(CrDepositVoid, ABankDepositIsVoidedItsReceiptsReopenedAndItsPostingReversed)
{
    const int a = Saved("SMITH");
    const int b = Saved("JONES");
    Deposit(901, "GEN", "d", "n", "50");
    Holds(901, a);
    Holds(901, b);
    auto voider = Voider(901);
    presenter.QueueAnswer(mrYes);
    ASSERT_TRUE(voider->Execute());
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ(kCrVoidDepositQuestion, presenter.Messages[0].Text);
    EXPECT_EQ("01", askedCycle);
    EXPECT_EQ(kDepositVoidToday, askedDate.days());
    EXPECT_EQ("v/y", DepositState(901));
    for (int id : {a, b}) EXPECT_EQ(openStatus, Col("CR_RECEIPT_STATUS_CODE_ID", id));
    EXPECT_EQ("y,y", Value("select list(RECEIPTVOIDEDYN, ',') from CR_DEPOSIT_DETAILS where CR_DEPOSIT_ID = 901"));
    // One transaction, referenced blank, reversing both receipts, balanced
    // in every fund and dated as asked.
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("VOIDED DEPOSIT FROM CASH RECEIPTS", Value("select DESCRIPTION from GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("", Value("select REFERENCE from GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("2025-12-15", Value("select TRANSACTION_DATE from GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("0", Value("select count(*) from (select FUND_CODE from GL_TRX_ENTRIES group by FUND_CODE having "
                         "sum(AMOUNT) <> 0)"));
    EXPECT_NE("0", Count("GL_TRX_ENTRIES"));
    EXPECT_EQ("901", Value("select list(CR_DEPOSIT_ID) from CR_DEPOSIT_GL_TRXS"));
    EXPECT_EQ(0, startingEntries);
}

TEST_F(CrDepositVoid, DepositsSharingReceiptsAreVoidedTogetherEachOnce)
{
    // r1 lies in 901 (GEN) and 902 (SEW); r2 in 902 and 903: 903 is reached
    // only through 902. 904 (reconciled) holds r1 too: the bank counted r1's
    // part there, so the void is refused until 904 is voided. 905 (a
    // credit-card deposit) holds r1 too and is left alone.
    const int r1 = Saved("SMITH", true);
    const int r2 = Saved("JONES", true);
    Deposit(901, "GEN");
    Deposit(902, "SEW", "d", "n", "50");
    Deposit(903, "GEN");
    Deposit(904, "GEN", "d", "y");
    Deposit(905, "GEN", "cc");
    Holds(901, r1);
    Holds(902, r1);
    Holds(902, r2);
    Holds(903, r2);
    Holds(904, r1);
    Holds(905, r1);
    auto voider = Voider(901);
    ASSERT_TRUE(rules->AnyRelatedDeposits());
    EXPECT_EQ((std::vector<int32_t>{901, 902, 903}), rules->RelatedDepositIds);
    const std::string before = Snapshot();
    EXPECT_FALSE(voider->Execute());
    EXPECT_EQ(Texts(), std::vector<std::string>{"This deposit can not be voided because its receipts are also in "
                                                "deposit 904, bank account GEN, which has been reconciled in bank "
                                                "reconciliation."});
    EXPECT_EQ(0, Buffered());
    storage.ApplyUpdates();
    EXPECT_EQ(before, Snapshot());

    // A voided deposit stands in the way no more.
    Exec("update CR_DEPOSITS set STATUS = 'v' where CR_DEPOSIT_ID = 904");
    storage.CancelUpdates();
    voider = Voider(901);
    presenter.QueueAnswer(mrYes);
    ASSERT_TRUE(voider->Execute());
    EXPECT_EQ("v/y", DepositState(901));
    EXPECT_EQ("v/y", DepositState(902));
    EXPECT_EQ("v/y", DepositState(903));
    EXPECT_EQ("v/y", DepositState(904));
    EXPECT_EQ("cc/n", DepositState(905));
    EXPECT_EQ("1", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("901", Value("select REFERENCE from GL_TRX_TRANSACTIONS"));
    // Each receipt reversed once: the reversal is minus the two receipts.
    EXPECT_EQ("-100", Value("select sum(AMOUNT) from GL_TRX_ENTRIES where AMOUNT < 0"));
    EXPECT_EQ("0", Value("select count(*) from (select FUND_CODE from GL_TRX_ENTRIES group by FUND_CODE having "
                         "sum(AMOUNT) <> 0)"));
    for (int id : {r1, r2}) EXPECT_EQ(openStatus, Col("CR_RECEIPT_STATUS_CODE_ID", id));
}

// A receipt split over GEN and SEW, sent by one Process Transmittals run,
// lies in a transmittal of each account. Voiding one voids the other with
// it, as the bank deposits of such a receipt are: the question lists both,
// no ledger row is written (a transmittal posts nothing), the receipt is
// open and in no live transmittal, and sent again each of its parts lies in
// one live transmittal. A transmittal voided already is no obstacle.
TEST_F(CrDepositVoid, ASplitReceiptsTransmittalsAreVoidedTogether)
{
    SendTransmittals();
    const int r = Open("SMITH", true);
    const std::vector<int32_t> sent = Run();
    ASSERT_EQ(2u, sent.size());
    ASSERT_EQ("GEN", AccountOf(sent[0]));
    ASSERT_EQ("GEN 1,SEW 1", LiveTransmittalsOf(r));
    const std::string ledger = Count("GL_TRX_TRANSACTIONS") + "/" + Count("GL_TRX_ENTRIES");
    presenter.QueueAnswer(mrYes);
    ASSERT_TRUE(Voider(sent[0])->Execute());
    ASSERT_EQ(1u, presenter.Messages.size());
    // Transmittals are named as such, and post nothing to the ledger.
    EXPECT_EQ(presenter.Messages[0].Text,
              "Warning: This transmittal contains a receipt that has multiple banks. The following transmittals "
              "will need to be voided: \n\nTransmittal " +
                  std::to_string(sent[0]) + ", bank account GEN, for " + AmountOf(sent[0]) + ", \nTransmittal " +
                  std::to_string(sent[1]) + ", bank account SEW, for " + AmountOf(sent[1]) +
                  "\n\nTheir receipts, for a total amount of " + AmountOf(sent[0], sent[1]) +
                  ", will be open to be sent again. No G/L entries are created for transmittals. \n\nDo you want to "
                  "continue and void these transmittals?");
    EXPECT_EQ(presenter.Messages[0].Text.find("G/L entries for each"), std::string::npos);
    for (const int32_t id : sent) EXPECT_EQ("vt/y", DepositState(id));
    EXPECT_EQ(ledger, Count("GL_TRX_TRANSACTIONS") + "/" + Count("GL_TRX_ENTRIES"));
    EXPECT_EQ(StatusKey(TCrReceiptStatusEnum::esNotDeposited), Col("CR_RECEIPT_STATUS_CODE_ID", r));
    EXPECT_EQ("", LiveTransmittalsOf(r));

    const std::vector<int32_t> again = Run();
    ASSERT_EQ(2u, again.size());
    EXPECT_EQ("GEN 1,SEW 1", LiveTransmittalsOf(r));
    EXPECT_EQ(StatusKey(TCrReceiptStatusEnum::esTransmitted), Col("CR_RECEIPT_STATUS_CODE_ID", r));

    // The SEW transmittal voided alone earlier: the GEN one goes alone.
    Exec("update CR_DEPOSITS set STATUS = 'vt', RECONCILED_YN = 'y' where CR_DEPOSIT_ID = " + std::to_string(again[1]));
    storage.CancelUpdates();
    presenter.Messages.clear();
    presenter.QueueAnswer(mrYes);
    ASSERT_TRUE(Voider(again[0])->Execute());
    EXPECT_EQ(Texts(), std::vector<std::string>{kCrVoidDepositQuestion});
    EXPECT_EQ("vt/y", DepositState(again[0]));
    EXPECT_EQ("", LiveTransmittalsOf(r));
}

// The other transmittal of a split receipt can not be voided with this one:
// received by the treasurer, or holding a receipt deposited since. The void
// is refused naming it before anything is asked, and nothing is stored.
TEST_F(CrDepositVoid, ATransmittalWhoseOtherTransmittalCanNotBeVoidedIsRefused)
{
    SendTransmittals();
    const struct {
        const char* name;
        std::function<void(int32_t other)> arrange;
        std::string refusal;  // %1: the other transmittal
    } cases[] = {
        {"the other received",
         [this](int32_t other) {
             Exec("update CR_DEPOSITS set RECONCILED_YN = 'y' where CR_DEPOSIT_ID = " + std::to_string(other));
         },
         "This transmittal can not be voided because its receipts are also in transmittal %1, bank account SEW, "
         "which has been received."},
        {"a receipt of the other deposited since",
         [this](int32_t other) {
             const int deposited = Saved("JONES", true);
             Holds(other, deposited);
             Deposit(911, "SEW");
             Holds(911, deposited);
         },
         "This transmittal can not be voided because its receipts are also in transmittal %1, bank account SEW, "
         "whose receipts have been deposited on " +
             DateToDisplay(qor::DateTime(46001)) + ", item number 911"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("SMITH", true);
        const std::vector<int32_t> sent = Run();
        ASSERT_EQ(2u, sent.size());
        c.arrange(sent[1]);
        storage.CancelUpdates();
        const std::string before = Snapshot();
        presenter.Messages.clear();
        EXPECT_FALSE(Voider(sent[0])->Execute());
        EXPECT_EQ(Texts(), std::vector<std::string>{FormatWinMessage(c.refusal, {std::to_string(sent[1])})});
        EXPECT_EQ(0, Buffered());
        storage.ApplyUpdates();
        EXPECT_EQ(before, Snapshot());
        EXPECT_EQ("tr/n", DepositState(sent[0]));
    }
}

// A receipt split over GEN and SEW, deposited by one Process Deposits run
// in a deposit of each account, and the GEN deposit reconciled: the SEW
// deposit can not be voided, for its void would reverse and reopen the GEN
// part the bank reconciliation counted. Refused naming the GEN deposit
// before anything is asked; nothing is stored.
TEST_F(CrDepositVoid, ADepositBesideAReconciledDepositOfItsReceiptIsRefused)
{
    const int r = Open("SMITH", true);
    const std::vector<int32_t> made = Run();
    ASSERT_EQ(2u, made.size());
    ASSERT_EQ("GEN", AccountOf(made[0]));
    Exec("update CR_DEPOSITS set RECONCILED_YN = 'y' where CR_DEPOSIT_ID = " + std::to_string(made[0]));
    const std::string deposited = Col("CR_RECEIPT_STATUS_CODE_ID", r);
    ASSERT_EQ(StatusKey(TCrReceiptStatusEnum::esDeposited), deposited);
    const std::string before = Snapshot();
    EXPECT_FALSE(Voider(made[1])->Execute());
    EXPECT_EQ(Texts(), std::vector<std::string>{"This deposit can not be voided because its receipts are also in "
                                                "deposit " +
                                                std::to_string(made[0]) +
                                                ", bank account GEN, which has been reconciled in bank "
                                                "reconciliation."});
    EXPECT_EQ(0, Buffered());
    storage.ApplyUpdates();
    EXPECT_EQ(before, Snapshot());
    EXPECT_EQ("d/y", DepositState(made[0]));
    EXPECT_EQ("d/n", DepositState(made[1]));
    EXPECT_EQ(deposited, Col("CR_RECEIPT_STATUS_CODE_ID", r));

    // Returned by the bank, the receipt is reopened by neither void: the
    // reconciled deposit is no obstacle then.
    Exec("update CR_RECEIPTS set HASBEENRETURNED_YN = 'y' where CR_RECEIPT_ID = " + std::to_string(r));
    Exec("update CR_DEPOSIT_DETAILS set RECEIPTVOIDEDYN = 'y' where CR_RECEIPT_ID = " + std::to_string(r));
    storage.CancelUpdates();
    presenter.Messages.clear();
    presenter.QueueAnswer(mrYes);
    EXPECT_TRUE(Voider(made[1])->Execute());
    EXPECT_EQ("v/y", DepositState(made[1]));
    EXPECT_EQ("d/y", DepositState(made[0]));
    EXPECT_EQ(deposited, Col("CR_RECEIPT_STATUS_CODE_ID", r));
}

TEST_F(CrDepositVoid, TheQuestionTexts)
{
    qor::ScopedFormatSettings us{qor::FormatSettings{}};
    const int r1 = Saved("SMITH", true);
    const int r2 = Saved("JONES");
    Deposit(901, "GEN", "d", "n", "50");
    Deposit(902, "SEW", "d", "n", "25");
    Holds(901, r1);
    Holds(901, r2);
    Holds(902, r1);
    Exec("update BB_BANK_ACCOUNTS set ACTIVE_YN = 'n' where BANK_ACCOUNT_CODE = 'SEW'");
    auto voider = Voider(901);
    ASSERT_TRUE(rules->AnyRelatedDeposits());
    EXPECT_EQ(
        "Warning: This deposit contains a receipt that has multiple banks. The following deposits will need to be "
        "voided: \n\nDeposit 901, bank account GEN, for $50.00, \nDeposit 902, bank account SEW, for $25.00          "
        "BANK IS INACTIVE\n\nG/L entries for each deposit will be created for a total amount of $75.00. \n\nIt may "
        "be easier to use the return receipt tool to adjust a deposited receipt. Do you want to continue and void "
        "these deposits?",
        voider->Question());

    // Receipt r2 returned: the returned question with the amounts.
    Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = " + StatusKey(TCrReceiptStatusEnum::esReturned) +
         " where CR_RECEIPT_ID = " + std::to_string(r2));
    Exec("delete from CR_DEPOSIT_DETAILS where CR_DEPOSIT_ID = 902");
    storage.CancelUpdates();
    auto single = Voider(901);
    ASSERT_FALSE(rules->AnyRelatedDeposits());
    EXPECT_EQ(
        "WARNING, This deposit contains receipt(s) that have been returned. Voiding the Deposit will REOPEN the "
        "receipts that were not returned and CANNOT be undone. \n\r\n\rDeposit amount is : $50.00\n\rReceipts have "
        "been returned for: \r\nbank account GEN, for $25.00\r\n\r\nG/L entries will be created for the deposit "
        "minus the returned amount: $25.00. \n\r\n\rAre you sure you want to continue?",
        single->Question());
}

TEST_F(CrDepositVoid, RefusalsAndAnswersThatEndTheVoidWithoutChanges)
{
    const int r1 = Saved("SMITH");
    const int r2 = Saved("JONES");
    Deposit(901, "GEN");
    Holds(901, r1);
    const std::string before = Snapshot();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<int> answers;
        bool dateGiven;
        const char* lastMessage;
    };
    const Case cases[] = {
        {"No to the question", [] {}, {mrNo}, true, kCrVoidDepositQuestion},
        {"Cancel on the date", [] {}, {mrYes}, false, kCrVoidDepositQuestion},
        {"No to the inactive bank account",
         [this] { Exec("update BB_BANK_ACCOUNTS set ACTIVE_YN = 'n' where BANK_ACCOUNT_CODE = 'GEN'"); },
         {mrNo},
         true,
         kCrVoidInactiveBankQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        presenter.Messages.clear();
        auto voider = Voider(901);
        if (!c.dateGiven) voider->AskDate = [](qor::DateTime&, const std::string&) { return false; };
        for (int answer : c.answers) presenter.QueueAnswer(answer);
        EXPECT_FALSE(voider->Execute());
        ASSERT_FALSE(presenter.Messages.empty());
        EXPECT_EQ(c.lastMessage, presenter.Messages.back().Text);
        EXPECT_EQ(0, Buffered());
        EXPECT_EQ("d", rules->Deposit()->Status());
        storage.ApplyUpdates();
        EXPECT_EQ(before, Snapshot());
    }

    // Transmittals whose receipts went on: reconciled, or deposited since.
    Exec("update BB_BANK_ACCOUNTS set ACTIVE_YN = 'y'");
    Deposit(910, "GEN", "tr");
    Holds(910, r2);
    Deposit(911, "GEN", "d");
    Holds(911, r2);
    Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = " + StatusKey(TCrReceiptStatusEnum::esReconciled) +
         " where CR_RECEIPT_ID = " + std::to_string(r2));
    presenter.Messages.clear();
    EXPECT_FALSE(Voider(910)->Execute());
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ(kCrVoidTransmittalReconciled, presenter.Messages[0].Text);
    Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = " + StatusKey(TCrReceiptStatusEnum::esDeposited) +
         " where CR_RECEIPT_ID = " + std::to_string(r2));
    storage.CancelUpdates();
    presenter.Messages.clear();
    EXPECT_FALSE(Voider(910)->Execute());
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ("This transmittal can not be voided because the receipts have been deposited on " +
                  DateToDisplay(qor::DateTime(46001)) + ", item number 911",
              presenter.Messages[0].Text);
    EXPECT_EQ("tr/n", DepositState(910));
}

TEST_F(CrDepositVoid, ATransmittalBecomesAVoidedTransmittal)
{
    SetOptions("d", false);
    const int r1 = Saved("SMITH");
    Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = " + StatusKey(TCrReceiptStatusEnum::esTransmitted) +
         " where CR_RECEIPT_ID = " + std::to_string(r1));
    Deposit(920, "GEN", "tr");
    Holds(920, r1);
    presenter.QueueAnswer(mrYes);
    ASSERT_TRUE(Voider(920)->Execute());
    EXPECT_EQ("vt/y", DepositState(920));
}

TEST_F(CrDepositVoid, AnErrorInTheMiddleLeavesNothingWrittenAndNothingBuffered)
{
    const int r1 = Saved("SMITH");
    Deposit(901, "GEN");
    Holds(901, r1);
    const std::string before = Snapshot();
    auto voider = Voider(901);
    voider->DateRule = [] { return std::make_unique<DepositVoidDateRule>(false, true); };
    presenter.QueueAnswer(mrYes);
    EXPECT_THROW(voider->Execute(), EValidationException);
    EXPECT_EQ(0, Buffered());
    EXPECT_EQ("d", rules->Deposit()->Status());
    EXPECT_EQ("n", rules->Deposit()->ReconciledYn());
    // A later save of anything else writes no part of the void.
    storage.ApplyUpdates();
    EXPECT_EQ(before, Snapshot());
    EXPECT_EQ(0, startingEntries);
}

TEST_F(CrDepositVoid, ADepositChangedByAnotherWorkstationIsNotVoidedTwice)
{
    const int r1 = Saved("SMITH");
    Deposit(901, "GEN");
    Holds(901, r1);
    auto voider = Voider(901);
    // The other workstation voids the deposit and commits after we read it
    // and before our apply.
    Exec("update CR_DEPOSITS set STATUS = 'v', RECONCILED_YN = 'y' where CR_DEPOSIT_ID = 901");
    const std::string before = Snapshot();
    presenter.QueueAnswer(mrYes);
    try {
        voider->Execute();
        FAIL() << "the void was applied";
    } catch (const qor::Exception& e) {
        EXPECT_STREQ("Deposit 901 has been changed by another user.  Nothing was voided.", e.what());
    }
    EXPECT_EQ(0, Buffered());
    storage.ApplyUpdates();
    EXPECT_EQ(before, Snapshot());
    // Read again, it is void already: the button refuses at once.
    storage.CancelUpdates();
    presenter.Messages.clear();
    EXPECT_THROW(Voider(901)->Execute(), qor::Exception);
    EXPECT_TRUE(presenter.Messages.empty());
}

// Another workstation's open transaction holds a row the void must change
// (the deposit, or a receipt it reopens): the void does not wait for it. The
// clerk hears within seconds that the deposit was changed by another user,
// and nothing is written or left buffered.
TEST_F(CrDepositVoid, ARowAnotherWorkstationHoldsRefusesTheVoidWithinSeconds)
{
    const int r1 = Saved("SMITH");
    Deposit(901, "GEN");
    Holds(901, r1);
    const std::string before = Snapshot();
    const struct {
        const char* what;
        std::string update;
    } cases[] = {
        {"the deposit", "update CR_DEPOSITS set MEMO = 'counting' where CR_DEPOSIT_ID = 901"},
        {"a receipt of the deposit",
         "update CR_RECEIPTS set CUSTOMER_NAME = 'SMITH JR' where CR_RECEIPT_ID = " + std::to_string(r1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storage.CancelUpdates();
        auto voider = Voider(901);
        crtest::CrHeldRows held(db.params(), c.update);
        presenter.QueueAnswer(mrYes);
        const auto start = std::chrono::steady_clock::now();
        try {
            voider->Execute();
            ADD_FAILURE() << "the void was applied";
        } catch (const qor::Exception& e) {
            EXPECT_STREQ("Deposit 901 has been changed by another user.  Nothing was voided.", e.what());
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_FALSE(held.Expired()) << "the void waited for the other workstation";
        EXPECT_EQ(0, Buffered());
    }
    storage.ApplyUpdates();
    EXPECT_EQ(before, Snapshot());
    // Once the other workstation is done, the void goes through.
    storage.CancelUpdates();
    presenter.QueueAnswer(mrYes);
    EXPECT_TRUE(Voider(901)->Execute());
    EXPECT_EQ("v/y", DepositState(901));
}

// A void refused by a row another workstation holds, or refused at once
// while a receipt is being entered in the receipts window, ends its
// transaction: the lists read afterwards see every deposit other
// workstations store, and the receipt's save stores nothing of the void.
TEST_F(CrDepositVoid, ARefusedVoidLeavesTheListsSeeingWhatOtherWorkstationsStore)
{
    const int r1 = Saved("SMITH");
    Deposit(901, "GEN");
    Holds(901, r1);
    const std::string ledger = Count("GL_TRX_TRANSACTIONS");
    const auto listed = [this] {
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery();
        query->prepare("select count(*) from CR_DEPOSITS");
        query->open();
        const std::string count = query->field(0u).asString();
        query->close();
        return count;
    };
    const struct {
        const char* what;
        bool entering;
        std::string refusal;
    } cases[] = {
        {"a deposit row another workstation holds", false,
         "Deposit 901 has been changed by another user.  Nothing was voided."},
        {"a receipt being entered", true, kCrMrwReceiptBeingEntered},
    };
    int other = 950;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storage.CancelUpdates();
        auto voider = Voider(901);
        std::unique_ptr<crtest::CrHeldRows> held;
        std::unique_ptr<crtest::ReceiptBeingEntered> entry;
        if (c.entering) {
            entry = std::make_unique<crtest::ReceiptBeingEntered>([this] {
                TCRReceipt& receipt = NewReceipt();
                receipt.SetReceiptNum(9001);
                receipt.SetCustomerName("AT THE COUNTER");
            });
        } else {
            held = std::make_unique<crtest::CrHeldRows>(
                db.params(), "update CR_DEPOSITS set MEMO = 'counting' where CR_DEPOSIT_ID = 901");
            presenter.QueueAnswer(mrYes);
        }
        std::string refusal;
        try {
            voider->Execute();
        } catch (const std::exception& e) {
            refusal = e.what();
        }
        EXPECT_EQ(refusal, c.refusal);
        held.reset();
        for (int i = 0; i < 2; ++i) {
            const std::string count = std::to_string(std::stoi(Count("CR_DEPOSITS")) + 1);
            Deposit(other++, "GEN");
            EXPECT_EQ(listed(), count);
        }
        if (entry) entry->Save();
        EXPECT_EQ("d/n", DepositState(901));
        EXPECT_EQ(0, Buffered());
    }
    EXPECT_EQ("1", Count("CR_RECEIPTS where RECEIPT_NUM = 9001"));
    EXPECT_EQ(ledger, Count("GL_TRX_TRANSACTIONS"));

    storage.CancelUpdates();
    presenter.QueueAnswer(mrYes);
    EXPECT_TRUE(Voider(901)->Execute());
    EXPECT_EQ("v/y", DepositState(901));
}

TEST_F(CrDepositVoid, APriorYearDateUpdatesTheStartingEntriesAfterTheApplyOnly)
{
    const int r1 = Saved("SMITH");
    Deposit(901, "GEN");
    Holds(901, r1);
    auto voider = Voider(901);
    voider->DateRule = [] { return std::make_unique<DepositVoidDateRule>(true); };
    presenter.QueueAnswer(mrYes);
    ASSERT_TRUE(voider->Execute());
    EXPECT_TRUE(voider->InPriorYear());
    EXPECT_EQ(1, startingEntries);
}

}  // namespace
