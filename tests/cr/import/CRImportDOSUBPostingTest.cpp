// A receipt imported from a utility-billing file and deposited posts to the
// ledger as the same receipt saved in the receipts window and deposited,
// under every posting option: account by account over the receipt's and the
// deposit's ledger transactions, and on to the bank reconciliation's G/L
// page of the deposit's bank account.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BBBankAccountEntries.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CRImportDOSUBLedger.h"
#include "CRImportDOSUBUnit.h"
#include "CRMRWSearchCriteria.h"
#include "CRProcessDeposits.h"
#include "CrDepositsTestDb.h"
#include "KYSLoggers.h"
#include "QorFormatSettings.h"
#include "TestSupport.h"

namespace {

using crtest::CrMoney;
using crtest::kConsolidationToday;

// The ledger of the deposits' tests, today its 14 December 2025; the receipt
// of 90.00 on NONE (WATER: cash 100-000-10100.000, revenue
// 100-000-40000.000) paid in cash on 9 December.
class CRImportDOSUBPostingTest : public crtest::CrConsolidationDb {
protected:
    void SetUp() override
    {
        // The classes take their slots before the storage opens.
        savedEntries_ = &storage.BbBankAccountEntriesClass();
        RegisterBankAccountEntryClass(storage);
        RegisterCrBankRecClasses(storage);
        CrConsolidationDb::SetUp();
        TCrConsolidationFactory::RegisterLedgerConsolidations();
        importer.DepartmentKey = 5;
        importer.StatusKey = 3;
        importer.PaymentTypeKey = 6;
        importer.CycleCode = "01";
    }
    void TearDown() override
    {
        bankRec.AbandonReconciliation();
        UnregisterCrBankRecClasses(storage);
        storage.SetBbBankAccountEntriesClass(*savedEntries_);
        CrConsolidationDb::TearDown();
    }

    // The receipt saved as the receipts window saves it.
    void Type()
    {
        TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esNotDeposited);
        receipt.SetReceiptNum(0);
        receipt.SetPaymentDate(kPaid.days());
        receipt.SetTransactionDate(kPaid.days());
        receipt.SetCustomerName("SMITH, JOHN");
        AddLine(receipt, "NONE", CrMoney("90.00"));
        receipt.SetCashAmountPaid(CrMoney("90.00"));
        receipt.SetTotalAmountPaid(CrMoney("90.00"));
        receipt.SetAmountDue(CrMoney("90.00"));
        TCRReceiptBusinessRules rules(receipt);
        rules.CheckRules();
        storage.ApplyUpdates();
    }
    // The receipt as a line of the billing system's file, transferred.
    void Import()
    {
        qortest::writeFile(path_,
                           "U1\t12/9/2025\t12/9/2025\t90.00\tSMITH, JOHN\t12 Main St\t\tTown\tOH\t44000\t90.00\t0\t\t\t"
                           "NONE\tWater bill\t90.00\r\n");
        importer.SetReviewMode(false);
        importer.ImportFile(path_);
        ASSERT_TRUE(importer.TransferCommitted());
    }
    // The deposit run of the process-deposits window over department 5's
    // receipts, dated today.
    void Deposit()
    {
        TCRMRWSearchCriteria criteria;
        criteria.DepartmentList = "5";
        criteria.StatusList = "3";
        TCRProcessDeposits run(criteria);
        run.DepositDate = kConsolidationToday;
        run.CheckSelection();
        run.ProcessAll();
        ASSERT_EQ(Value("select count(*) from CR_RECEIPTS where CR_RECEIPT_STATUS_CODE_ID = 3"), "0");
    }
    // What every ledger account nets to over all transactions; accounts that
    // net to zero are left out.
    std::string Nets()
    {
        return Value(
            "select coalesce(list(a || '=' || s, ' '), '') from (select FUND_CODE || '-' || ACTIVITY_CODE || '-' || "
            "ACCOUNT_CODE || '.' || SUBACCOUNT_CODE as a, sum(AMOUNT) as s from GL_TRX_ENTRIES group by 1 having "
            "sum(AMOUNT) <> 0 order by 1)");
    }
    // Transactions that do not balance within a fund.
    std::string Unbalanced()
    {
        return Value(
            "select count(*) from (select TRANSACTION_CYCLE_NBR, FUND_CODE from GL_TRX_ENTRIES group by 1, 2 having "
            "sum(AMOUNT) <> 0)");
    }
    // The G/L page of a new reconciliation of GEN as of today: its ledger
    // accounts with their balances, the balance, the uncleared deposits and
    // the difference.
    std::string GLPage()
    {
        bankRec.StartNew("GEN");
        TCRBankReconciliation& rec = *bankRec.Reconciliation();
        rec.SetStatementDate(kConsolidationToday.days());
        rec.SetEndingBalance(CrMoney("0"));
        bankRec.LoadCandidates();
        TCrBankRecGrid accounts;
        bankRec.FillAccountGrid(accounts);
        std::string page;
        for (int row = 0; row < accounts.RowCount(); ++row)
            page += accounts.Text(row, TCRBankRecManager::acAccountNbr) + " " +
                    accounts.Text(row, TCRBankRecManager::acAmount) + "; ";
        page += "balance " + CurrToDisplay(rec.GLBalanceAsOf()) + "; uncleared deposits " +
                CurrToDisplay(rec.TotalUnclearedDepositAmt()) + "; difference " +
                CurrToDisplay(rec.OutstandingDifference());
        bankRec.AbandonReconciliation();
        return page;
    }
    // Every receipt, deposit run and ledger row gone (deposit 900 stays).
    void Forget()
    {
        for (const char* table : {"CR_DEPOSIT_GL_TRXS", "CR_DEPOSIT_DETAILS", "GL_TRX_ENTRIES", "GL_TRX_TRANSACTIONS",
                                  "CR_RECEIPT_CHECK_DETAILS", "CR_RECEIPTS_WARNINGS", "CR_RECEIPT_DETAIL_DISTS",
                                  "CR_RECEIPT_DETAILS", "CR_RECEIPT_BANKS", "CR_RECEIPTS"})
            Exec(std::string("delete from ") + table);
        Exec("delete from CR_DEPOSITS where CR_DEPOSIT_ID <> 900");
    }

    const qor::DateTime kPaid = qor::DateTime::fromDate(2025, 12, 9);
    qor::ScopedFormatSettings settings_{qor::FormatSettings{}};
    crtest::CRImportDOSUBDateRuleSetting dateRule_{db, kConsolidationToday};
    std::string path_ = dir.file("CRRCPTS.ASC");
    TStorageLogger logger_{storage};
    TCRImportDOSUB importer{logger_};
    TCRBankRecManager bankRec;

private:
    const ModelClass* savedEntries_ = nullptr;
};

TEST_F(CRImportDOSUBPostingTest, AnImportedReceiptAndItsDepositPostAsATypedOne)
{
    const std::string posted = "100-000-10100.000=90.0000 100-000-40000.000=-90.0000";
    const std::string page = "100-000-10100.000 " + CurrToDisplay(CrMoney("90")) + "; balance " +
                             CurrToDisplay(CrMoney("90")) + "; uncleared deposits " + CurrToDisplay(CrMoney("170")) +
                             "; difference " + CurrToDisplay(CrMoney("-80"));
    const std::string nothing = "balance " + CurrToDisplay(CrMoney("0")) + "; uncleared deposits " +
                                CurrToDisplay(CrMoney("170")) + "; difference " + CurrToDisplay(CrMoney("-170"));
    struct Case {
        const char* posting;
        std::string saved;  // what the typed receipt's save posted
        std::string nets;   // with its deposit
        std::string glPage;
    };
    const Case cases[] = {
        {"n", "", "", nothing},
        {"d", "", posted, page},
        {"r", "100-000-10300.000=90.0000 100-000-40000.000=-90.0000", posted, page},
    };
    // What a receipt and its deposit left in the ledger.
    struct Posted {
        std::string saved, nets, dates, glPage;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("posting ") + c.posting);
        std::vector<Posted> ways;
        for (const bool imported : {false, true}) {
            SCOPED_TRACE(imported ? "imported" : "typed");
            Forget();
            Options(c.posting);
            storage.ApplyUpdates();
            if (imported)
                Import();
            else
                Type();
            Posted p;
            p.saved = Nets();
            Deposit();
            p.nets = Nets();
            p.dates = Value(
                "select coalesce(list(d, ' '), '') from (select cast(TRANSACTION_DATE as date) as d from "
                "GL_TRX_TRANSACTIONS order by TRANSACTION_CYCLE_NBR)");
            p.glPage = GLPage();
            EXPECT_EQ(Unbalanced(), "0");
            ways.push_back(p);
        }
        EXPECT_EQ(ways[0].saved, c.saved);
        EXPECT_EQ(ways[0].nets, c.nets);
        EXPECT_EQ(ways[0].glPage, c.glPage);
        EXPECT_EQ(ways[1].saved, ways[0].saved);
        EXPECT_EQ(ways[1].nets, ways[0].nets);
        EXPECT_EQ(ways[1].dates, ways[0].dates);
        EXPECT_EQ(ways[1].glPage, ways[0].glPage);
    }
}

// Posting per receipt, a receipt whose entry cannot be posted (its revenue
// account is not in the ledger) refuses the transfer whole, naming its line:
// no receipt and no ledger row is stored.
TEST_F(CRImportDOSUBPostingTest, AReceiptThatCannotPostRefusesTheTransferWhole)
{
    AddCode(30, "LOST", 3);
    AddCodeRow(301, 30, 1, "0", "", "100-000-99999.000");
    Options("r");
    storage.ApplyUpdates();
    qortest::writeFile(path_,
                       "U1\t12/9/2025\t12/9/2025\t90.00\tSMITH, JOHN\t12 Main St\t\tTown\tOH\t44000\t90.00\t0\t\t\t"
                       "NONE\tWater bill\t90.00\r\n"
                       "U2\t12/9/2025\t12/9/2025\t10.00\tJONES, ANN\t12 Main St\t\tTown\tOH\t44000\t10.00\t0\t\t\t"
                       "LOST\tLost fees\t10.00\r\n");
    importer.SetReviewMode(false);
    importer.ImportFile(path_);
    EXPECT_FALSE(importer.TransferCommitted());
    EXPECT_TRUE(importer.TransferFailed());
    const std::string error =
        Value("select list(ENTRY_DESCRIPTION, '|') from SY_EVT_ENTRIES where ENTRY_TYPE = 'E' and ENTRY_PROCESS = '" +
              importer.LoggerProcessId() + "'");
    EXPECT_EQ(error.rfind("Line 2: ", 0), 0u) << error;
    EXPECT_NE(error.find("\"100-000-99999.000\""), std::string::npos) << error;
    for (const char* table : {"CR_RECEIPTS", "CR_RECEIPT_DETAILS", "GL_TRX_TRANSACTIONS", "GL_TRX_ENTRIES"})
        EXPECT_EQ(Count(table), "0") << table;
    EXPECT_EQ(storage.GlTrxEntriesWorking().Count(), 0);
}

}  // namespace
