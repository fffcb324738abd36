// The ledger preview of a receipt: a line's distributions from its code
// (percent and flat shares, the cents remainder), the debit and credit
// entries per posting option with the diversion to the clearing account,
// the balance tests, fund balancing, and the rewrite of stored
// distributions after code changes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsIO.h"
#include "CRReceiptLoadGLPreview.h"
#include "CrBalanceFunds.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"

namespace {

using crtest::CrMoney;
using crtest::CrReceiptsDbTest;

// Balances each fund with one due-to/due-from entry on account 20100.
class GlPreviewTestBalancing : public TCrBalanceFunds {
public:
    using TCrBalanceFunds::TCrBalanceFunds;
    // The sums are finished before the first entry is added, so the new rows cannot feed back into
    // the totals they are made from. The map keeps the funds sorted, which fixes the order of the
    // added rows: fund 100 comes before fund 200.
    void AddBalancingRows() override
    {
        std::map<std::string, qor::Money> funds;
        // Debits are positive and credits negative, so a fund's sum is what it lacks to balance.
        // For the XFER line of 10 this gives +10 for fund 100 and -10 for fund 200.
        for (int i = 0; i < Lines.Count(); ++i) funds[Lines.ItemAt(i)->DebitFund] += Lines.ItemAt(i)->Amount;
        for (const auto& [fund, total] : funds) {
            // A fund that already balances gets no row; otherwise a receipt within one fund would
            // gain zero entries.
            if (total.isZero()) continue;
            TCrReceiptDetailDistEntry& entry = *Lines.AddEntry();
            entry.SetDebitAccntNbr(fund + "-000-20100.000");
            // The opposite sign brings the fund to zero: -10 for fund 100, +10 for fund 200. These
            // rows cancel each other as long as the receipt as a whole was balanced before.
            entry.Amount = -total;
        }
    }
};

class CrGlPreview : public CrReceiptsDbTest {
protected:
    // Builds the preview through the receipt. The tests read the flags of PreviewBuilder() after
    // this call, because the flags describe the preview it made.
    TCrReceiptDetailDistEntries& Preview(TCRReceipt& receipt) { return receipt.GLPreview(); }
    // Turns each entry into "account amount" with four decimals, in list order, so comparing two
    // lists checks the order of the entries as well as their content.
    static std::vector<std::string> Entries(const TCrReceiptDetailDistEntries& preview)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < preview.Count(); ++i)
            texts.push_back(preview.ItemAt(i)->DebitAccntNbr() + " " + preview.ItemAt(i)->Amount.toString());
        return texts;
    }
};

TEST_F(CrGlPreview, PercentAndFlatSharesCarryTheRemainderToTheLastRow)
{
    TCRReceipt& receipt = NewReceipt();
    // Half of 10.01 is 5.005. The first row is rounded to 5.01 and the last takes what is left,
    // 10.01 - 5.01 = 5.00, so the rows still add up to the line.
    TCrReceiptDetailEntry& percent = AddLine(receipt, "PCT", CrMoney("10.01"));
    ASSERT_EQ(2, percent.CrReceiptDetailDistEntries().Count());
    EXPECT_EQ(CrMoney("5.01"), percent.CrReceiptDetailDistEntries().ItemAt(0)->Amount);
    EXPECT_EQ(CrMoney("5.00"), percent.CrReceiptDetailDistEntries().ItemAt(1)->Amount);
    EXPECT_EQ(CrMoney("50"), percent.CrReceiptDetailDistEntries().ItemAt(0)->AmtPct);

    TCrReceiptDetailEntry& flat = AddLine(receipt, "FLAT", CrMoney("1"));
    // The flat row follows the quantity and not the amount of 1 given above: 7.50 for 3 units is
    // 2.50 a unit. No recalculation is called in between, so the new quantity alone must show in
    // the distribution.
    flat.SetQuantity(qor::Money::fromUnits(3));
    ASSERT_EQ(1, flat.CrReceiptDetailDistEntries().Count());
    EXPECT_EQ(CrMoney("7.50"), flat.CrReceiptDetailDistEntries().ItemAt(0)->Amount);
    EXPECT_TRUE(flat.CrReceiptDetailDistEntries().ItemAt(0)->AmtPct.isZero());
    // Rows that are not yet stored carry a negative id, which keeps them apart from rows with a
    // database key.
    EXPECT_LT(flat.CrReceiptDetailDistEntries().ItemAt(0)->CrreceiptdetailDistid, 0);

    // Percents short of 100: each row takes its own; the missing 20 % is no money.
    AddCode(17, "PCT80", 2);
    AddCodeRow(171, 17, 1, "50");
    AddCodeRow(172, 17, 1, "30");
    TCrReceiptDetailEntry& short80 = AddLine(NewReceipt(), "PCT80", CrMoney("10"));
    ASSERT_EQ(2, short80.CrReceiptDetailDistEntries().Count());
    // The rows add up to 8 of 10. The missing 2 must not be pushed onto the last row as if it were
    // a cents remainder.
    EXPECT_EQ(CrMoney("5"), short80.CrReceiptDetailDistEntries().ItemAt(0)->Amount);
    EXPECT_EQ(CrMoney("3"), short80.CrReceiptDetailDistEntries().ItemAt(1)->Amount);

    // A receipt of three window rows of 33.3333 shows the split in cents, as it is stored.
    Exec("update CR_TRANSACTION_CODE_DETAILS set AMT_PCT = 33.3333 where CR_TRANSACTION_CODE_DETAIL_ID = 121");
    // With the changed row 121 the code now has three amounts that add up to 99.9999, or 100.00 in
    // cents. Two rows of 33.33 leave 33.34 for the last.
    AddCodeRow(122, 12, 1, "33.3333");
    AddCodeRow(123, 12, 1, "33.3333");
    TCrReceiptDetailEntry& window = AddLine(NewReceipt(), "WIN", CrMoney("100"));
    ASSERT_EQ(3, window.CrReceiptDetailDistEntries().Count());
    EXPECT_EQ(CrMoney("33.34"), window.CrReceiptDetailDistEntries().ItemAt(2)->Amount);
}

TEST_F(CrGlPreview, EachDistributionGivesADebitAndACreditEntry)
{
    // Both options must give the same entries, since neither diverts to the clearing account. Each
    // pass uses a new receipt, so lines do not pile up from one option to the next.
    for (const char* option : {"d", "n"}) {
        SetOptions(option, false);
        TCRReceipt& receipt = NewReceipt();
        AddLine(receipt, "NONE", CrMoney("10"));
        AddLine(receipt, "PCT", CrMoney("10.01"));
        TCrReceiptDetailDistEntries& preview = Preview(receipt);
        // Entries follow the lines and, within a line, its distributions. One row for NONE and two
        // for PCT make three pairs, each a debit followed by a credit of the same size with the
        // opposite sign.
        EXPECT_EQ((std::vector<std::string>{"100-000-10100.000 10.0000", "100-000-40000.000 -10.0000",
                                            "100-000-10100.000 5.0100", "100-000-40000.000 -5.0100",
                                            "100-000-10100.000 5.0000", "100-000-40000.000 -5.0000"}),
                  Entries(preview))
            << option;
        EXPECT_EQ("NONE fees", preview.ItemAt(0)->Memo);
        EXPECT_FALSE(receipt.PreviewBuilder().IsOutOfBalance());
        EXPECT_TRUE(receipt.PreviewBuilder().HasDebitAmount());
        EXPECT_FALSE(receipt.PreviewBuilder().HasFundOutOfBalance());
    }
}

TEST_F(CrGlPreview, PostingPerReceiptDivertsToTheClearingAccountUntilDeposited)
{
    SetOptions("r", false);
    // Between the two states of a code the entries are the same, and the remembered account is
    // what differs. It is the clearing account 10300 before the deposit and the account the code
    // itself names afterwards, 10100 for NONE and 40100 for CRED.
    struct Case {
        TCrReceiptStatusEnum status;
        const char* code;
        std::vector<std::string> entries;
        const char* remembered;  // the per-receipt deposit account of the diverted entry
    } cases[] = {
        // The line's own distribution already goes to the clearing account.
        {TCrReceiptStatusEnum::esNotDeposited,
         "NONE",
         {"100-000-10300.000 10.0000", "100-000-40000.000 -10.0000"},
         "100-000-10300.000"},
        {TCrReceiptStatusEnum::esDeposited,
         "NONE",
         {"100-000-10300.000 10.0000", "100-000-40000.000 -10.0000"},
         "100-000-10100.000"},
        {TCrReceiptStatusEnum::esNotDeposited,
         "CRED",
         {"100-000-10100.000 10.0000", "100-000-10300.000 -10.0000"},
         "100-000-10300.000"},
        {TCrReceiptStatusEnum::esDeposited,
         "CRED",
         {"100-000-10100.000 10.0000", "100-000-10300.000 -10.0000"},
         "100-000-40100.000"},
    };
    for (const Case& c : cases) {
        TCRReceipt& receipt = NewReceipt(c.status);
        TCrReceiptDetailEntry& line = AddLine(receipt, c.code, CrMoney("10"));
        // The line is not stored, so it gets a negative id by hand, derived from the receipt id so
        // that receipts with different ids do not share one.
        line.Crreceiptdetailid = -100 - receipt.CrReceiptId();
        // Each distribution holds its own copy of the line's id. It has to be changed along with
        // the line, before the preview is built, or the rows would point to a different line.
        for (int i = 0; i < line.CrReceiptDetailDistEntries().Count(); ++i)
            line.CrReceiptDetailDistEntries().ItemAt(i)->Crreceiptdetailid = line.Crreceiptdetailid;
        TCrReceiptDetailDistEntries& preview = Preview(receipt);
        EXPECT_EQ(c.entries, Entries(preview)) << c.code << static_cast<int>(c.status);
        // NONE has its debit replaced by the clearing account, the first entry of the pair; CRED
        // has its credit replaced, the second.
        const bool debitSide = std::string(c.code) == "NONE";
        const TCrReceiptDetailDistEntry& diverted = *preview.ItemAt(debitSide ? 0 : 1);
        // The fields are crossed: a diverted debit entry keeps its account in the credit field,
        // and a diverted credit entry in the debit field.
        EXPECT_EQ(c.remembered,
                  debitSide ? diverted.PerReceiptDepositCreditAccntNbr() : diverted.PerReceiptDepositDebitAccntNbr())
            << c.code << static_cast<int>(c.status);
        EXPECT_FALSE(receipt.PreviewBuilder().IsOutOfBalance());
    }
    // Without posting nothing is diverted.
    SetOptions("n", false);
    // The CRED line now credits its own account 40100, where the per-receipt option above gave
    // 10300.
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "CRED", CrMoney("10"));
    EXPECT_EQ((std::vector<std::string>{"100-000-10100.000 10.0000", "100-000-40100.000 -10.0000"}),
              Entries(Preview(receipt)));
}

TEST_F(CrGlPreview, AnEmptyReceiptIsBalancedWithoutDebits)
{
    TCRReceipt& receipt = NewReceipt();
    // With no lines there are no entries, and the flags must still be readable: nothing is out of
    // balance, and no debit is reported.
    EXPECT_EQ(0, Preview(receipt).Count());
    EXPECT_FALSE(receipt.PreviewBuilder().IsOutOfBalance());
    EXPECT_FALSE(receipt.PreviewBuilder().HasDebitAmount());
    EXPECT_FALSE(receipt.PreviewBuilder().HasFundOutOfBalance());
}

TEST_F(CrGlPreview, TwoFundsBalanceThroughTheRegisteredBalancing)
{
    SetOptions("d", false);
    TCRReceipt& receipt = NewReceipt();
    // This one line debits fund 100 and credits fund 200, so the receipt sums to zero while
    // neither fund does.
    AddLine(receipt, "XFER", CrMoney("10"));
    // The balancing that adds nothing leaves each fund out of balance.
    TCrBalanceFundsFactory::Register([](TCrReceiptDetailDistEntries& lines, const TBBBankAccount* account) {
        return std::make_unique<TCrBalanceAgencyFundsNone>(lines, account);
    });
    Preview(receipt);
    // The two checks are independent: +10 and -10 cancel over the receipt, yet fund 100 stands at
    // +10 and fund 200 at -10.
    EXPECT_FALSE(receipt.PreviewBuilder().IsOutOfBalance());
    EXPECT_TRUE(receipt.PreviewBuilder().HasFundOutOfBalance());

    // The later registration takes the place of the first and works from the next preview on,
    // which is why Preview is called again below.
    TCrBalanceFundsFactory::Register([](TCrReceiptDetailDistEntries& lines, const TBBBankAccount* account) {
        return std::make_unique<GlPreviewTestBalancing>(lines, account);
    });
    // Exactly four entries are expected although this receipt was previewed before, so a rebuild
    // must replace the earlier entries and not add to them. The balancing rows follow the line's
    // own pair.
    EXPECT_EQ((std::vector<std::string>{"100-000-10100.000 10.0000", "200-000-40000.000 -10.0000",
                                        "100-000-20100.000 -10.0000", "200-000-20100.000 10.0000"}),
              Entries(Preview(receipt)));
    EXPECT_FALSE(receipt.PreviewBuilder().IsOutOfBalance());
    EXPECT_FALSE(receipt.PreviewBuilder().HasFundOutOfBalance());
}

// A split as the writer stores it is the split the ledger preview shows: the
// cents remainder on the last row that has a share, never on a row without
// one (a fund with no share is posted nothing), and spread back a cent at a
// time where that row would change sign.
TEST_F(CrGlPreview, TheWriterStoresTheRowsThePreviewShows)
{
    // The shares and summaries run in parallel, one element per code row. The rows are the
    // expected amounts in cents, and banks is the expected text of the stored bank rows, sorted by
    // bank code.
    struct Case {
        const char* what;
        std::vector<const char*> shares;
        std::vector<int> summaries;
        std::vector<std::string> rows;
        const char* banks;
    };
    // In the second case each 0.006 rounds to 0.01, which makes 0.05 against a line of 0.03.
    // Taking the whole 0.02 from the last row would leave -0.01, so the last two rows give up one
    // cent each. In the first case the remainder goes to the second row, 2.01 - 1.01 = 1.00,
    // because the third has no share.
    const std::vector<Case> cases = {
        {"a fund without a share", {"1.005", "1.005", "0"}, {1, 1, 2}, {"1.0100", "1.0000", "0.0000"},
         "GEN=2.0100 SEW=0.0000"},
        {"five shares of 0.006",
         {"0.006", "0.006", "0.006", "0.006", "0.006"},
         {1, 1, 1, 1, 1},
         {"0.0100", "0.0100", "0.0100", "0.0000", "0.0000"},
         "GEN=0.0300"},
        {"thirds of 100.00", {"33.3333", "33.3333", "33.3334"}, {1, 1, 1}, {"33.3300", "33.3300", "33.3400"},
         "GEN=100.0000"},
    };
    SetOptions("n", false);
    int codeId = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A code whose distribution is typed in the window, one row a share.
        const std::string code = "SHR" + std::to_string(codeId);
        AddCode(codeId, code, 4);
        qor::Money total;
        for (size_t i = 0; i < c.shares.size(); ++i) {
            // Row ids are built from the code id: code 30 has rows 300 to 302, code 31 has rows
            // 310 to 314. They stay unique while a code has at most ten shares.
            AddCodeRow(codeId * 10 + static_cast<int>(i), codeId, c.summaries[i], c.shares[i]);
            total += CrMoney(c.shares[i]);
        }
        ++codeId;
        TCRReceipt& receipt = NewReceipt();
        // The exact shares are summed first and rounded once. Five times 0.006 is 0.030 and gives
        // a line of 0.03; rounding each share beforehand would give 0.05.
        TCrReceiptDetailEntry& line = AddLine(receipt, code, total.roundedToCents());
        ASSERT_EQ(static_cast<int>(c.rows.size()), line.CrReceiptDetailDistEntries().Count());

        // The preview: a debit and a credit entry per row.
        TCrReceiptDetailDistEntries& preview = Preview(receipt);
        // This must stop the test on a mismatch, because the loop below reads entries by index up
        // to twice the number of rows.
        ASSERT_EQ(static_cast<int>(2 * c.rows.size()), preview.Count());
        std::vector<std::string> shown;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // Even positions hold the debits and odd ones the credits, so row i is found at 2 * i
            // and its counterpart directly after it.
            shown.push_back(preview.ItemAt(static_cast<int>(2 * i))->Amount.toString());
            EXPECT_EQ(-preview.ItemAt(static_cast<int>(2 * i))->Amount,
                      preview.ItemAt(static_cast<int>(2 * i + 1))->Amount);
        }
        EXPECT_EQ(c.rows, shown);

        // The writer: the same rows stored, and bank rows that hold them.
        const int id = receipt.CrReceiptId();
        // The writer leaves its rows pending in the storage; the SQL queries below depend on
        // ApplyUpdates having sent them to the database.
        TCrReceiptDetailWriterFactory::CreateWriter(&receipt)->Execute(receipt, receipt.CRReceiptDetails());
        storage.ApplyUpdates();
        // Sorting by the distribution key makes the stored order comparable with the preview, so
        // the keys must rise in the order of the rows.
        const std::string stored = Value(
            "select list(AMOUNT, ' ') from (select x.AMOUNT from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d "
            "on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID where d.CR_RECEIPT_ID = " +
            std::to_string(id) + " order by x.CR_RECEIPT_DETAIL_DIST_ID)");
        std::string expected;
        for (const std::string& row : c.rows) expected += (expected.empty() ? "" : " ") + row;
        EXPECT_EQ(expected, stored);
        // The amounts are summed per bank, 1.01 + 1.00 = 2.01 for GEN. A distribution of zero
        // still has its bank row, hence SEW=0.0000.
        EXPECT_EQ(c.banks, Value("select list(BANK_ACCOUNT_CODE || '=' || DEPOSIT_AMT, ' ') from (select "
                                 "BANK_ACCOUNT_CODE, DEPOSIT_AMT from CR_RECEIPT_BANKS where CR_RECEIPT_ID = " +
                                 std::to_string(id) + " order by BANK_ACCOUNT_CODE)"));
    }
}

// --- Rewriting stored distributions ---------------------------------------------------------

class CrGlRefresh : public CrReceiptsDbTest {
protected:
    // A stored receipt with a window line of 6.00 on WATER and a NONE line
    // of 4.00 on WATER, the window line first or last.
    int StoredReceipt(bool windowFirst)
    {
        TCRReceipt& receipt = NewReceipt();
        // The window line is put together by hand so that its single row is entered here and not
        // taken from the code. Row and line are both 6, which leaves no remainder to place.
        auto addWindow = [&] {
            TCrReceiptDetailEntry& line = *receipt.CRReceiptDetails().AddLine();
            line.WindowWasUsed = true;
            line.SetTransactionCode("WIN");
            TCrReceiptDetailDistEntry& entry = *line.CrReceiptDetailDistEntries().AddEntry();
            entry.CrSummaryID = 1;
            entry.CrReportingCatid = 1;
            entry.Amount = CrMoney("6");
            line.SetAmount(CrMoney("6"));
        };
        if (windowFirst) addWindow();
        AddLine(receipt, "NONE", CrMoney("4"));
        if (!windowFirst) addWindow();
        const int id = receipt.CrReceiptId();
        TCrReceiptDetailWriterFactory::CreateWriter(&receipt)->Execute(receipt, receipt.CRReceiptDetails());
        storage.ApplyUpdates();
        return id;
    }
    // The changes stay pending until the caller applies or cancels them. The function returns void
    // because ASSERT_NE needs that, and a failed assertion leaves just this function, not the
    // calling test.
    void RefreshReceipt(int id, bool descriptions)
    {
        TCRReceipt* receipt = TCRReceipt::FindCrReceipt(id);
        ASSERT_NE(nullptr, receipt);
        TCrReceiptLoadGLPreview builder;
        // Refresh works on the receipt's own detail lines through this pointer, so no preview has
        // to be built first.
        builder.Source = &receipt->CRReceiptDetails();
        builder.Refresh(descriptions);
    }
    std::string Banks(int id)
    {
        return Value(
            "select list(BANK_ACCOUNT_CODE || '=' || DEPOSIT_AMT, ' ') from (select BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT from CR_RECEIPT_BANKS where CR_RECEIPT_ID = " +
            std::to_string(id) + " order by BANK_ACCOUNT_CODE)");
    }
    // Gives one "code:summary=amount" text per row, such as NONE:2=4.0000. Sorting by code makes
    // the text the same whether the window line was stored first or last.
    std::string Dists(int id)
    {
        return Value(
            "select list(s, ' ') from (select t.TRANS_CODE || ':' || x.CR_SUMMARY_ID || '=' || x.AMOUNT as s from "
            "CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID "
            "join CR_TRANSACTION_CODES t on t.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID where "
            "d.CR_RECEIPT_ID = " +
            std::to_string(id) + " order by t.TRANS_CODE, x.CR_RECEIPT_DETAIL_DIST_ID)");
    }
};

TEST_F(CrGlRefresh, RefreshedLinesTakeTheirCodesRowsAndWindowLinesKeepTheirs)
{
    // The result must not depend on whether the refreshed line comes before or after the line that
    // keeps its rows.
    for (const bool windowFirst : {true, false}) {
        const int id = StoredReceipt(windowFirst);
        ASSERT_EQ("GEN=10.0000", Banks(id));
        // The key is noted before the refresh so that the last comparison can tell a row left in
        // place from one deleted and written again with the same amount.
        const std::string windowRowKey = Value(
            "select x.CR_RECEIPT_DETAIL_DIST_ID from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d on "
            "d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID where d.CR_TRANSACTION_CODE_ID = 12 and d.CR_RECEIPT_ID "
            "= " +
            std::to_string(id));
        // The NONE code now books to SEWER.
        Exec("update CR_TRANSACTION_CODE_DETAILS set CR_SUMMARY_ID = 2 where CR_TRANSACTION_CODE_DETAIL_ID = 131");
        RefreshReceipt(id, false);
        storage.ApplyUpdates();
        EXPECT_EQ("NONE:2=4.0000 WIN:1=6.0000", Dists(id)) << windowFirst;
        // The 4.00 of the NONE line moves from GEN to SEW, so GEN falls from 10 to 6 and the total
        // stays at 10.
        EXPECT_EQ("GEN=6.0000 SEW=4.0000", Banks(id)) << windowFirst;
        EXPECT_EQ(StoredDistTotal(id), StoredBankTotal(id));
        // The window line's row stands, and names the GEN row made anew.
        EXPECT_EQ("", BankLinkFaults(id)) << windowFirst;
        EXPECT_EQ(windowRowKey,
                  Value("select x.CR_RECEIPT_DETAIL_DIST_ID from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d "
                        "on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID where d.CR_TRANSACTION_CODE_ID = 12 and "
                        "d.CR_RECEIPT_ID = " +
                        std::to_string(id)));
        // Puts the code back, since the second pass expects its new receipt to start with all
        // 10.00 on GEN.
        Exec("update CR_TRANSACTION_CODE_DETAILS set CR_SUMMARY_ID = 1 where CR_TRANSACTION_CODE_DETAIL_ID = 131");
    }
}

TEST_F(CrGlRefresh, DescriptionsAreRefreshedOnlyWhenAsked)
{
    // The receipt is stored before the code is renamed, so its line holds a copy of the old
    // description.
    const int id = StoredReceipt(false);
    Exec("update CR_TRANSACTION_CODES set TRANS_DESCR = 'Renamed' where CR_TRANSACTION_CODE_ID = 13");
    const std::string description =
        "select DESCRIPTION from CR_RECEIPT_DETAILS where CR_TRANSACTION_CODE_ID = 13 and CR_RECEIPT_ID = " +
        std::to_string(id);
    RefreshReceipt(id, false);
    storage.ApplyUpdates();
    EXPECT_EQ("NONE fees", Value(description));
    // The same receipt is refreshed a second time, now with descriptions, so the flag is the one
    // difference between the two results.
    RefreshReceipt(id, true);
    storage.ApplyUpdates();
    EXPECT_EQ("Renamed", Value(description));
    // Two refreshes with unchanged code rows must not move or double any money.
    EXPECT_EQ("GEN=10.0000", Banks(id));
}

TEST_F(CrGlRefresh, AFailingApplyLeavesTheStoredRowsAsTheyWere)
{
    const int id = StoredReceipt(true);
    const std::string dists = Dists(id);
    // Both the booking and the description are changed, so the refresh has something pending for
    // the distributions, the banks and the line itself when the apply fails.
    Exec("update CR_TRANSACTION_CODE_DETAILS set CR_SUMMARY_ID = 2 where CR_TRANSACTION_CODE_DETAIL_ID = 131");
    Exec("update CR_TRANSACTION_CODES set TRANS_DESCR = 'Renamed' where CR_TRANSACTION_CODE_ID = 13");
    RefreshReceipt(id, true);
    // A pending row the database refuses (no such detail line), written last.
    TCustomCrReceiptDetailDist* bad = storage.CrReceiptDetailDistsWorking().AddModel();
    bad->SetCrReceiptDetailDistId(storage.NextProvisionalCrReceiptDetailDistsKey());
    // This is the one reference without a target; the summary and category ids are the ones the
    // window line was stored with, so the missing line is what makes the database refuse the row.
    bad->SetCrReceiptDetailId(999999);
    bad->SetCrSummaryId(1);
    bad->SetCrReportingCatId(1);
    EXPECT_ANY_THROW(storage.ApplyUpdates());
    // Drops the pending changes after the failure, so the checks below look at the database and
    // not at leftovers of the refresh.
    storage.CancelUpdates();
    EXPECT_EQ(dists, Dists(id));
    EXPECT_EQ("GEN=10.0000", Banks(id));
    // No receipt id is needed in the condition, because this test stores a single line with code
    // 13.
    EXPECT_EQ("NONE fees", Value("select DESCRIPTION from CR_RECEIPT_DETAILS where CR_TRANSACTION_CODE_ID = 13"));
}

}  // namespace
