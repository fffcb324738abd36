// The deposit model and its companion classes on a real database: the
// classes the storage makes for their tables, the typed views of the coded
// columns, the lookups, and the lists a deposit reads.
#include <gtest/gtest.h>

#include <string>

#include "CRDepositBusinessRules.h"
#include "CRDepositDetailBusinessRules.h"
#include "CRListDepositGLTransBusinessRules.h"
#include "CRReceiptCheckDetailBusinessRules.h"
#include "CrDepositGlTrxBusinessRules.h"
#include "CrDepositInfoForReceiptBusinessRules.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "QorFormatSettings.h"

namespace {

using crtest::CrMoney;

// Checks the deposit model and its companions against rows put straight into the tables by SQL and
// against models added to the storage's working sets. The helpers below write deposits, receipts
// with their bank share, details and ledger links; the tests then read them back through the
// static lookups, the fetched pages and the lists of a deposit. A detail joins a deposit to a
// receipt, and a link joins a deposit to a ledger transaction by cycle code, month date and
// number. What a test expects therefore depends on the ids and numbers it passes matching across
// these helpers.
class CrDepositModels : public crtest::CrReceiptsDbTest {
protected:
    // The values are pasted into the SQL as they stand: the amount goes in unquoted and must be a
    // numeric literal, the date must be year-month-day text. Bank 1 and department 5 are fixed for
    // each row.
    void AddDepositRow(int id, const char* status, const char* account = "GEN", const char* date = "2025-12-10",
                       const char* amount = "50", const char* reconciled = "n")
    {
        Exec(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, "
            "STATUS, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID) values (" +
            std::to_string(id) + ", 1, '" + account + "', '" + date + "', " + amount + ", '" + status + "', '" +
            reconciled + "', 'Y', 5)");
    }
    // A stored receipt of the department (5 "Clerk" unless told) with its
    // bank total.
    void AddStoredReceipt(int id, int number, const char* account = "GEN", const char* amount = "25",
                          int department = 5)
    {
        Exec(
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID, "
            "CR_PAYMENT_TYPE_ID, AMOUNT_DUE, CUSTOMER_NAME) values (" +
            std::to_string(id) + ", " + std::to_string(department) + ", " + std::to_string(number) + ", 2, 6, " +
            amount + ", 'Payer " + std::to_string(id) + "')");
        // The bank row takes the receipt's id as its own key, so this helper gives a receipt
        // exactly one account. Its amount is the same as the receipt's amount due.
        Exec(
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (" +
            std::to_string(id) + ", " + std::to_string(id) + ", 1, '" + account + "', " + amount + ")");
    }
    void AddDetail(int id, int depositId, int receiptId, const char* voided = "n")
    {
        Exec(
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, RECEIPTVOIDEDYN) "
            "values (" +
            std::to_string(id) + ", " + std::to_string(depositId) + ", " + std::to_string(receiptId) + ", '" + voided +
            "')");
    }
    // Cycle code 01 and month date 2025-12-01 are fixed here; a ledger transaction meant to lie
    // behind the link must be inserted with the same two values and the same number.
    void AddLink(int id, int depositId, int number)
    {
        Exec(
            "insert into CR_DEPOSIT_GL_TRXS (CR_DEPOSIT_GL_TRX_ID, CR_DEPOSIT_ID, TRANSACTION_CYCLE_CODE, "
            "TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR) values (" +
            std::to_string(id) + ", " + std::to_string(depositId) + ", '01', '2025-12-01', " + std::to_string(number) +
            ")");
    }
};

// The casts carry the check: a storage that made only the generic model for a table would give
// null here, even with the row read correctly.
TEST_F(CrDepositModels, TheStorageMakesTheDepositClassesForTheirTables)
{
    AddDepositRow(1, "d");
    AddStoredReceipt(11, 7);
    AddDetail(111, 1, 11);
    Exec(
        "insert into CR_RECEIPT_CHECK_DETAILS (CR_RECEIPT_CHECK_DETAIL_ID, CR_RECEIPT_ID, CHECK_NUMBER, AMOUNT) "
        "values (5, 11, '1234', 25)");
    AddLink(3, 1, 9);
    EXPECT_NE(nullptr, TCRDeposit::FindDeposit(1));
    auto* detail = dynamic_cast<TCRDepositDetail*>(
        storage.FetchCrDepositDetailsFirstPage(10, "CR_DEPOSIT_ID = 1", "")->ModelAt(0));
    ASSERT_NE(nullptr, detail);
    // The detail row was stored without an amount, so the 25 has to come from receipt 11, which
    // the detail names.
    EXPECT_EQ(CrMoney("25"), detail->ReceiptAmt());
    auto* check = dynamic_cast<TCrReceiptCheckDetail*>(
        storage.FetchCrReceiptCheckDetailsFirstPage(10, "CR_RECEIPT_ID = 11", "")->ModelAt(0));
    ASSERT_NE(nullptr, check);
    // The check row holds only the receipt's id; the model finds the receipt object through it.
    ASSERT_NE(nullptr, check->CRReceipt());
    EXPECT_EQ(11, check->CRReceipt()->CrReceiptId());
    EXPECT_NE(nullptr, dynamic_cast<TCrDepositGlTrx*>(TCrDepositGlTrx::FirstLinkOfDeposit(1)));
    auto* info = dynamic_cast<TCrDepositInfoForReceipt*>(
        storage.FetchCrDepositInfoForReceiptsFirstPage(10, "CR_RECEIPT_ID = 11", "")->ModelAt(0));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("First National", info->BankName());
    EXPECT_FALSE(info->ReconciledYnBool());
    auto* tran = dynamic_cast<TCrListDepositGltran*>(
        storage.FetchCrListDepositGltransFirstPage(10, "CR_DEPOSIT_ID = 1", "")->ModelAt(0));
    ASSERT_NE(nullptr, tran);
    // No ledger transaction behind the link: no date to show.
    EXPECT_EQ("", tran->TransactionDateStr());
}

TEST_F(CrDepositModels, TypedViewsOfTheCodedColumns)
{
    // The default format settings are put in place before amounts are turned into text.
    qor::ScopedFormatSettings us{qor::FormatSettings{}};
    struct Case {
        TCrDepositStatus status;
        const char* code;
        const char* amountNbr;
    };
    // The amount is stored as 50.00 throughout and the sign comes from the status alone: bd, tw
    // and v turn it into -50.0000. The other voiding codes, n, dv and vt, leave it positive.
    const Case cases[] = {
        {TCrDepositStatus::dsBankCredit, "bc", "50.0000"},
        {TCrDepositStatus::dsBankDebit, "bd", "-50.0000"},
        {TCrDepositStatus::dsDeposit, "d", "50.0000"},
        {TCrDepositStatus::dsCreditCard, "cc", "50.0000"},
        {TCrDepositStatus::dsLockBox, "lb", "50.0000"},
        {TCrDepositStatus::dsDirectDeposit, "dd", "50.0000"},
        {TCrDepositStatus::dsNSFVoid, "n", "50.0000"},
        {TCrDepositStatus::dsTranDeposit, "td", "50.0000"},
        {TCrDepositStatus::dsTranWithdrawal, "tw", "-50.0000"},
        {TCrDepositStatus::dsVoid, "v", "-50.0000"},
        {TCrDepositStatus::dsDirectDepositVoid, "dv", "50.0000"},
        {TCrDepositStatus::dsTransmittal, "tr", "50.0000"},
        {TCrDepositStatus::dsVoidedTransmittal, "vt", "50.0000"},
    };
    // One model goes through all the cases, so each pass also shows that a new status replaces the
    // previous one's code and sign.
    auto& deposit = dynamic_cast<TCRDeposit&>(*storage.CrDepositsWorking().AddModel());
    deposit.SetCrDepositAmount(CrMoney("50.00"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        deposit.StoreStatusEnum(c.status);
        EXPECT_EQ(c.code, deposit.Status());
        EXPECT_EQ(c.status, deposit.StatusEnum());
        EXPECT_EQ(c.amountNbr, deposit.CrDepositAmountNbr().toString());
        EXPECT_EQ(c.status == TCrDepositStatus::dsTransmittal && false, deposit.IsReceivedTransmittal());
    }
    // The two readers differ on the upper-case letter: the Boolean view takes Y as true, while the
    // text view says Yes only for the lower-case y that the store method writes.
    deposit.SetReconciledYn("Y");
    EXPECT_TRUE(deposit.ReconciledYnBool());
    EXPECT_EQ("No", deposit.ReconciledYnStr());
    deposit.StoreReconciledYnBool(true);
    EXPECT_EQ("y", deposit.ReconciledYn());
    EXPECT_EQ("Yes", deposit.ReconciledYnStr());
    // The same status gave false in the loop above, before the reconciled flag was set. With the
    // flag now y, the transmittal counts as received.
    deposit.StoreStatusEnum(TCrDepositStatus::dsTransmittal);
    EXPECT_TRUE(deposit.IsReceivedTransmittal());
    deposit.SetUpdateGlYn("Y");
    EXPECT_TRUE(deposit.UpdateGLYnBool());
    deposit.StoreUpdateGLYnBool(false);
    EXPECT_EQ("n", deposit.UpdateGlYn());

    auto& detail = dynamic_cast<TCRDepositDetail&>(*storage.CrDepositDetailsWorking().AddModel());
    detail.SetReceiptvoidedyn("Y");
    EXPECT_TRUE(detail.ReceiptvoidedBool());
    detail.StoreReceiptvoidedBool(false);
    EXPECT_EQ("n", detail.Receiptvoidedyn());
    // No receipt 999 exists, and the amount then falls back to zero instead of failing.
    detail.SetCrReceiptId(999);
    EXPECT_EQ(qor::Money(), detail.ReceiptAmt());
}

TEST_F(CrDepositModels, FindingDepositsAndLinks)
{
    AddDepositRow(1, "d");
    AddLink(3, 1, 9);
    AddLink(4, 1, 10);
    // Working first: a new deposit of the run is found before the stored one.
    auto& added = dynamic_cast<TCRDeposit&>(*storage.CrDepositsWorking().AddModel());
    added.SetBankId(1);
    added.SetBankAccountCode("SEW");
    EXPECT_EQ(&added, TCRDeposit::FindDeposit(added.CrDepositId()));
    EXPECT_EQ(nullptr, TCRDeposit::FindDeposit(2));
    TCRDeposit* stored = TCRDeposit::FindDeposit(1);
    ASSERT_NE(nullptr, stored);
    // A second lookup returns the same object, so changes made through one pointer are seen
    // through the other.
    EXPECT_EQ(stored, TCRDeposit::FindDeposit(1));
    // Bank and account must both match, and the account is compared with case: SEW finds the new
    // deposit, sew finds nothing, and GEN under bank 2 finds nothing either.
    EXPECT_EQ(&added, TCRDeposit::RunDepositForBankAccount(1, "SEW"));
    EXPECT_EQ(stored, TCRDeposit::RunDepositForBankAccount(1, "GEN"));
    EXPECT_EQ(nullptr, TCRDeposit::RunDepositForBankAccount(1, "sew"));
    EXPECT_EQ(nullptr, TCRDeposit::RunDepositForBankAccount(2, "GEN"));

    EXPECT_EQ(nullptr, TCrDepositGlTrx::FirstLinkOfDeposit(0));
    const TCustomCrDepositGlTrx* link = TCrDepositGlTrx::FirstLinkOfDeposit(1);
    ASSERT_NE(nullptr, link);
    // Deposit 1 has links 3 and 4 with numbers 9 and 10; the one with the lower id is taken as the
    // first.
    EXPECT_EQ(9, link->TransactionCycleNbr());
    // A link that exists only in the working set is found too, before anything is saved.
    auto* pending = storage.CrDepositGlTrxsWorking().AddModel();
    pending->SetCrDepositId(added.CrDepositId());
    EXPECT_EQ(pending, TCrDepositGlTrx::FirstLinkOfDeposit(added.CrDepositId()));
    EXPECT_EQ(nullptr, TCrDepositGlTrx::FirstLinkOfDeposit(7));
}

TEST_F(CrDepositModels, TheReceiptsOfADepositAreThoseOfItsBankAccountInNumberOrder)
{
    AddDepositRow(1, "d");
    AddStoredReceipt(11, 9);
    AddStoredReceipt(12, 3);
    AddStoredReceipt(13, 5, "SEW");
    AddDetail(111, 1, 11);
    AddDetail(112, 1, 12);
    // Receipt 13 has a detail in deposit 1, but its money is on SEW while the deposit is on GEN,
    // so the list leaves it out.
    AddDetail(113, 1, 13);
    TCRDeposit& deposit = *TCRDeposit::FindDeposit(1);
    TCrListDepositReceipts& rows = deposit.DepositReceipts();
    ASSERT_EQ(2, rows.Count());
    // Receipt 12 has number 3 and receipt 11 has number 9, so the order follows the receipt number
    // and not the id.
    EXPECT_EQ(12, rows.ModelAt(0)->CrReceiptId());
    EXPECT_EQ(11, rows.ModelAt(1)->CrReceiptId());
    // The list is built once and kept by the deposit; asking again gives the same object.
    EXPECT_EQ(&rows, &deposit.DepositReceipts());
    EXPECT_EQ("Clerk", deposit.DeptName());
    EXPECT_EQ("First National", deposit.BankNameStr());
    // Without a ledger link the preview is null, while the two lists below are returned empty.
    // Callers must test the preview before using it.
    EXPECT_EQ(nullptr, deposit.GLPreview());
    EXPECT_EQ(0, deposit.GLTrans().Count());
    EXPECT_EQ(0, deposit.ReconciledTransmittalInfo().Count());
    const int heap = storage.HeapCount();
    deposit.ReleaseLists();
    // The three freed objects are the lists of receipts, ledger transactions and transmittal
    // information; the null preview adds none. The reference taken in rows must not be used after
    // this.
    EXPECT_EQ(heap - 3, storage.HeapCount());
    // A deposit without receipts has no department.
    AddDepositRow(2, "d");
    // The row does carry department 5, yet the name is empty: it is taken from the receipts and
    // not from the deposit's own column.
    EXPECT_EQ("", TCRDeposit::FindDeposit(2)->DeptName());
}

TEST_F(CrDepositModels, TheLedgerPreviewReadsTheEntriesOfTheFirstLink)
{
    AddDepositRow(1, "d");
    AddLink(3, 1, 9);
    for (int number : {9, 10})
        Exec(
            "insert into GL_TRX_TRANSACTIONS (TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, "
            "TRANSACTION_CYCLE_NBR, TRANSACTION_DATE, SOURCE_CODE) values ('01', '2025-12-01', " +
            std::to_string(number) + ", '2025-12-10', 'CR')");
    // The shared start of the insert stops after the month date; each call adds the transaction
    // number, entry id, account codes and amount.
    const std::string entry =
        "insert into GL_TRX_ENTRIES (TRANSACTION_CYCLE_CODE, TRANSACTION_CYCLE_MDATE, TRANSACTION_CYCLE_NBR, "
        "ENTRY_ID, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, AMOUNT) values ('01', '2025-12-01', ";
    Exec(entry + "9, 1, '100', '000', '10100', '000', 25)");
    Exec(entry + "9, 2, '100', '000', '40000', '000', -25)");
    // This entry belongs to transaction 10, to which the deposit has no link, so the preview must
    // hold two entries and not three.
    Exec(entry + "10, 3, '100', '000', '10100', '000', 99)");
    TCrListDepositGlentries* preview = TCRDeposit::FindDeposit(1)->GLPreview();
    ASSERT_NE(nullptr, preview);
    ASSERT_EQ(2, preview->Count());
    EXPECT_EQ("10100", preview->ModelAt(0)->AccountCode());
    EXPECT_EQ("40000", preview->ModelAt(1)->AccountCode());
}

TEST_F(CrDepositModels, TheLatestTransmittalOfADepartment)
{
    AddStoredReceipt(11, 1);
    AddDepositRow(1, "tr", "GEN", "2025-12-01");
    AddDepositRow(2, "tr", "GEN", "2025-12-05");
    AddDepositRow(3, "d", "GEN", "2025-12-09");
    AddDepositRow(4, "tr", "GEN", "2025-12-07");
    for (int id : {1, 2, 3}) AddDetail(100 + id, id, 11);
    // The name matches without regard to case. Deposit 3 has a later date than deposit 2 but is a
    // bank deposit, so its status rules it out.
    const TCRDeposit* latest = TCRDeposit::LatestTransmittal("clerk");
    ASSERT_NE(nullptr, latest);
    // Deposit 4 is later but holds no receipt of the department.
    EXPECT_EQ(2, latest->CrDepositId());
    // No receipt here belongs to that department, which gives null and not another department's
    // transmittal.
    EXPECT_EQ(nullptr, TCRDeposit::LatestTransmittal("Treasurer"));
}

// Several transmittals of one date: the one made last is the latest,
// whatever other departments made between them.
TEST_F(CrDepositModels, TheLatestOfSeveralTransmittalsOfADateIsTheLastMade)
{
    AddStoredReceipt(11, 1);
    AddStoredReceipt(12, 2, "GEN", "10", 6);
    AddDepositRow(1, "tr", "GEN", "2025-12-01", "35");
    AddDepositRow(2, "tr", "GEN", "2025-12-12", "35");
    AddDepositRow(3, "tr", "GEN", "2025-12-12", "10");
    AddDepositRow(4, "tr", "GEN", "2025-12-12", "20");
    AddDepositRow(5, "tr", "GEN", "2025-12-12", "10");
    // Receipt 11 of department 5 is put in deposits 1, 2 and 4, receipt 12 of department 6 in 3
    // and 5, so the two departments alternate on the same date.
    for (int id : {1, 2, 4}) AddDetail(100 + id, id, 11);
    for (int id : {3, 5}) AddDetail(100 + id, id, 12);
    const TCRDeposit* clerk = TCRDeposit::LatestTransmittal("Clerk");
    ASSERT_NE(nullptr, clerk);
    // Deposits 2 and 4 share the latest date and the higher id wins, although deposit 2 has the
    // larger amount, 35 against 20. Deposit 5 has a higher id still but holds only the other
    // department's receipt.
    EXPECT_EQ(4, clerk->CrDepositId());
    const TCRDeposit* treasurer = TCRDeposit::LatestTransmittal("treasurer");
    ASSERT_NE(nullptr, treasurer);
    EXPECT_EQ(5, treasurer->CrDepositId());
}

}  // namespace
