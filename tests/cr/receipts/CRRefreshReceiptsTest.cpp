// The refresh of open receipts after code changes on a real embedded
// database: the question and the "Refresh Receipts" dialog answered by the
// scripted presenter, the stored distributions and bank rows against a fresh
// save, Window lines, descriptions, Cancel during a pass, a failure in the
// middle of a pass, the imported and the listed receipts. A picture of the
// dialog during a pass goes to the build's screens folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsIO.h"
#include "CRRefreshCashReceipts.h"
#include "CRRefreshGLPreviewToolFrm.h"
#include "CRSummaryCodes.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "QorApplicationExceptions.h"
#include "QorFormRegistry.h"
#include "TestSupport.h"

namespace {

using crtest::CrMoney;

// Runs TCrRefreshCashReceipts and its dialog form against receipts written by the real detail
// writer. Most tests store receipts with Stored(), keep their Rows() text, change a transaction
// code by SQL, queue the presenter's answers, run a refresh and compare Rows() again. The order
// matters: a receipt stored after the code change already carries the new summary, and an answer
// or dialog step must be queued before the refresh that asks for it. The helpers share the
// database, storage and presenter inherited from the base fixture.
class CrRefreshReceipts : public crtest::CrReceiptsDbTest {
protected:
    // A stored receipt of NONE 4.00 and SPLIT 6.00 (and a Window line of
    // 5.00 on WATER when asked), of department 5 and payment type 6 unless
    // told otherwise.
    int Stored(TCrReceiptStatusEnum status = TCrReceiptStatusEnum::esNotDeposited, bool window = false,
               bool plain = true, int dept = 5, int paymentType = 6)
    {
        TCRReceipt& receipt = NewReceipt(status);
        receipt.SetCrDeptId(dept);
        receipt.SetCrPaymentTypeId(paymentType);
        receipt.SetTransactionDate(46001);
        // The key exists before the save, so it can give each receipt a payer name of its own.
        receipt.SetCustomerName("Payer " + std::to_string(receipt.CrReceiptId()));
        if (plain) {
            AddLine(receipt, "NONE", CrMoney("4"));
            AddLine(receipt, "SPLIT", CrMoney("6"));
        }
        if (window) {
            TCrReceiptDetailEntry& line = *receipt.CRReceiptDetails().AddLine();
            // The Window line gets its distribution by hand instead of from a code's rows. Entry
            // and line both hold 5.00, so the distributions still add up to the line; with the
            // plain lines the receipt comes to 4 + 6 + 5 = 15.00.
            line.WindowWasUsed = true;
            line.SetTransactionCode("WIN");
            TCrReceiptDetailDistEntry& entry = *line.CrReceiptDetailDistEntries().AddEntry();
            entry.CrSummaryID = 1;
            entry.CrReportingCatid = 1;
            entry.Amount = CrMoney("5");
            line.SetAmount(CrMoney("5"));
        }
        const int id = receipt.CrReceiptId();
        TCrReceiptDetailWriterFactory::CreateWriter(&receipt)->Execute(receipt, receipt.CRReceiptDetails());
        // The updates are applied before the key is handed back, because callers go on to read and
        // change the tables with plain SQL.
        storage.ApplyUpdates();
        return id;
    }
    // The receipt's stored rows: distributions by code and summary, banks.
    std::string Rows(int id)
    {
        const std::string key = std::to_string(id);
        // Both lists are sorted and leave out generated keys, so two receipts with the same lines
        // give the same text whatever their ids. A receipt with one flat line reads like
        // "FLAT:1=-2.5000 | GEN=-2.5000": code, summary and amount, then bank account and deposit.
        return Value(
                   "select list(s, ' ') from (select t.TRANS_CODE || ':' || "
                   "x.CR_SUMMARY_ID || '=' || x.AMOUNT "
                   "as s from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS "
                   "d on d.CR_RECEIPT_DETAIL_ID = "
                   "x.CR_RECEIPT_DETAIL_ID join CR_TRANSACTION_CODES t on "
                   "t.CR_TRANSACTION_CODE_ID = "
                   "d.CR_TRANSACTION_CODE_ID where d.CR_RECEIPT_ID = " +
                   key + " order by 1)") +
               " | " +
               Value(
                   "select list(BANK_ACCOUNT_CODE || '=' || DEPOSIT_AMT, ' ') "
                   "from (select BANK_ACCOUNT_CODE, "
                   "DEPOSIT_AMT from CR_RECEIPT_BANKS where CR_RECEIPT_ID = " +
                   key + " order by 1)");
    }
    // The NONE code books to SEWER from now on.
    void MoveNoneToSewer()
    {
        // Only the code's own row changes. Distributions already stored keep their old summary
        // until a refresh rebuilds them, and that difference is what the tests look for.
        Exec(
            "update CR_TRANSACTION_CODE_DETAILS set CR_SUMMARY_ID = 2 where "
            "CR_TRANSACTION_CODE_DETAIL_ID = 131");
    }
    // The dialog's OK, with an action first.
    void QueueOk(std::function<void(TCRRefreshGLPreviewToolForm&)> before = {})
    {
        // The step runs when the refresh shows its dialog, so `before` is captured by value to
        // outlive this call. The cast to a reference throws if another kind of dialog appears.
        // `before` must come ahead of the click, since the click starts the pass.
        presenter.QueueDialog([before](QDialog& d) {
            auto& form = dynamic_cast<TCRRefreshGLPreviewToolForm&>(d);
            if (before) before(form);
            form.btnOK()->click();
        });
    }
};

TEST_F(CrRefreshReceipts, NoMatchingReceiptAsksNothingAndDeclineChangesNothing)
{
    const int deposited = Stored(TCrReceiptStatusEnum::esDeposited);
    TCrRefreshCashReceipts refresh;
    // The only stored receipt is deposited, so nothing matches and the call ends before the
    // question. No answer is queued for it.
    refresh.RefreshOpenReceipts();
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_TRUE(presenter.Dialogs.empty());

    const int open = Stored();
    const std::string before = Rows(open);
    MoveNoneToSewer();
    presenter.QueueAnswer(mrNo);
    refresh.RefreshOpenReceipts();
    // The first call left no message, so the one counted here belongs to the second call, and the
    // No answer ends it before the dialog.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, kCrRefreshQuestion);
    EXPECT_TRUE(presenter.Dialogs.empty());
    EXPECT_EQ(Rows(open), before);
    EXPECT_NE(Rows(deposited), "");
}

TEST_F(CrRefreshReceipts, OpenReceiptsFollowTheChangedCodesAsAFreshSaveWouldStoreThem)
{
    const int first = Stored();
    const int second = Stored(TCrReceiptStatusEnum::esNotDeposited, true);
    const int deposited = Stored(TCrReceiptStatusEnum::esDeposited);
    // This receipt is open like the first two but belongs to department 6, so it shows that the
    // department limits the pass as well as the status.
    const int otherDept = Stored(TCrReceiptStatusEnum::esNotDeposited, false, true, 6);
    const std::string depositedBefore = Rows(deposited), otherBefore = Rows(otherDept);
    MoveNoneToSewer();

    presenter.QueueAnswer(mrYes);
    QueueOk([](TCRRefreshGLPreviewToolForm& form) {
        EXPECT_EQ(form.windowTitle(), "Refresh Receipts");
        EXPECT_EQ(form.lblInstr()->text(), "Refreshing open receipts");
        EXPECT_TRUE(form.ckbUpdateTranCode()->isChecked());
        EXPECT_TRUE(form.btnOK()->isEnabled());
        // The picture is taken while the pass is at its first receipt.
        QTimer::singleShot(0, &form, [&form] { qortest::saveScreenshot(form, "CRRefreshGLPreviewToolForm"); });
    });
    TCrRefreshCashReceipts refresh;
    refresh.RefreshOpenReceipts();
    EXPECT_EQ(presenter.Dialogs.size(), 1u);

    // A fresh save of the same lines stores exactly these rows.
    const int fresh = Stored();
    // Both comparison receipts are saved after the code change, so they book to SEWER from the
    // start and serve as the expected result.
    const int freshWindow = Stored(TCrReceiptStatusEnum::esNotDeposited, true);
    EXPECT_EQ(Rows(first), Rows(fresh));
    EXPECT_EQ(Rows(second), Rows(freshWindow));
    // Equality with the fresh save would also hold if neither side had picked up the change, so
    // the new summary is checked by itself: the 4.00 of NONE now stands under summary 2.
    EXPECT_NE(Rows(first).find("NONE:2=4"), std::string::npos) << Rows(first);
    for (const int id : {first, second}) {
        // Bank rows have to be rebuilt together with the distributions: both sides should come to
        // 10.00 for the first receipt and 15.00 for the second.
        EXPECT_EQ(StoredDistTotal(id), StoredBankTotal(id));
        EXPECT_EQ("", BankLinkFaults(id)) << id;
    }
    EXPECT_EQ(Rows(deposited), depositedBefore);
    EXPECT_EQ(Rows(otherDept), otherBefore);
}

TEST_F(CrRefreshReceipts, WindowLinesKeepTheirRowsWarningsAreRebuiltAndDescriptionsMayStay)
{
    // The receipt holds nothing but the Window line, so a difference in Rows() can only come from
    // that line.
    const int id = Stored(TCrReceiptStatusEnum::esNotDeposited, true, false);
    const std::string before = Rows(id);
    Exec(
        "insert into CR_RECEIPTS_WARNINGS (CR_RECEIPT_WARNING_ID, "
        "CR_RECEIPT_ID, DESCR) values (900, " +
        std::to_string(id) + ", 'stale warning')");
    Exec(
        "update CR_TRANSACTION_CODES set TRANS_DESCR = 'Renamed' where "
        "CR_TRANSACTION_CODE_ID = 12");
    MoveNoneToSewer();
    presenter.QueueAnswer(mrYes);
    // The box starts checked, so it is cleared before OK. The line then keeps its stored "WIN
    // fees" although the code's description was changed above.
    QueueOk([](TCRRefreshGLPreviewToolForm& form) { form.ckbUpdateTranCode()->setChecked(false); });
    TCrRefreshCashReceipts refresh;
    refresh.RefreshOpenReceipts();
    EXPECT_EQ(Rows(id), before);
    // The warning was inserted by SQL behind the storage's back, so its absence shows that the
    // refresh clears the receipt's stored warnings too.
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS_WARNINGS where DESCR = "
                    "'stale warning'"),
              "0");
    EXPECT_EQ(Value("select DESCRIPTION from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)),
              "WIN fees");
}

TEST_F(CrRefreshReceipts, CancelDuringAPassKeepsTheReceiptInHandAndStops)
{
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(Stored());
    MoveNoneToSewer();
    presenter.QueueAnswer(mrYes);
    QueueOk([](TCRRefreshGLPreviewToolForm& form) {
        // Pressed while the first receipt is in hand.
        QTimer::singleShot(0, &form, [&form] {
            // A zero timer fires only when events are processed. Finding the form still running
            // proves that the pass lets events through, without which Cancel could not be pressed.
            EXPECT_TRUE(form.Running());
            form.btnCancel()->click();
        });
    });
    TCrRefreshCashReceipts refresh;
    refresh.RefreshOpenReceipts();
    int refreshed = 0;
    for (const int id : ids)
        if (Rows(id).find("NONE:2=") != std::string::npos) ++refreshed;
    // Cancel does not undo the receipt being worked on: of four receipts one moves to summary 2
    // and three stay. Counting them avoids relying on which one the pass takes first.
    EXPECT_EQ(refreshed, 1);
}

TEST_F(CrRefreshReceipts, AFailureAtTheThirdReceiptKeepsTwoRefreshedAndTheRestAsTheyWere)
{
    std::vector<int> ids;
    std::vector<std::string> before;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(Stored());
        before.push_back(Rows(ids.back()));
    }
    Exec("create exception CR_TEST_REFUSED 'bank row refused'");
    // The trigger is made after all five receipts are stored, otherwise it would refuse the third
    // one's first save. It fires when the refresh inserts that receipt's new bank row, in the
    // middle of its rewrite.
    Exec(
        "create trigger CR_TEST_REFUSE_BANK for CR_RECEIPT_BANKS before insert "
        "as begin if (new.CR_RECEIPT_ID = " +
        std::to_string(ids[2]) + ") then exception CR_TEST_REFUSED; end");
    MoveNoneToSewer();
    // The refresh does not throw to its caller; the failure goes to the application's exception
    // handler, which this recorder replaces while it is in scope.
    qor::TScopedRecordingExceptionHandler errors;
    presenter.QueueAnswer(mrYes);
    QueueOk();
    TCrRefreshCashReceipts refresh;
    refresh.RefreshOpenReceipts();
    ASSERT_EQ(errors.Messages.size(), 1u);
    EXPECT_NE(errors.Messages[0].find("bank row refused"), std::string::npos) << errors.Messages[0];
    // The first two receipts keep their new rows, so each receipt is stored on its own and a later
    // failure does not take back finished ones.
    EXPECT_NE(Rows(ids[0]).find("NONE:2="), std::string::npos);
    EXPECT_NE(Rows(ids[1]).find("NONE:2="), std::string::npos);
    // Index 2 is the refused receipt: its old rows are back in full, not half replaced. Indexes 3
    // and 4 are untouched because the pass stops at the failure.
    for (const int i : {2, 3, 4}) EXPECT_EQ(Rows(ids[static_cast<size_t>(i)]), before[static_cast<size_t>(i)]) << i;
    for (const int id : ids) {
        EXPECT_EQ(StoredDistTotal(id), StoredBankTotal(id));
        EXPECT_EQ("", BankLinkFaults(id)) << id;
    }
}

TEST_F(CrRefreshReceipts, ImportedReceiptsOfEveryDepartmentAndPaymentTypeAreRefreshed)
{
    // Payment type 7 is added before the receipts below refer to it.
    Exec(
        "insert into CR_PAYMENT_TYPES (CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE, "
        "PAYMENT_TYPE_DESCR, ACTIVE_YN, "
        "PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_CODE_ID) values (7, 'Check', "
        "'Check', 'y', 'CHECK', 1)");
    const int imported[] = {Stored(TCrReceiptStatusEnum::esImported),
                            Stored(TCrReceiptStatusEnum::esImported, false, true, 5, 7),
                            Stored(TCrReceiptStatusEnum::esImported, false, true, 5, 7)};
    const int open = Stored();
    const std::string openBefore = Rows(open);
    MoveNoneToSewer();
    // The descriptions an import read stay.
    Exec("update CR_RECEIPT_DETAILS set DESCRIPTION = 'Trash bill'");
    TCrRefreshCashReceipts refresh;
    // With AskFirst off the refresh shows neither the question nor the dialog, so nothing is
    // queued on the presenter.
    refresh.AskFirst = false;
    refresh.RefreshImportedReceipts();
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_TRUE(presenter.Dialogs.empty());
    for (const int id : imported) EXPECT_NE(Rows(id).find("NONE:2="), std::string::npos) << id;
    EXPECT_EQ(Rows(open), openBefore);
    // The update above gave every line in the table the same text, so one count over the whole
    // table finds a description that the refresh replaced.
    EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS where DESCRIPTION <> 'Trash bill'"), "0");
}

TEST_F(CrRefreshReceipts, TheListedVariantTouchesExactlyTheListedReceipts)
{
    const int listedOpen = Stored();
    const int listedDeposited = Stored(TCrReceiptStatusEnum::esDeposited);
    const int notListed = Stored();
    const std::string notListedBefore = Rows(notListed);
    MoveNoneToSewer();
    TCrRefreshCashReceipts refresh;
    refresh.AskFirst = false;
    // The list alone decides here: the deposited receipt is refreshed as well, although the
    // open-receipts pass leaves that status out.
    refresh.RefreshListedReceipts({listedOpen, listedDeposited});
    EXPECT_NE(Rows(listedOpen).find("NONE:2="), std::string::npos);
    EXPECT_NE(Rows(listedDeposited).find("NONE:2="), std::string::npos);
    EXPECT_EQ(Rows(notListed), notListedBefore);

    // More keys than one IN list takes: chunks of 1,500.
    TCrRefreshSelection selection;
    selection.Listed = true;
    for (int key = 1; key <= 3001; ++key) selection.Keys.push_back(key);
    // 3,001 keys split into 1,500 + 1,500 + 1, which makes three conditions; the last one holds a
    // single key.
    EXPECT_EQ(selection.Conditions().size(), 3u);
    // Count() gives the receipts found and not the keys listed. Only the three stored above exist,
    // and their ids must lie within 1 to 3001 for this to hold.
    EXPECT_EQ(selection.Count(), 3);
    selection.Keys.clear();
    // An empty list selects no receipt; it must not be taken as no restriction at all.
    EXPECT_EQ(selection.Count(), 0);
}

// A returned receipt holds its lines negated; rebuilt from its codes, a
// flat line's rows and the bank row keep the line's sign.
TEST_F(CrRefreshReceipts, AReturnedReceiptsFlatLineIsRebuiltWithTheLinesSign)
{
    TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esReturned);
    receipt.EnteredAsReturnedItem = true;
    // The amount is entered as 2.50 and stored as -2.50, because the receipt was marked as a
    // returned item beforehand.
    TCrReceiptDetailEntry& line = AddLine(receipt, "FLAT", CrMoney("2.50"));
    line.SetQuantity(CrMoney("1"));
    const int id = receipt.CrReceiptId();
    TCrReceiptDetailWriterFactory::CreateWriter(&receipt)->Execute(receipt, receipt.CRReceiptDetails());
    storage.ApplyUpdates();
    EXPECT_EQ(Rows(id), "FLAT:1=-2.5000 | GEN=-2.5000");
    // FLAT books to SEWER from now on.
    Exec("update CR_TRANSACTION_CODE_DETAILS set CR_SUMMARY_ID = 2 where CR_TRANSACTION_CODE_DETAIL_ID = 101");
    TCrRefreshCashReceipts refresh;
    refresh.AskFirst = false;
    refresh.RefreshListedReceipts({id});
    // Summary and bank account both follow the code, from 1 to 2 and from GEN to SEW, while the
    // amount stays at -2.50 on both sides.
    EXPECT_EQ(Rows(id), "FLAT:2=-2.5000 | SEW=-2.5000");
}

TEST_F(CrRefreshReceipts, TheToolRefreshesEveryOpenReceiptAndIsOfferedByRight)
{
    const int open = Stored();
    const int pending = Stored(TCrReceiptStatusEnum::esPending);
    const int deposited = Stored(TCrReceiptStatusEnum::esDeposited);
    const std::string depositedBefore = Rows(deposited);
    MoveNoneToSewer();
    {
        TCRRefreshGLPreviewToolForm tool;
        EXPECT_EQ(tool.lblInstr()->text(), kCrRefreshToolInstruction);
        EXPECT_TRUE(tool.ckbUpdateTranCode()->isChecked());
        EXPECT_FALSE(tool.Label1()->isVisible());
        tool.btnOKClick();
        EXPECT_TRUE(tool.Refreshed());
        // Pending counts as open, so the pass covers two receipts and leaves the deposited one
        // out; the progress label ends on the same figures.
        EXPECT_EQ(tool.RefreshedCount(), 2);
        EXPECT_EQ(tool.Label1()->text(), "2 of 2");
    }
    EXPECT_NE(Rows(open).find("NONE:2="), std::string::npos);
    EXPECT_NE(Rows(pending).find("NONE:2="), std::string::npos);
    EXPECT_EQ(Rows(deposited), depositedBefore);

    RegisterCrRefreshToolForms();
    // Registering the form does not by itself allow it: this test grants no right, so the class is
    // refused.
    EXPECT_FALSE(IsFormClassAllowed("TCRRefreshGLPreviewToolForm"));
    UnregisterCrRefreshToolForms();
    RegisterCrRefreshOpenReceipts();
    EXPECT_TRUE(static_cast<bool>(CrRefreshOpenReceiptsHook()));
    // The hook outlives the test, so it is emptied again to keep later tests from reaching the
    // refresh through it.
    CrRefreshOpenReceiptsHook() = nullptr;
}

}  // namespace
