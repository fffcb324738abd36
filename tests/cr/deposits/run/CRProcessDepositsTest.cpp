// The deposit run on a real database: receipts saved through the receipt
// rules (or filled by SQL for the large runs), selected by the criteria of
// the process-deposits window and deposited by one apply; the deposits,
// details, links, receipt statuses and ledger rows read back from the
// database. Also the refusals: preferences, bad receipts, a transaction out
// of balance, another workstation's deposit of the same receipts, and a run
// killed in the middle that leaves nothing behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BBBanks.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRListReceipts.h"
#include "CRMRWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRProcessDeposits.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"
#include "CRSummaryCodes.h"
#include "CRUserDefaults.h"
#include "CrDepositsTestDb.h"
#include "CrReceiptBeingEntered.h"
#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "KYSStoredProcDM.h"
#include "QorConversions.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace {

using crtest::ConsolidationTestDateRule;
using crtest::CrConsolidationDb;
using crtest::CrMoney;
using crtest::kConsolidationToday;

const qor::DateTime kRunDepositDate = qor::DateTime::fromDate(2025, 12, 12);

// Bank account "PAY" of fund 200 with summary code 4 "WAGES" and
// transaction code 17 "WAGE" beside "GEN" (code "NONE", fund 100); payment
// types 1 (cash drawer), 2 (credit), 3 (lock box) and 7 (cash drawer).
class CrProcessDepositsDb : public CrConsolidationDb {
protected:
    void SetUp() override
    {
        CrConsolidationDb::SetUp();
        AddBankAccount("PAY", "200", false);
        AddSummaryCode(4, "WAGES", "PAY", "200-000-10100.000", "200-000-40000.000");
        AddCode(17, "WAGE", 3);
        AddCodeRow(171, 17, 4, "0");
        const struct {
            int id;
            int code;
        } types[] = {{1, 1}, {2, 2}, {3, 3}, {7, 1}};
        for (const auto& t : types)
            Exec(
                "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, PAYMENT_TYPE_DESCR, ACTIVE_YN, "
                "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (" +
                std::to_string(t.id) + ", 'T" + std::to_string(t.id) + "', 'Type', 'y', 'T" + std::to_string(t.id) +
                "', " + std::to_string(t.code) + ")");
        Options("d");
        storage.ApplyUpdates();
    }
    void TearDown() override
    {
        if (other.isConnected()) other.disconnect();
        CrConsolidationDb::TearDown();
    }
    // A receipt of department 5 with one line per (code, amount), paid by
    // check, saved through the receipt rules under `savedUnder` and applied.
    int Stored(const std::vector<std::pair<const char*, const char*>>& lines, const std::string& payer = "SMITH",
               const char* savedUnder = "d")
    {
        Options(savedUnder);
        TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esNotDeposited);
        receipt.SetReceiptNum(0);
        receipt.SetTransactionDate(kConsolidationToday.days());
        receipt.SetCustomerName(payer);
        qor::Money total;
        for (const auto& [code, amount] : lines) {
            AddLine(receipt, code, CrMoney(amount));
            total += CrMoney(amount);
        }
        receipt.SetCheckNumbers("1234");
        receipt.SetCheckAmountPaid(total);
        receipt.SetTotalAmountPaid(total);
        receipt.SetAmountDue(total);
        const int id = receipt.CrReceiptId();
        TCRReceiptBusinessRules rules(receipt, std::make_unique<ConsolidationTestDateRule>());
        rules.SaveData();
        storage.ApplyUpdates();
        return id;
    }
    // The three receipts of the run: R1 GEN 100.00; R2 GEN 40.00 and PAY
    // 10.00; R3 PAY 25.00.
    std::vector<int> StoreThree(const char* savedUnder = "d")
    {
        return {Stored({{"NONE", "100.00"}}, "SMITH", savedUnder),
                Stored({{"NONE", "40.00"}, {"WAGE", "10.00"}}, "JONES", savedUnder),
                Stored({{"WAGE", "25.00"}}, "", savedUnder)};
    }
    // The criteria of the process-deposits window: not deposited receipts of
    // department 5.
    static void Select(TCRMRWSearchCriteria& criteria, int32_t paymentMethod = 0)
    {
        criteria.DepartmentList = "5";
        criteria.StatusList = "3";
        criteria.PaymentMethodID = paymentMethod;
    }
    std::unique_ptr<TCRProcessDeposits> Processor(const char* posting, int32_t paymentMethod = 0,
                                                  qor::DateTime date = kRunDepositDate)
    {
        Options(posting);
        TCRMRWSearchCriteria criteria;
        Select(criteria, paymentMethod);
        auto run = std::make_unique<TCRProcessDeposits>(criteria);
        run->DepositDate = date;
        run->OnProgress = [this](TCRProcessDeposits&, float percent) { progress.push_back(percent); };
        return run;
    }
    // Cycle "02" of calendar years (2025 stored) holding fund 300, with the
    // fund's bank account "TAX" and transaction code 19 "TAX" (summary code
    // 5 "TAXES", 300-000-10100.000 / 300-000-40000.000).
    void AddCalendarCycle()
    {
        AddSecondCycle();
        Exec(
            "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('02', '2025-01-01', "
            "'2026-01-01')");
        for (const char* account : {"10100", "40000"})
            Exec(std::string("insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
                             "SUBACCOUNT_CODE, DESCRIPTION) values ('300', '000', '") +
                 account + "', '000', 'Sub')");
        AddBankAccount("TAX", "300", false);
        AddSummaryCode(5, "TAXES", "TAX", "300-000-10100.000", "300-000-40000.000");
        AddCode(19, "TAX", 3);
        AddCodeRow(191, 19, 5, "0");
    }
    // A receipt of one 10.00 line on `code`, saved under posting via deposits.
    int StoredOn(const char* code) { return Stored({{code, "10.00"}}); }
    void AddCycleYear(const char* cycle, const char* open, const char* close)
    {
        Exec(std::string("insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('") + cycle +
             "', '" + open + "', '" + close + "')");
    }
    // Counts the prepares of the cycle-date and cycle-number procedures
    // until StopCountingCycleCalls.
    void CountCycleCalls()
    {
        cycleDateReads = cycleNumberReads = 0;
        storage.OnSqlTrace = [this](const fb::TraceEvent& e) {
            if (e.kind != fb::TraceKind::Prepare) return;
            const std::string text = qor::UpperAscii(e.text);
            if (text.find("GL_ACY_CURRENT_CYCLE_MDATES") != std::string::npos) ++cycleDateReads;
            if (text.find("GL_ACY_GEN_CYCLE_NBRS") != std::string::npos) ++cycleNumberReads;
        };
    }
    void StopCountingCycleCalls() { storage.OnSqlTrace = nullptr; }
    // "code mdate number date" of the ledger transaction of the receipt.
    std::string TransactionOf(int id)
    {
        return Value(
            "select t.TRANSACTION_CYCLE_CODE || ' ' || cast(t.TRANSACTION_CYCLE_MDATE as date) || ' ' || "
            "t.TRANSACTION_CYCLE_NBR || ' ' || cast(t.TRANSACTION_DATE as date) from GL_TRX_TRANSACTIONS t join "
            "CR_RECEIPTS r on t.REFERENCE = 'A' || lpad(r.RECEIPT_NUM, 7, '0') where r.CR_RECEIPT_ID = " +
            std::to_string(id));
    }
    void Sends(bool sends)
    {
        CurrentCrOption()->SetUseTransmittalBool(sends);
        Department().SetTransmittalRole(sends ? TCrTransmittalTypeEnum::ttSend : TCrTransmittalTypeEnum::ttNone);
    }
    // Nothing of a run is left pending in the storage.
    void ExpectNothingPending()
    {
        EXPECT_EQ(0, storage.CrDepositsWorking().Count());
        EXPECT_EQ(0, storage.CrDepositDetailsWorking().Count());
        EXPECT_EQ(0, storage.CrDepositGlTrxsWorking().Count());
        EXPECT_EQ(0, storage.GlTrxTransactionsWorking().Count());
        EXPECT_EQ(0, storage.GlTrxEntriesWorking().Count());
        EXPECT_FALSE(storage.Transaction().inTransaction() && storage.UpdatesBegun());
    }
    // Every receipt and every row of a run gone (deposit 900 stays).
    void DeleteReceiptsAndRuns()
    {
        // A reversing receipt names the receipt it reverses.
        Exec("update CR_RECEIPTS set CR_ORIG_RECEIPT_RETURNED_ID = null");
        for (const char* table : {"CR_DEPOSIT_GL_TRXS", "CR_DEPOSIT_DETAILS", "GL_TRX_ENTRIES", "GL_TRX_TRANSACTIONS",
                                  "CR_RECEIPT_CHECK_DETAILS", "CR_RECEIPTS_WARNINGS", "CR_RECEIPT_DETAIL_DISTS",
                                  "CR_RECEIPT_DETAILS", "CR_RECEIPT_BANKS", "CR_RECEIPTS"})
            Exec(std::string("delete from ") + table);
        Exec("delete from CR_DEPOSITS where CR_DEPOSIT_ID <> 900");
    }
    // Nothing of a run was written.
    void ExpectNothingWritten()
    {
        for (const char* table : {"CR_DEPOSIT_DETAILS", "CR_DEPOSIT_GL_TRXS", "GL_TRX_TRANSACTIONS", "GL_TRX_ENTRIES"})
            EXPECT_EQ("0", Count(table)) << table;
        EXPECT_EQ("1", Count("CR_DEPOSITS"));  // deposit 900 of the fixture
        EXPECT_EQ("0", Value("select count(*) from CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID <> 3"));
    }
    std::string Deposits()
    {
        return Value(
            "select list(s, ' | ') from (select BANK_ACCOUNT_CODE || ' ' || CR_DEPOSIT_AMOUNT || ' ' || STATUS || ' ' "
            "|| UPDATE_GL_YN || ' ' || CR_DEPOSIT_DATE as s from CR_DEPOSITS where CR_DEPOSIT_ID <> 900 order by "
            "CR_DEPOSIT_ID)");
    }
    int DepositIdOf(const char* bankAccount)
    {
        return std::stoi(Value(std::string("select CR_DEPOSIT_ID from CR_DEPOSITS where CR_DEPOSIT_ID <> 900 and "
                                           "BANK_ACCOUNT_CODE = '") +
                               bankAccount + "'"));
    }
    // The other workstation: its own attachment to the database.
    fb::Attachment& Other()
    {
        if (!other.isConnected()) other.connect(db.params());
        return other;
    }

    std::vector<float> progress;
    fb::Attachment other;
    int cycleDateReads = 0;
    int cycleNumberReads = 0;
};

TEST_F(CrProcessDepositsDb, ThreeReceiptsMakeTwoDepositsWithFourDetailsInOneApply)
{
    const std::vector<int> ids = StoreThree();
    auto run = Processor("d");
    ASSERT_NO_THROW(run->CheckSelection());
    ASSERT_NE(nullptr, run->Department);
    EXPECT_EQ(5, run->Department->CrDeptId());
    EXPECT_FALSE(run->HasReceiptWarnings());
    EXPECT_TRUE(run->AllReceiptsFromUserDepartment());
    run->ProcessAll();

    EXPECT_EQ("GEN 140.0000 d y 2025-12-12 | PAY 35.0000 d y 2025-12-12", Deposits());
    EXPECT_EQ("4", Count("CR_DEPOSIT_DETAILS"));
    const std::vector<int32_t> created{DepositIdOf("GEN"), DepositIdOf("PAY")};
    EXPECT_EQ(created, run->CreatedDepositIds);
    // R2 is in both deposits; every detail says "not voided".
    EXPECT_EQ("2", Value("select count(*) from CR_DEPOSIT_DETAILS where CR_RECEIPT_ID = " + std::to_string(ids[1])));
    EXPECT_EQ("4", Value("select count(*) from CR_DEPOSIT_DETAILS where RECEIPTVOIDEDYN = 'n'"));
    // Each value after its receipt's work, and 100 once more at the end.
    ASSERT_EQ(4u, progress.size());
    const float expected[] = {33.33f, 66.67f, 100.0f, 100.0f};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], progress[i], 0.01f) << i;
    EXPECT_FLOAT_EQ(100.0f, run->Percent);
    // Deposited, dated by the deposit under posting by deposit.
    EXPECT_EQ("3", Value("select count(*) from CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID = 2 and "
                         "TRANSACTION_DATE = '2025-12-12'"));
    // One ledger transaction per receipt, each balanced within every fund,
    // dated by the deposit and linked to the deposits of its receipt.
    EXPECT_EQ("3", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("3", Value("select count(*) from GL_TRX_TRANSACTIONS where TRANSACTION_DATE = '2025-12-12'"));
    EXPECT_EQ("0", Value("select count(*) from (select TRANSACTION_CYCLE_NBR, FUND_CODE from GL_TRX_ENTRIES group "
                         "by TRANSACTION_CYCLE_NBR, FUND_CODE having sum(AMOUNT) <> 0)"));
    EXPECT_EQ(3u, run->ReceiptLinkIds.size());
    EXPECT_EQ(std::to_string(ids[0]), run->ReceiptLinkIds[0].first);
    EXPECT_EQ("4", Value("select count(*) from CR_DEPOSIT_GL_TRXS where CR_DEPOSIT_ID <> 900"));
    // A second run finds nothing left to deposit and writes nothing.
    auto again = Processor("d");
    EXPECT_EQ(0, again->SelectedReceipts().ReceiptCount());
    again->ProcessAll();
    EXPECT_EQ("2", Value("select count(*) from CR_DEPOSITS where CR_DEPOSIT_ID <> 900"));
}

// While a receipt is being entered in the receipts window the run is
// refused before it makes a deposit: that receipt's save stores it alone
// (no deposit, no ledger transaction, no receipt marked deposited), and the
// run made again afterwards deposits every receipt once.
TEST_F(CrProcessDepositsDb, ARunRefusedWhileAReceiptIsEnteredLeavesNothingForThatReceiptsSave)
{
    StoreThree();
    {
        crtest::ReceiptBeingEntered entry([this] {
            TCRReceipt& receipt = NewReceipt();
            receipt.SetCrDeptId(6);
            receipt.SetCustomerName("AT THE COUNTER");
        });
        {
            auto run = Processor("d");
            std::string refusal;
            try {
                run->CheckSelection();
                run->ProcessAll();
            } catch (const std::exception& e) {
                refusal = e.what();
            }
            EXPECT_EQ(refusal, kCrMrwReceiptBeingEntered);
        }
        entry.Save();
    }
    ExpectNothingWritten();
    EXPECT_EQ("1", Value("select count(*) from CR_RECEIPTS where CR_DEPT_ID = 6"));

    auto again = Processor("d");
    again->CheckSelection();
    again->ProcessAll();
    EXPECT_EQ("GEN 140.0000 d y 2025-12-12 | PAY 35.0000 d y 2025-12-12", Deposits());
    EXPECT_EQ("4", Count("CR_DEPOSIT_DETAILS"));
    EXPECT_EQ("3", Count("GL_TRX_TRANSACTIONS"));
}

// Every receipt pays into both bank accounts: the run names both deposits,
// each once, in the order the run first added a receipt to them, so the
// confirmation offers a slip for each.
TEST_F(CrProcessDepositsDb, EveryDepositTheRunAddedAReceiptToIsNamedOnceInFirstTouchOrder)
{
    using Lines = std::vector<std::pair<const char*, const char*>>;
    const struct {
        Lines first, second;
        std::vector<const char*> accounts;
    } cases[] = {
        {{{"NONE", "40.00"}, {"WAGE", "10.00"}}, {{"NONE", "5.00"}, {"WAGE", "2.50"}}, {"GEN", "PAY"}},
        {{{"WAGE", "10.00"}, {"NONE", "40.00"}}, {{"NONE", "5.00"}, {"WAGE", "2.50"}}, {"PAY", "GEN"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accounts.front());
        Exec("delete from CR_DEPOSIT_GL_TRXS");
        Exec("delete from CR_DEPOSIT_DETAILS");
        Exec("delete from CR_DEPOSITS where CR_DEPOSIT_ID <> 900");
        Stored(c.first);
        Stored(c.second);
        auto run = Processor("d");
        run->CheckSelection();
        run->ProcessAll();
        EXPECT_EQ("2", Value("select count(*) from CR_DEPOSITS where CR_DEPOSIT_ID <> 900"));
        std::vector<int32_t> created;
        for (const char* account : c.accounts) created.push_back(DepositIdOf(account));
        EXPECT_EQ(created, run->CreatedDepositIds);
    }
}

TEST_F(CrProcessDepositsDb, TheRunReadsTheLinesOfItsReceiptsInAFewStatements)
{
    for (int i = 0; i < 12; ++i) Stored({{"NONE", "10.00"}, {"WAGE", "2.50"}});
    auto run = Processor("d");
    run->CheckSelection();
    // Statements that read receipt lines or their distributions.
    int lineReads = 0;
    storage.OnSqlTrace = [&lineReads](const fb::TraceEvent& e) {
        if (e.kind == fb::TraceKind::Prepare &&
            qor::UpperAscii(e.text).find("FROM CR_RECEIPT_DETAIL") != std::string::npos)
            ++lineReads;
    };
    run->ProcessAll();
    storage.OnSqlTrace = nullptr;
    EXPECT_LE(lineReads, 2);
    // Each receipt's lines were read whole: both deposits hold every receipt.
    EXPECT_EQ("GEN 120.0000 d y 2025-12-12 | PAY 30.0000 d y 2025-12-12", Deposits());
    EXPECT_EQ("24", Count("CR_DEPOSIT_DETAILS"));
    EXPECT_EQ("0", Value("select count(*) from (select TRANSACTION_CYCLE_NBR, FUND_CODE from GL_TRX_ENTRIES group "
                         "by TRANSACTION_CYCLE_NBR, FUND_CODE having sum(AMOUNT) <> 0)"));
    EXPECT_EQ("12", Count("GL_TRX_TRANSACTIONS"));
}

TEST_F(CrProcessDepositsDb, PaymentMethodChoosesTheDepositStatusAndASendingDepartmentTransmits)
{
    struct Case {
        int32_t paymentMethod;
        int receiptType;
        const char* status;
        const char* sending;
    };
    const std::vector<Case> cases = {{1, 1, "d", "tr"},  {-1, 1, "d", "tr"},  {2, 2, "cc", "tr"}, {-2, 2, "cc", "tr"},
                                     {3, 3, "lb", "tr"}, {-3, 3, "lb", "tr"}, {0, 6, "d", "tr"},  {7, 7, "d", "tr"}};
    for (const Case& c : cases) {
        for (const bool sends : {false, true}) {
            SCOPED_TRACE(std::to_string(c.paymentMethod) + (sends ? " sending" : ""));
            const int id = Stored({{"NONE", "10.00"}});
            Exec("update CR_RECEIPTS set CR_PAYMENT_TYPE_ID = " + std::to_string(c.receiptType) +
                 " where CR_RECEIPT_ID = " + std::to_string(id));
            auto run = Processor("d", c.paymentMethod);
            Sends(sends);
            ASSERT_NO_THROW(run->CheckSelection());
            ASSERT_EQ(1, run->SelectedReceipts().ReceiptCount());
            run->ProcessAll();
            ASSERT_EQ(1u, run->CreatedDepositIds.size());
            EXPECT_EQ(sends ? c.sending : c.status,
                      Value("select trim(STATUS) from CR_DEPOSITS where CR_DEPOSIT_ID = " +
                            std::to_string(run->CreatedDepositIds[0])));
            // Transmitted receipts of a sending department, deposited otherwise.
            EXPECT_EQ(sends ? "8" : "2", Value("select CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where "
                                               "CR_RECEIPT_ID = " +
                                               std::to_string(id)));
            Options("d");
            Sends(false);
            storage.ApplyUpdates();
        }
    }
}

TEST_F(CrProcessDepositsDb, PostingOptionsDecideTheLedgerRowsAndTheDates)
{
    // Nothing posted: update-G/L "n", no ledger rows, the transaction date kept.
    StoreThree();
    auto none = Processor("n");
    none->CheckSelection();
    none->ProcessAll();
    EXPECT_EQ("GEN 140.0000 d n 2025-12-12 | PAY 35.0000 d n 2025-12-12", Deposits());
    EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("0", Count("CR_DEPOSIT_GL_TRXS where CR_DEPOSIT_ID <> 900"));
    EXPECT_EQ("3", Value("select count(*) from CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID = 2 and "
                         "TRANSACTION_DATE = '2025-12-14'"));
    EXPECT_TRUE(none->ReceiptLinkIds.empty());

    // Posting by deposit without a date: today, for the deposit, its ledger
    // transaction and the receipt alike.
    Exec("delete from CR_DEPOSIT_DETAILS");
    Exec("delete from CR_DEPOSITS where CR_DEPOSIT_ID <> 900");
    const int id = Stored({{"NONE", "12.00"}});
    Exec("update CR_RECEIPTS set TRANSACTION_DATE = '2025-12-01' where CR_RECEIPT_ID = " + std::to_string(id));
    auto undated = Processor("d", 0, qor::DateTime(0));
    undated->CheckSelection();
    undated->ProcessAll();
    EXPECT_EQ("2025-12-14", Value("select TRANSACTION_DATE from GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("2025-12-14", Value("select CR_DEPOSIT_DATE from CR_DEPOSITS where CR_DEPOSIT_ID <> 900"));
    EXPECT_EQ(kConsolidationToday.days(), undated->DepositDate.days());
    EXPECT_EQ("2025-12-14",
              Value("select TRANSACTION_DATE from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(id)));
    // A working deposit of the storage is not reused by the run.
    EXPECT_EQ("80.0000", AmountOf("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where CR_DEPOSIT_ID = 900"));
}

TEST_F(CrProcessDepositsDb, PostingByReceiptLinksEachDepositToEachTransactionOnce)
{
    TCrConsolidationFactory::RegisterLedgerConsolidations();
    StoreThree("r");
    const std::string saved = Count("GL_TRX_TRANSACTIONS");
    auto run = Processor("r");
    run->CheckSelection();
    run->ProcessAll();
    // One transaction moves the clearing account to the two deposits' banks.
    EXPECT_EQ(std::to_string(std::stoi(saved) + 1), Count("GL_TRX_TRANSACTIONS"));
    EXPECT_EQ("0", Value("select count(*) from (select TRANSACTION_CYCLE_NBR, FUND_CODE from GL_TRX_ENTRIES group "
                         "by TRANSACTION_CYCLE_NBR, FUND_CODE having sum(AMOUNT) <> 0)"));
    // Each deposit is linked to the run's transaction once, so its ledger
    // view shows each entry once.
    EXPECT_EQ("0", Value("select count(*) from (select CR_DEPOSIT_ID, TRANSACTION_CYCLE_NBR from CR_DEPOSIT_GL_TRXS "
                         "where CR_DEPOSIT_ID <> 900 group by 1, 2 having count(*) > 1)"));
    EXPECT_EQ("2", Value("select count(*) from CR_DEPOSIT_GL_TRXS where CR_DEPOSIT_ID <> 900"));
}

// One consolidation may date its receipts' transactions by several days
// (without posting via deposits, each by its receipt): it reads the fiscal
// year of each cycle code and day once, and every transaction gets the cycle date
// the procedure gives for its own code and day, on both sides of a year end
// and in a second cycle; each still takes a cycle number of its own.
TEST_F(CrProcessDepositsDb, AConsolidationReadsEachCycleAndDayOnceAndDatesEveryTransactionByItsOwn)
{
    AddCalendarCycle();
    AddCycleYear("02", "2026-01-01", "2027-01-01");
    Options("d");
    auto consolidation = TCrConsolidationFactory::ForDepartment(&Department(), false);
    const auto day = [](int y, int m, int d) { return qor::DateTime::fromDate(y, m, d); };
    struct Case {
        const char* code;
        qor::DateTime date;
        const char* cycle;
        qor::DateTime mdate;
        int number;
    };
    const std::vector<Case> cases = {
        {"NONE", day(2025, 6, 30), "01", day(2024, 7, 1), 1},  {"NONE", day(2025, 7, 1), "01", day(2025, 7, 1), 1},
        {"NONE", day(2025, 12, 14), "01", day(2025, 7, 1), 2}, {"TAX", day(2025, 12, 14), "02", day(2025, 1, 1), 1},
        {"NONE", day(2025, 12, 14), "01", day(2025, 7, 1), 3}, {"TAX", day(2026, 1, 2), "02", day(2026, 1, 1), 1},
        {"TAX", day(2025, 12, 14), "02", day(2025, 1, 1), 2},
    };
    std::vector<const TCustomGlTrxTransaction*> made;
    CountCycleCalls();
    for (size_t i = 0; i < cases.size(); ++i) {
        TCRReceipt& receipt = NewReceipt();
        receipt.SetReceiptNum(static_cast<int32_t>(20 + i));
        AddLine(receipt, cases[i].code, CrMoney("10.00"));
        made.push_back(consolidation->NewReceiptTransaction(receipt, cases[i].date));
    }
    StopCountingCycleCalls();
    EXPECT_EQ(5, cycleDateReads);
    EXPECT_EQ(7, cycleNumberReads);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, made[i]);
        EXPECT_EQ(cases[i].cycle, made[i]->TransactionCycleCode());
        EXPECT_EQ(cases[i].mdate.days(), made[i]->TransactionCycleMdate());
        EXPECT_EQ(cases[i].number, made[i]->TransactionCycleNbr());
        EXPECT_EQ(cases[i].date.days(), made[i]->TransactionDate());
        // The same cycle date as the procedure gives for this code and day alone.
        EXPECT_EQ(cases[i].mdate.days(), procedures->CycleMDateOfDate(cases[i].cycle, cases[i].date).days());
    }
}

// A run posting each receipt in a transaction of its own reads the fiscal
// year of each of its cycle codes once; every transaction still takes a
// cycle number of its own and is linked to its deposit, and the next run, on
// a day of another year of one cycle, reads the years afresh.
TEST_F(CrProcessDepositsDb, ARunReadsEachCyclesYearOnceAndStoresEveryTransactionWithItsOwnNumber)
{
    AddCalendarCycle();
    AddCycleYear("02", "2026-01-01", "2027-01-01");
    const std::vector<int> first = {StoredOn("NONE"), StoredOn("TAX"), StoredOn("NONE"), StoredOn("TAX"),
                                    StoredOn("NONE")};
    // The selection check refuses receipts of two cycles; the run takes them.
    auto run = Processor("d");
    CountCycleCalls();
    run->ProcessAll();
    StopCountingCycleCalls();
    EXPECT_EQ(2, cycleDateReads);
    EXPECT_EQ(5, cycleNumberReads);
    const std::vector<std::string> firstTransactions = {"01 2025-07-01 1 2025-12-12", "02 2025-01-01 1 2025-12-12",
                                                        "01 2025-07-01 2 2025-12-12", "02 2025-01-01 2 2025-12-12",
                                                        "01 2025-07-01 3 2025-12-12"};
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(firstTransactions[i], TransactionOf(first[i])) << i;

    const std::vector<int> second = {StoredOn("TAX"), StoredOn("NONE")};
    auto next = Processor("d", 0, qor::DateTime::fromDate(2026, 1, 2));
    CountCycleCalls();
    next->ProcessAll();
    StopCountingCycleCalls();
    EXPECT_EQ(2, cycleDateReads);
    EXPECT_EQ(2, cycleNumberReads);
    EXPECT_EQ("02 2026-01-01 1 2026-01-02", TransactionOf(second[0]));
    EXPECT_EQ("01 2025-07-01 4 2026-01-02", TransactionOf(second[1]));

    // Every entry and link carries its transaction's whole key; each
    // transaction is linked once, to its receipt's deposit.
    EXPECT_EQ("0", Value("select count(*) from (select TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, "
                         "TRANSACTION_CYCLE_NBR, FUND_CODE from GL_TRX_ENTRIES group by 1, 2, 3, 4 having "
                         "sum(AMOUNT) <> 0)"));
    EXPECT_EQ("14", Value("select count(*) from GL_TRX_ENTRIES e join GL_TRX_TRANSACTIONS t on "
                          "t.TRANSACTION_CYCLE_CODE = e.TRANSACTION_CYCLE_CODE and t.TRANSACTION_CYCLE_MDATE = "
                          "e.TRANSACTION_CYCLE_MDATE and t.TRANSACTION_CYCLE_NBR = e.TRANSACTION_CYCLE_NBR"));
    EXPECT_EQ("01 GEN 4 | 02 TAX 3",
              Value("select list(s, ' | ') from (select t.TRANSACTION_CYCLE_CODE || ' ' || d.BANK_ACCOUNT_CODE || ' ' "
                    "|| count(*) as s from CR_DEPOSIT_GL_TRXS g join GL_TRX_TRANSACTIONS t on "
                    "t.TRANSACTION_CYCLE_CODE = g.TRANSACTION_CYCLE_CODE and t.TRANSACTION_CYCLE_MDATE = "
                    "g.TRANSACTION_CYCLE_MDATE and t.TRANSACTION_CYCLE_NBR = g.TRANSACTION_CYCLE_NBR join CR_DEPOSITS "
                    "d on d.CR_DEPOSIT_ID = g.CR_DEPOSIT_ID where g.CR_DEPOSIT_ID <> 900 group by "
                    "t.TRANSACTION_CYCLE_CODE, d.BANK_ACCOUNT_CODE order by 1)"));
    EXPECT_EQ("7", Value("select count(*) from CR_DEPOSIT_GL_TRXS where CR_DEPOSIT_ID <> 900"));
}

// A run on a day in a gap between two stored years of a cycle fails its
// fiscal-year read part-way through, after another cycle's year was read and
// a number taken: the whole run is cancelled, and only the cycle number it
// took stays used. Once the year exists, the next run reads it afresh.
TEST_F(CrProcessDepositsDb, AFailedCycleDateReadCancelsTheWholeRunAndTheNextRunReadsAfresh)
{
    AddCalendarCycle();
    AddCycleYear("02", "2027-01-01", "2028-01-01");
    const std::vector<int> ids = {StoredOn("NONE"), StoredOn("TAX"), StoredOn("NONE")};
    const qor::DateTime inTheGap = qor::DateTime::fromDate(2026, 6, 1);
    auto run = Processor("d", 0, inTheGap);
    try {
        run->ProcessAll();
        FAIL() << "the run passed";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("has no fiscal year")) << e.what();
    }
    ExpectNothingPending();
    ExpectNothingWritten();
    const char* numbers =
        "select list(s, ' | ') from (select CYCLE_CODE || ' ' || CYCLE_MDATE || ' ' || LAST_NBR as s from "
        "GL_ACY_CYCLE_NBRS order by CYCLE_CODE, CYCLE_MDATE)";
    EXPECT_EQ("01 2025-07-01 1", Value(numbers));

    AddCycleYear("02", "2026-01-01", "2027-01-01");
    auto again = Processor("d", 0, inTheGap);
    CountCycleCalls();
    again->ProcessAll();
    StopCountingCycleCalls();
    EXPECT_EQ(2, cycleDateReads);
    EXPECT_EQ(3, cycleNumberReads);
    const std::vector<std::string> transactions = {"01 2025-07-01 2 2026-06-01", "02 2026-01-01 1 2026-06-01",
                                                   "01 2025-07-01 3 2026-06-01"};
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(transactions[i], TransactionOf(ids[i])) << i;
    EXPECT_EQ("01 2025-07-01 3 | 02 2026-01-01 1", Value(numbers));
    EXPECT_EQ("3", Value("select count(*) from CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID = 2"));
}

TEST_F(CrProcessDepositsDb, LedgerPreferencesAreCheckedFirstAndReportedTogether)
{
    StoreThree();
    struct Case {
        const char* name;
        const char* dueToActivity;
        const char* dueToAccount;
        const char* dueFromActivity;
        const char* dueFromAccount;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"all defined", "100", "230", "100", "130", {}},
        {"undefined and blank",
         "999",
         "",
         "100",
         "77'7",
         {"The Department segment for Due To in C/R Preferences has a value of \"999\" which is not defined in G/L.  "
          "Please change your C/R Preferences.",
          "The Account segment for Due To in C/R Preferences does not have a value setup.  Please change your C/R "
          "Preferences.",
          "The Account segment for Due From in C/R Preferences has a value of \"77'7\" which is not defined in G/L.  "
          "Please change your C/R Preferences."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = Processor("d");
        TCROption& options = *CurrentCrOption();
        options.SetDueToActivityCodeStr(c.dueToActivity);
        options.SetDueToAccountCodeStr(c.dueToAccount);
        options.SetDueFromActivityCodeStr(c.dueFromActivity);
        options.SetDueFromAccountCodeStr(c.dueFromAccount);
        std::vector<std::string> messages;
        try {
            run->CheckSelection();
        } catch (const EQorSimpleOrDetailException& e) {
            EXPECT_EQ(std::string(kCrPreferenceHeading), e.Summary());
            const std::string detail = e.Detail();
            for (const std::string& m : c.messages) EXPECT_NE(std::string::npos, detail.find(m)) << m;
            messages = c.messages;
        }
        // Nothing is written by the refused checks.
        storage.CancelUpdates();
        EXPECT_EQ(c.messages.size(), messages.size());
        // The department is chosen only after both checks passed.
        EXPECT_EQ(c.messages.empty(), run->Department != nullptr);
    }
}

TEST_F(CrProcessDepositsDb, EmptySelectionIsReportedAndARunWithoutReceiptsWritesNothing)
{
    auto run = Processor("d");
    try {
        run->CheckSelection();
        FAIL() << "an empty selection passed";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_EQ(0u, std::string(e.what()).find(
                          "The receipts selected do not have any bank totals for them and cannot be processed."));
    }
    EXPECT_EQ(nullptr, run->Department);
    run->ProcessAll();
    EXPECT_TRUE(run->CreatedDepositIds.empty());
    EXPECT_TRUE(progress.empty());
    ExpectNothingWritten();
}

// A receipt without lines whose amount is not zero is refused by name, also
// after a receipt of zero without lines, which has nothing to deposit.
TEST_F(CrProcessDepositsDb, ReceiptWithoutLinesIsRefusedAndNothingStaysPending)
{
    for (const char* posting : {"n", "d"}) {
        for (const bool distributions : {false, true}) {
            SCOPED_TRACE(std::string(posting) + (distributions ? " without distributions" : " without details"));
            Exec("delete from CR_RECEIPT_CHECK_DETAILS");
            Exec("delete from CR_RECEIPTS_WARNINGS");
            Exec("delete from CR_RECEIPT_DETAIL_DISTS");
            Exec("delete from CR_RECEIPT_DETAILS");
            Exec("delete from CR_RECEIPT_BANKS");
            Exec("delete from CR_RECEIPTS");
            Stored({{"NONE", "0.00"}}, "ZERO PAYER");
            Stored({{"NONE", "10.00"}});
            const int bad = Stored({{"NONE", "20.00"}});
            if (distributions)
                Exec(
                    "delete from CR_RECEIPT_DETAIL_DISTS where CR_RECEIPT_DETAIL_ID in (select CR_RECEIPT_DETAIL_ID "
                    "from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " +
                    std::to_string(bad) + ")");
            else
                Exec("delete from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(bad));
            auto run = Processor(posting);
            run->CheckSelection();
            const std::string number =
                Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(bad));
            try {
                run->ProcessAll();
                FAIL() << "the run passed";
            } catch (const ECrProcessDepositException& e) {
                EXPECT_EQ(std::string(distributions ? "Cannot deposit a receipt without details distributions - "
                                                      "receipt# "
                                                    : "Cannot deposit a receipt without details - receipt# ") +
                              number,
                          e.what());
            }
            ExpectNothingPending();
            ExpectNothingWritten();
        }
    }
}

// A receipt of zero the clerk confirmed is stored with its number and no
// lines (under posting by receipt its save posts nothing); the run, or a
// transmittal run, takes it before a receipt of 5.00: both are deposited,
// the deposit holds the 5.00 alone, and no ledger row, empty transaction or
// link is made for the receipt of zero.
TEST_F(CrProcessDepositsDb, AReceiptOfZeroWithoutLinesIsDepositedWithTheOthersAndPostsNothing)
{
    struct Case {
        const char* name;
        const char* posting;
        const char* consolidates;
        bool sends;
        const char* deposit;
        TCrReceiptStatusEnum status;
        int transactions;  // in the ledger after the run
    };
    const std::vector<Case> cases = {
        {"posting by deposit", "d", "n", false, "GEN 5.0000 d y 2025-12-12", TCrReceiptStatusEnum::esDeposited, 1},
        {"one transaction for the run", "d", "y", false, "GEN 5.0000 d y 2025-12-12", TCrReceiptStatusEnum::esDeposited,
         1},
        {"no posting", "n", "n", false, "GEN 5.0000 d n 2025-12-12", TCrReceiptStatusEnum::esDeposited, 0},
        // The 5.00 receipt's save and the run's move from clearing.
        {"posting by receipt", "r", "n", false, "GEN 5.0000 d y 2025-12-12", TCrReceiptStatusEnum::esDeposited, 2},
        {"a transmittal run", "d", "n", true, "GEN 5.0000 tr y 2025-12-12", TCrReceiptStatusEnum::esTransmitted, 0},
        {"a transmittal run under posting by receipt", "r", "n", true, "GEN 5.0000 tr y 2025-12-12",
         TCrReceiptStatusEnum::esTransmitted, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteReceiptsAndRuns();
        Exec(std::string("update CR_DEPARTMENTS set CONS_JRNL_ENRIES_YN = '") + c.consolidates +
             "' where CR_DEPT_ID = 5");
        int zero = 0;
        ASSERT_NO_THROW(zero = Stored({{"NONE", "0.00"}}, "ZERO PAYER", c.posting));
        const std::string number =
            Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(zero));
        EXPECT_NE("0", number);
        for (const char* table : {"CR_RECEIPT_DETAILS", "CR_RECEIPT_BANKS"})
            EXPECT_EQ("0", Count(std::string(table) + " where CR_RECEIPT_ID = " + std::to_string(zero))) << table;
        EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
        const int five = Stored({{"NONE", "5.00"}}, "SMITH", c.posting);

        auto run = Processor(c.posting);
        Sends(c.sends);
        ASSERT_NO_THROW(run->CheckSelection());
        try {
            run->ProcessAll();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        Sends(false);
        const std::string status = std::to_string(TCrConvertEnum::ReceiptStatusKey(c.status));
        for (const int id : {zero, five})
            EXPECT_EQ(status, Value("select CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where CR_RECEIPT_ID = " +
                                    std::to_string(id)));
        EXPECT_EQ(c.deposit, Deposits());
        EXPECT_EQ(std::to_string(five), Value("select list(CR_RECEIPT_ID) from CR_DEPOSIT_DETAILS"));
        EXPECT_EQ(1u, run->CreatedDepositIds.size());
        EXPECT_EQ(std::to_string(c.transactions), Count("GL_TRX_TRANSACTIONS"));
        const std::string zeroReference = "A" + std::string(7 - number.size(), '0') + number;
        EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS where REFERENCE = '" + zeroReference + "'"));
        EXPECT_EQ("0", Value("select count(*) from GL_TRX_TRANSACTIONS t where not exists (select 1 from "
                             "GL_TRX_ENTRIES e where e.TRANSACTION_CYCLE_CODE = t.TRANSACTION_CYCLE_CODE and "
                             "e.TRANSACTION_CYCLE_MDATE = t.TRANSACTION_CYCLE_MDATE and e.TRANSACTION_CYCLE_NBR = "
                             "t.TRANSACTION_CYCLE_NBR)"));
        EXPECT_EQ("0", Value("select count(*) from (select TRANSACTION_CYCLE_NBR, FUND_CODE from GL_TRX_ENTRIES group "
                             "by TRANSACTION_CYCLE_NBR, FUND_CODE having sum(AMOUNT) <> 0)"));
        for (const auto& [receiptId, linkId] : run->ReceiptLinkIds) EXPECT_NE(std::to_string(zero), receiptId);
    }
}

// A run of nothing but a receipt of zero: the selection check finds no bank
// total to deposit, as for any selection without one; the run itself marks
// it deposited and makes no deposit and no ledger row.
TEST_F(CrProcessDepositsDb, ARunOfAReceiptOfZeroAloneMakesNoDepositAndNoLedgerRow)
{
    const int zero = Stored({{"NONE", "0.00"}}, "ZERO PAYER");
    auto run = Processor("d");
    try {
        run->CheckSelection();
        ADD_FAILURE() << "the check passed";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.what()).find(
                      "The receipts selected do not have any bank totals for them and cannot be processed."));
    }
    ASSERT_NO_THROW(run->ProcessAll());
    EXPECT_TRUE(run->CreatedDepositIds.empty());
    EXPECT_EQ("2",
              Value("select CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(zero)));
    EXPECT_EQ("2025-12-12",
              Value("select TRANSACTION_DATE from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(zero)));
    for (const char* table : {"CR_DEPOSIT_DETAILS", "CR_DEPOSIT_GL_TRXS", "GL_TRX_TRANSACTIONS", "GL_TRX_ENTRIES"})
        EXPECT_EQ("0", Count(table)) << table;
    EXPECT_EQ("1", Count("CR_DEPOSITS"));
    ExpectNothingPending();
}

// Around the run, a receipt of zero is voided as any other: before its
// deposit (the void of an edit, also under posting by receipt) and after
// it (a returned item), with no ledger row; the void of the deposit beside
// it reopens the 5.00 receipt and reverses its posting alone.
TEST_F(CrProcessDepositsDb, AReceiptOfZeroAndItsRunsDepositAreVoidedAsAnyOther)
{
    TCrConsolidationFactory::RegisterLedgerConsolidations();
    const qor::DateTime voidDate = qor::DateTime::fromDate(2025, 12, 13);
    for (const char* posting : {"d", "r"}) {
        SCOPED_TRACE(posting);
        DeleteReceiptsAndRuns();
        const auto statusOf = [this](int id) {
            return Value("select CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where CR_RECEIPT_ID = " +
                         std::to_string(id));
        };
        const auto key = [](TCrReceiptStatusEnum status) {
            return std::to_string(TCrConvertEnum::ReceiptStatusKey(status));
        };
        const auto ledger = [this] { return Count("GL_TRX_TRANSACTIONS") + "/" + Count("GL_TRX_ENTRIES"); };

        const int undeposited = Stored({{"NONE", "0.00"}}, "ZERO PAYER", posting);
        {
            TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(undeposited),
                                          std::make_unique<ConsolidationTestDateRule>());
            ASSERT_TRUE(rules.VoidOrReturn());
        }
        EXPECT_EQ(key(TCrReceiptStatusEnum::esVoided), statusOf(undeposited));
        EXPECT_EQ("0/0", ledger());

        const int zero = Stored({{"NONE", "0.00"}}, "ZERO PAYER", posting);
        const int five = Stored({{"NONE", "5.00"}}, "SMITH", posting);
        const std::string open = statusOf(five);
        auto run = Processor(posting);
        run->CheckSelection();
        run->ProcessAll();
        ASSERT_EQ(1u, run->CreatedDepositIds.size());
        const int made = std::stoi(Count("GL_TRX_TRANSACTIONS"));

        TCRDeposit* deposit = TCRDeposit::FindDeposit(run->CreatedDepositIds[0]);
        ASSERT_NE(nullptr, deposit);
        deposit->VoidDeposit();
        deposit->ReopenDepositReceipts(nullptr, voidDate);
        storage.ApplyUpdates();
        EXPECT_EQ(open, statusOf(five));
        EXPECT_EQ(key(TCrReceiptStatusEnum::esDeposited), statusOf(zero));
        EXPECT_EQ(std::to_string(made + 1), Count("GL_TRX_TRANSACTIONS"));
        EXPECT_EQ("0", Value("select count(*) from (select TRANSACTION_CYCLE_NBR, FUND_CODE from GL_TRX_ENTRIES "
                             "group by TRANSACTION_CYCLE_NBR, FUND_CODE having sum(AMOUNT) <> 0)"));

        const std::string voided = ledger();
        TCRReceiptBusinessRules rules(*TCRReceipt::FindCrReceipt(zero), std::make_unique<ConsolidationTestDateRule>());
        rules.AskVoidReason = [voidDate](std::string&, qor::DateTime& date) {
            date = voidDate;
            return true;
        };
        ASSERT_TRUE(rules.VoidOrReturn());
        EXPECT_EQ("y",
                  Value("select HASBEENRETURNED_YN from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(zero)));
        EXPECT_EQ(key(TCrReceiptStatusEnum::esReturned),
                  Value("select CR_RECEIPT_STATUS_CODE_ID from CR_RECEIPTS where CR_ORIG_RECEIPT_RETURNED_ID = " +
                        std::to_string(zero)));
        EXPECT_EQ(voided, ledger());
        EXPECT_EQ("0", Count("CR_DEPOSITS where CR_DEPOSIT_AMOUNT = 0"));
    }
}

TEST_F(CrProcessDepositsDb, TransactionOutOfBalanceCancelsTheRunEvenWhenTheHandlerWouldGoOn)
{
    StoreThree();
    for (const bool handler : {false, true}) {
        SCOPED_TRACE(handler ? "handler goes on" : "no handler");
        auto run = Processor("d");
        run->CheckSelection();
        // The last receipt's entry gains a cent before the check.
        run->OnProgress = [this](TCRProcessDeposits& sender, float) {
            TGlTrxEntries& entries = storage.GlTrxEntriesWorking();
            if (sender.Percent >= 100.0f && entries.Count() > 0 && progress.empty()) {
                TCustomGlTrxEntry& entry = *entries.ModelAt(entries.Count() - 1);
                entry.SetAmount(entry.Amount() + CrMoney("0.01"));
                progress.push_back(sender.Percent);
            }
        };
        progress.clear();
        std::vector<std::string> told;
        if (handler)
            run->OnError = [&told](TCRProcessDeposits&, const std::exception& e, bool& abort) {
                told.push_back(e.what());
                abort = false;
            };
        EXPECT_THROW(run->ProcessAll(), EGlOutOfBalance);
        if (handler) {
            ASSERT_EQ(1u, told.size());
            EXPECT_NE(std::string::npos, told[0].find("G/L Transaction is out of balance by"));
        }
        ExpectNothingPending();
        ExpectNothingWritten();
    }
}

TEST_F(CrProcessDepositsDb, AReceiptWhosePostingIsOutOfBalanceByFundRefusesTheWholeRun)
{
    // Code "CROSS" takes the cash into fund 100 and the revenue into fund
    // 200: the receipt balances in total but not within each fund. With
    // shared checking accounts and a bank account that is not an agency
    // fund, nothing adds due-to and due-from lines for it.
    AddCode(18, "CROSS", 3);
    AddCodeRow(181, 18, 1, "0", "100-000-10100.000", "200-000-40000.000");
    struct Case {
        const char* name;
        const char* consolidates;
    };
    const std::vector<Case> cases = {{"one transaction per receipt", "n"}, {"one transaction for the run", "y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"CR_RECEIPT_CHECK_DETAILS", "CR_RECEIPTS_WARNINGS", "CR_RECEIPT_DETAIL_DISTS",
                                  "CR_RECEIPT_DETAILS", "CR_RECEIPT_BANKS", "CR_RECEIPTS"})
            Exec(std::string("delete from ") + table);
        Exec(std::string("update CR_DEPARTMENTS set CONS_JRNL_ENRIES_YN = '") + c.consolidates +
             "' where CR_DEPT_ID = 5");
        Stored({{"NONE", "100.00"}});
        Stored({{"CROSS", "30.00"}}, "JONES");
        Stored({{"WAGE", "25.00"}}, "BROWN");
        auto run = Processor("d");
        Options("d", true);
        ASSERT_NO_THROW(run->CheckSelection());
        std::vector<std::string> told;
        run->OnError = [&told](TCRProcessDeposits&, const std::exception& e, bool& abort) {
            told.push_back(e.what());
            abort = false;
        };
        try {
            run->ProcessAll();
            FAIL() << "the run passed";
        } catch (const EGlOutOfBalance& e) {
            const std::string text = e.what();
            EXPECT_NE(std::string::npos, text.find("G/L Transaction is out of balance by")) << text;
            EXPECT_NE(std::string::npos, text.find("\r\nFund ")) << text;
        }
        EXPECT_EQ(1u, told.size());
        ExpectNothingPending();
        ExpectNothingWritten();
        Options("d");
        storage.ApplyUpdates();
    }
}

TEST_F(CrProcessDepositsDb, AnotherWorkstationsDepositOfTheSameReceiptsRefusesTheRun)
{
    const std::vector<int> ids = StoreThree();
    const std::string second =
        Value("select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(ids[1]));
    const std::string refusal = "Receipt A" + std::string(7 - second.size(), '0') + second +
                                " has been deposited or changed by another user.  Nothing was processed.";
    struct Case {
        const char* name;
        bool commits;  // the other apply commits before ours; else it is still running
    };
    for (const Case c : {Case{"committed between our read and our apply", true}, Case{"overlapping applies", false}}) {
        SCOPED_TRACE(c.name);
        auto run = Processor("d");
        run->CheckSelection();
        // After our run read and built everything, the other workstation
        // deposits R2 (its apply still open in the overlapping case).
        std::unique_ptr<fb::Transaction> theirs;
        run->OnProgress = [&](TCRProcessDeposits& sender, float) {
            if (sender.Percent < 100.0f || theirs) return;
            theirs = std::make_unique<fb::Transaction>(Other());
            theirs->start();
            fb::Statement update(*theirs);
            update.prepare("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = 2 where CR_RECEIPT_ID = " +
                           std::to_string(ids[1]));
            update.execute();
            if (c.commits) theirs->commit();
        };
        try {
            run->ProcessAll();
            FAIL() << "both deposited";
        } catch (const ECrProcessDepositException& e) {
            EXPECT_EQ(refusal, e.what());
        }
        ExpectNothingPending();
        EXPECT_EQ("0", Count("CR_DEPOSIT_DETAILS"));
        EXPECT_EQ("0", Count("GL_TRX_TRANSACTIONS"));
        if (!c.commits) {
            theirs->rollback();
            // The other workstation gave up: our next run deposits everything once.
            EXPECT_EQ("0", Value("select count(*) from CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID <> 3"));
        } else {
            Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = 3");
        }
    }
    auto last = Processor("d");
    last->CheckSelection();
    last->ProcessAll();
    EXPECT_EQ("4", Count("CR_DEPOSIT_DETAILS"));
}

// --- A run killed in the middle ------------------------------------------------------------------

// The 2,000 receipts of the kill test, filled by SQL as saved receipts are
// stored: one line on NONE (GEN, fund 100) with its distribution, bank row
// and check row, numbered from 1001, not deposited.
void CrProcessDepositsFill(fb::Attachment& a, int count)
{
    a.executeImmediate(
        "execute block as declare i integer = 1; begin while (i <= " + std::to_string(count) +
        ") do begin "
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, CR_DEPT_ID, "
        "AMOUNT_DUE, TOTAL_AMOUNT_PAID, CHECK_AMOUNT_PAID, CR_PAYMENT_TYPE_ID, CR_RECEIPT_STATUS_CODE_ID, "
        "CYCLE_CODE_DN, CUSTOMER_NAME, HASBEENRETURNED_YN) values (1000 + :i, 1000 + :i, '2025-12-10', "
        "'2025-12-10', 5, 10, 10, 10, 6, 3, '01', 'PAYER', 'n'); "
        "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID, DESCRIPTION, "
        "QUANTITY, AMOUNT) values (1000 + :i, 1000 + :i, 13, 'Fees', 1, 10); "
        "insert into CR_RECEIPT_DETAIL_DISTS (CR_RECEIPT_DETAIL_DIST_ID, CR_RECEIPT_DETAIL_ID, CR_SUMMARY_ID, "
        "CR_REPORTING_CAT_ID, DEBIT_FUND, DEBIT_ACTIVITY, DEBIT_ACCOUNT, DEBIT_SUBACCOUNT, CREDIT_FUND, "
        "CREDIT_ACTIVITY, CREDIT_ACCOUNT, CREDIT_SUBACCOUNT, QUANTITY, AMT_PCT, AMOUNT) values (1000 + :i, 1000 + "
        ":i, 1, 1, '100', '000', '10100', '000', '100', '000', '40000', '000', 1, 0, 10); "
        "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
        "DEPOSIT_AMT) values (1000 + :i, 1000 + :i, 1, 'GEN', 10); "
        "i = i + 1; end end");
}

// The database as the kill test compares it: every table a run writes, and
// every receipt's status and dates.
std::string CrProcessDepositsSnapshot(qortest::SchemaDatabase& db)
{
    std::string text;
    for (const char* table :
         {"CR_DEPOSITS", "CR_DEPOSIT_DETAILS", "CR_DEPOSIT_GL_TRXS", "GL_TRX_TRANSACTIONS", "GL_TRX_ENTRIES"})
        text += std::string(table) + "=" + db.value(std::string("select count(*) from ") + table) + " ";
    text += db.value(
        "select list(s, ',') from (select CR_RECEIPT_ID || ':' || CR_RECEIPT_STATUS_CODE_ID || ':' || "
        "TRANSACTION_DATE as s from CR_RECEIPTS order by CR_RECEIPT_ID)");
    return text;
}

constexpr const char* kKillDbVariable = "QOR_DEPOSIT_KILL_DB";
constexpr const char* kKillAtVariable = "QOR_DEPOSIT_KILL_AT";
constexpr const char* kKillMarkVariable = "QOR_DEPOSIT_KILL_MARK";

void CrProcessDepositsMarkAndWait(const std::string& mark)
{
    std::ofstream(mark) << "here";
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

class CrProcessDepositsKill : public CrProcessDepositsDb {
protected:
    // Runs the deposit of every receipt in a child process that stops where
    // `at` says and is killed there; gives its exit status.
    int RunChildAndKill(const std::string& at)
    {
        const std::string mark = dir.file("mark-" + at);
        std::filesystem::remove(mark);
        // The embedded engine lets one process at a time open the file.
        procedures.reset();
        storage.Close();
        db.attachment().disconnect();
        // Everything the child needs is made before the fork: it only execs.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<std::string> words{self, "--gtest_filter=CrProcessDepositsKillChild.DISABLED_Run",
                                       "--gtest_also_run_disabled_tests"};
        std::vector<std::string> env{std::string(kKillDbVariable) + "=" + db.path(),
                                     std::string(kKillAtVariable) + "=" + at,
                                     std::string(kKillMarkVariable) + "=" + mark};
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execve(self.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool marked = false;
        while (std::chrono::steady_clock::now() < until) {
            if (std::filesystem::exists(mark)) {
                marked = true;
                break;
            }
            if (::waitpid(child, &status, WNOHANG) == child) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (marked) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        } else if (::waitpid(child, &status, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        EXPECT_TRUE(marked) << "the child never reached " << at;
        db.attachment().connect(db.params());
        storage.SetConnectParams(db.params());
        storage.Open();
        procedures = std::make_unique<TKYSStoredProcDataModule>(storage);
        return status;
    }
};

TEST_F(CrProcessDepositsKill, KilledMidBuildOrMidApplyLeavesNothingButUsedNumbers)
{
    Exec("delete from CR_RECEIPTS");
    CrProcessDepositsFill(db.attachment(), 2000);
    Options("d");
    storage.ApplyUpdates();
    const std::string before = CrProcessDepositsSnapshot(db);
    for (const char* at : {"build", "apply"}) {
        SCOPED_TRACE(at);
        const std::string generator = Value("select gen_id(cr_deposits_ids, 0) from rdb$database");
        const int status = RunChildAndKill(at);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(before, CrProcessDepositsSnapshot(db));
        // The deposit ids it took stay used.
        EXPECT_LT(std::stoll(generator), std::stoll(Value("select gen_id(cr_deposits_ids, 0) from rdb$database")));
    }
    // The database the killed runs left behind takes the whole deposit.
    auto run = Processor("d");
    run->CheckSelection();
    run->ProcessAll();
    EXPECT_EQ("2000", Count("CR_DEPOSIT_DETAILS"));
    EXPECT_EQ("20000.0000", AmountOf("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where CR_DEPOSIT_ID <> 900"));
    EXPECT_EQ("2000", Value("select count(*) from CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID = 2"));
}

// The child of the kill test (run only by it): the deposit of every receipt
// of the database it is given, stopped for the kill mid-build (half the
// receipts worked on) or mid-apply (after its first hundred writes).
TEST(CrProcessDepositsKillChild, DISABLED_Run)
{
    const char* path = std::getenv(kKillDbVariable);
    const char* at = std::getenv(kKillAtVariable);
    const char* mark = std::getenv(kKillMarkVariable);
    if (!path || !at || !mark) GTEST_SKIP() << "run by the kill test only";
    const std::string markFile = mark;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // What the fixture gives the run: the storage's classes, the user in
    // department 5, the clock and the ledger procedures.
    RegisterCrOptionClass(storage);
    RegisterBankClasses(storage);
    RegisterCrCodeClasses(storage);
    RegisterCrReceiptClasses(storage);
    RegisterCrDepartmentClass(storage);
    RegisterCrPaymentTypeClasses(storage);
    fb::ConnectParams params;
    params.database = path;
    params.user = "SYSDBA";
    params.password = "masterkey";
    storage.SetConnectParams(params);
    storage.Open();
    storage.FixServerDate(kConsolidationToday);
    CrDefaultDepartmentKeyHook() = [] { return 5; };
    TKYSStoredProcDataModule procedures(storage);
    qortest::TempDir dir;
    TVelnorIniFile user(dir.file("user.ini"), "Usr");
    TCRUserOption::SetFile(&user);
    TCRUserOption::WriteDefaultDepartment("Clerk");
    TCRMRWSearchCriteria criteria;
    criteria.DepartmentList = "5";
    criteria.StatusList = "3";
    TCRProcessDeposits run(criteria);
    run.DepositDate = kRunDepositDate;
    run.CheckSelection();
    if (std::string(at) == "build") {
        run.OnProgress = [&](TCRProcessDeposits& sender, float) {
            if (sender.Percent >= 50.0f) CrProcessDepositsMarkAndWait(markFile);
        };
    } else {
        auto writes = std::make_shared<int>(-1);
        storage.Database().addTraceHook([writes, markFile](const fb::TraceEvent& event) {
            if (event.kind != fb::TraceKind::Execute) return;
            if (*writes < 0) {
                if (event.text.find("with lock") != std::string::npos) *writes = 0;
                return;
            }
            if (++*writes == 100) CrProcessDepositsMarkAndWait(markFile);
        });
    }
    run.ProcessAll();
    FAIL() << "the run was not stopped";
}

}  // namespace
