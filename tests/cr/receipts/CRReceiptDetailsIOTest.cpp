// The receipt's detail writer and reader on a real database: the cents
// remainder per line, bank rows that total what the distribution rows hold,
// returned items, when the writer writes at all, and reading a written
// receipt back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsIO.h"
#include "CrReceiptsTestDb.h"
#include "KYDao.h"
#include "KysRounding.h"
#include "MoneyProduct.h"

namespace {

using crtest::CrMoney;
using crtest::CrReceiptsDbTest;

// Fills receipts in memory, runs the writer the factory picks, applies the staged rows to the
// database and compares what SQL finds with expected text; the reader tests then fetch the same
// receipt by key and compare its lines with those written. Execute stages rows in the storage's
// working tables, so a query sees them after ApplyUpdates, while staged rows have to be counted
// before it. The typed lines made here carry their own distributions, which lets a test choose
// amounts finer than a cent.
class CrReceiptWriter : public CrReceiptsDbTest {
protected:
    // A line whose distributions were typed in the transaction window, one
    // per amount, on the given summary codes (WATER when none given).
    TCrReceiptDetailEntry& AddTypedLine(TCRReceipt& receipt, const std::vector<const char*>& amounts,
                                        const std::vector<int>& summaries = {})
    {
        TCrReceiptDetailEntry& line = *receipt.CRReceiptDetails().AddLine();
        // This has to be set before the amount: on a line without it, SetAmount rebuilds the
        // distributions from the transaction code and the typed rows would be lost.
        line.WindowWasUsed = true;
        line.SetTransactionCode("WIN");
        qor::Money total;
        for (size_t i = 0; i < amounts.size(); ++i) {
            TCrReceiptDetailDistEntry& entry = *line.CrReceiptDetailDistEntries().AddEntry();
            // One index runs over both lists, so summaries must be empty or at least as long as
            // amounts.
            entry.CrSummaryID = summaries.empty() ? 1 : summaries[i];
            entry.CrReportingCatid = 1;
            entry.Amount = CrMoney(amounts[i]);
            total += entry.Amount;
        }
        // The line amount is the unrounded sum: three shares of 33.3333 give 99.9999 here,
        // although the writer stores 100.00 for them.
        line.SetAmount(total);
        return line;
    }
    int Write(TCRReceipt& receipt, bool force = false)
    {
        const int id = receipt.CrReceiptId();
        auto writer = TCrReceiptDetailWriterFactory::CreateWriter(&receipt);
        writer->Force = force;
        writer->Execute(receipt, receipt.CRReceiptDetails());
        storage.ApplyUpdates();
        return id;
    }
    // Detail rows the writer added (provisional keys).
    int NewDetailRows()
    {
        // A row the writer has staged has a key below zero, which tells it from a row read back
        // from the database. Count after Execute and before ApplyUpdates or CancelUpdates.
        int count = 0;
        for (int i = 0; i < storage.CrReceiptDetailsWorking().Count(); ++i)
            if (storage.CrReceiptDetailsWorking().ModelAt(i)->CrReceiptDetailId() < 0) ++count;
        return count;
    }
    std::vector<std::string> StoredDists(int receiptId)
    {
        // The count comes first, then one query fetches each row. Ordering by the key gives the
        // rows fixed places, so pass i takes row i + 1 ("rows 1 to 1", then "rows 2 to 2") and the
        // list can be compared by position.
        std::vector<std::string> amounts;
        const std::string count = Value(
            "select count(*) from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d on d.CR_RECEIPT_DETAIL_ID = "
            "x.CR_RECEIPT_DETAIL_ID where d.CR_RECEIPT_ID = " +
            std::to_string(receiptId));
        for (int i = 0; i < std::stoi(count); ++i)
            amounts.push_back(AmountOf(
                "select x.AMOUNT from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d on d.CR_RECEIPT_DETAIL_ID "
                "= x.CR_RECEIPT_DETAIL_ID where d.CR_RECEIPT_ID = " +
                std::to_string(receiptId) + " order by x.CR_RECEIPT_DETAIL_DIST_ID rows " + std::to_string(i + 1) +
                " to " + std::to_string(i + 1)));
        return amounts;
    }
};

TEST(CrReceiptMoney, ProductsAreExactAndRoundedOnceHalvesAwayFromZero)
{
    // Expected is a times b over the divisor, rounded once to four decimals. 10.01 x 50 / 100 is
    // 5.005 exactly, and 1.2345 x 0.0001 = 0.00012345 drops to 0.0001. The half in 0.0001 x 0.5 =
    // 0.00005 goes up to 0.0001, where rounding halves to even would give 0.
    struct Case {
        const char* a;
        const char* b;
        int64_t divisor;
        const char* expected;
    } cases[] = {
        {"10.01", "50", 100, "5.005"},      {"2.5", "3", 1, "7.5"},           {"33.3333", "3", 1, "99.9999"},
        {"0.0001", "0.5", 1, "0.0001"},     {"-0.0001", "0.5", 1, "-0.0001"}, {"1.2345", "0.0001", 1, "0.0001"},
        {"100", "33.3333", 100, "33.3333"}, {"-10.01", "50", 100, "-5.005"},  {"0.0003", "0.5", 1, "0.0002"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrMoney(c.expected), qor::MoneyProduct(CrMoney(c.a), CrMoney(c.b), c.divisor))
            << c.a << " x " << c.b << " / " << c.divisor;
    // The result, 10^18, would need 10^22 ten-thousandths, which is beyond a 64-bit integer; the
    // product has to throw instead of wrapping round.
    EXPECT_THROW(qor::MoneyProduct(qor::Money::fromUnits(1000000000), qor::Money::fromUnits(1000000000)),
                 qor::EIntOverflow);
    // The preview and the writer split alike: the last row in cents.
    const qor::Money shares[] = {CrMoney("33.3333"), CrMoney("33.3333"), CrMoney("33.3333")};
    // The shares add to 99.9999, which is 100.00 in cents. The first two rows round to 33.33 and
    // take 66.66, so 33.34 is left for the last.
    EXPECT_EQ(CrMoney("33.34"), TKysRounding::RoundRowsCarryingRemainder(shares).back());
    // Negative amounts round away from zero.
    EXPECT_EQ(CrMoney("-0.01"), TKysRounding::RoundMoneyToCents(CrMoney("-0.005")));
}

TEST_F(CrReceiptWriter, RowsCarryTheCentsRemainderAndTheBankRowTakesWhatTheRowsHold)
{
    // The typed total is rounded to cents and the last row with a share takes what the rounded
    // rows before it leave. For 10.005 twice the total is 20.01, the first row rounds to 10.01 and
    // the second gets 10.00, not 10.01. Five times 0.006 make 0.03: three rows of 0.01 use it up
    // and the other two get nothing, where plain rounding would have stored 0.05.
    struct Case {
        std::vector<const char*> amounts;
        std::vector<std::string> rows;
        std::string bank;
    } cases[] = {
        {{"33.3333", "33.3333", "33.3333"}, {"33.3300", "33.3300", "33.3400"}, "100.0000"},
        {{"10.005", "10.005"}, {"10.0100", "10.0000"}, "20.0100"},
        {{"-0.005", "-0.005"}, {"-0.0100", "0.0000"}, "-0.0100"},
        {{"5", "-0.005", "0.005"}, {"5.0000", "-0.0100", "0.0100"}, "5.0000"},
        // Typed shares: no remainder on a row without a share, and none that
        // turns the last row negative.
        {{"1.005", "1.005", "0"}, {"1.0100", "1.0000", "0.0000"}, "2.0100"},
        {{"0.006", "0.006", "0.006", "0.006", "0.006"}, {"0.0100", "0.0100", "0.0100", "0.0000", "0.0000"}, "0.0300"},
    };
    for (const Case& c : cases) {
        TCRReceipt& receipt = NewReceipt();
        AddTypedLine(receipt, c.amounts);
        const int id = Write(receipt);
        EXPECT_EQ(c.rows, StoredDists(id)) << c.amounts.front();
        EXPECT_EQ(c.bank, StoredBankTotal(id)) << c.amounts.front();
        EXPECT_EQ(StoredDistTotal(id), StoredBankTotal(id));
        // The typed lines use one summary code here, so their distributions add into a single bank
        // row however many there are.
        EXPECT_EQ("1", Value("select count(*) from CR_RECEIPT_BANKS where CR_RECEIPT_ID = " + std::to_string(id)));
    }
}

TEST_F(CrReceiptWriter, ZeroLinesAreDroppedAndBankRowsArePerBankAccount)
{
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "FLAT", qor::Money());
    AddLine(receipt, "NONE", CrMoney("12.34"));
    AddLine(receipt, "NONE", CrMoney("0.66"));
    AddLine(receipt, "SPLIT", CrMoney("4"));
    // The zero line is still in memory at this point; it is the write that leaves it out.
    EXPECT_EQ(4, receipt.CRReceiptDetails().Count());
    const int id = Write(receipt);
    EXPECT_EQ("3", Value("select count(*) from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)));
    // NONE on WATER twice and SPLIT's WATER row add into one row of GEN; SPLIT's SEWER row is SEW's.
    EXPECT_EQ("2", Value("select count(*) from CR_RECEIPT_BANKS where CR_RECEIPT_ID = " + std::to_string(id)));
    // 12.34 + 0.66 from the NONE lines and 4.00 from SPLIT. SPLIT puts its full amount on both of
    // its rows, so SEW gets 4.00 as well and not a half.
    EXPECT_EQ("17.0000", AmountOf("select DEPOSIT_AMT from CR_RECEIPT_BANKS where BANK_ACCOUNT_CODE = 'GEN' and "
                                  "CR_RECEIPT_ID = " +
                                  std::to_string(id)));
    EXPECT_EQ("4.0000", AmountOf("select DEPOSIT_AMT from CR_RECEIPT_BANKS where BANK_ACCOUNT_CODE = 'SEW' and "
                                 "CR_RECEIPT_ID = " +
                                 std::to_string(id)));
    EXPECT_EQ(StoredDistTotal(id), StoredBankTotal(id));
    // Each distribution names the row it added to.
    EXPECT_EQ("", BankLinkFaults(id));
    // Summing through the link instead of the bank row's own total shows that the distributions
    // point at the row that holds their money.
    EXPECT_EQ("17.0000", AmountOf("select sum(x.AMOUNT) from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_BANKS rb on "
                                  "rb.CR_RECEIPTS_BANKS_ID = x.CR_RECEIPTS_BANKS_ID where rb.BANK_ACCOUNT_CODE = 'GEN' "
                                  "and rb.CR_RECEIPT_ID = " +
                                  std::to_string(id)));
    EXPECT_EQ("NONE fees",
              Value("select first 1 DESCRIPTION from CR_RECEIPT_DETAILS where CR_RECEIPT_ID = " + std::to_string(id)));
}

TEST_F(CrReceiptWriter, AReturnedItemTakesMoneyOutAndUsesTheReturnAccounts)
{
    TCRReceipt& receipt = NewReceipt();
    // The factory chooses the writer by this flag, so it must be set before CreateWriter is
    // called.
    receipt.EnteredAsReturnedItem = true;
    TCrReceiptDetailEntry& line = AddTypedLine(receipt, {"-30", "10"});
    // Only the first distribution gets return parts, and of those only fund and account. That
    // leaves the activity of the first row and the whole second row to show what happens when a
    // part is empty.
    line.CrReceiptDetailDistEntries().ItemAt(0)->ReturnReceiptDebitFund = "200";
    line.CrReceiptDetailDistEntries().ItemAt(0)->ReturnReceiptDebitAccount = "10200";
    auto writer = TCrReceiptDetailWriterFactory::CreateWriter(&receipt);
    EXPECT_NE(nullptr, dynamic_cast<TCrReceiptDetailWriterReturnedItem*>(writer.get()));
    EXPECT_NE(nullptr,
              dynamic_cast<TCrReceiptDetailWriterCash*>(TCrReceiptDetailWriterFactory::CreateWriter(nullptr).get()));
    const int id = Write(receipt);
    // The sign is forced per distribution, not flipped: -30 stays, 10 becomes -10, and together
    // they are -40. The typed sum would have been -20.
    EXPECT_EQ("-40.0000", StoredBankTotal(id));
    EXPECT_EQ("", BankLinkFaults(id));
    // Empty return parts leave the resolved ones.
    EXPECT_EQ("200",
              Value("select first 1 DEBIT_FUND from CR_RECEIPT_DETAIL_DISTS order by CR_RECEIPT_DETAIL_DIST_ID"));
    EXPECT_EQ("10200",
              Value("select first 1 DEBIT_ACCOUNT from CR_RECEIPT_DETAIL_DISTS order by CR_RECEIPT_DETAIL_DIST_ID"));
    EXPECT_EQ("000",
              Value("select first 1 DEBIT_ACTIVITY from CR_RECEIPT_DETAIL_DISTS order by CR_RECEIPT_DETAIL_DIST_ID"));
    EXPECT_EQ(
        "100",
        Value("select first 1 skip 1 DEBIT_FUND from CR_RECEIPT_DETAIL_DISTS order by CR_RECEIPT_DETAIL_DIST_ID"));
}

TEST_F(CrReceiptWriter, ExecuteWritesChangedLinesAndForceWritesAlways)
{
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "NONE", CrMoney("5"));
    const int id = Write(receipt);

    // Read back: nothing changed, nothing written unless forced.
    auto* stored = TCRReceipt::FindCrReceipt(id);
    ASSERT_NE(nullptr, stored);
    // The lines as read are what later changes are measured against, so a receipt just fetched
    // counts as unchanged.
    EXPECT_FALSE(stored->DetailsChanged());
    auto writer = TCrReceiptDetailWriterFactory::CreateWriter(stored);
    writer->Execute(*stored, stored->CRReceiptDetails());
    EXPECT_EQ(0, NewDetailRows());
    // Force overrides that comparison: the same writer on the same unchanged receipt now stages
    // its one line.
    writer->Force = true;
    writer->Execute(*stored, stored->CRReceiptDetails());
    EXPECT_EQ(1, NewDetailRows());
    // Discards the staged row, so that the count below starts from none again.
    storage.CancelUpdates();

    // A changed amount is a changed line, though the count stays.
    stored = TCRReceipt::FindCrReceipt(id);
    stored->CRReceiptDetails().ItemAt(0)->SetAmount(CrMoney("6"));
    EXPECT_TRUE(stored->DetailsChanged());
    TCrReceiptDetailWriterFactory::CreateWriter(stored)->Execute(*stored, stored->CRReceiptDetails());
    EXPECT_EQ(1, NewDetailRows());
    storage.CancelUpdates();
}

using CrReceiptReader = CrReceiptWriter;

TEST_F(CrReceiptReader, AWrittenReceiptReadsBackAsWritten)
{
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "SPLIT", CrMoney("4"));
    TCrReceiptDetailEntry& typed = AddTypedLine(receipt, {"1.25", "2.75"}, {1, 2});
    typed.Memo = "typed";
    TCrReceiptDetailEntries written;
    // The expected lines are set aside before the write, for the comparison with what the reader
    // brings back.
    written.Assign(receipt.CRReceiptDetails());
    const int id = Write(receipt);

    TCRReceipt* stored = TCRReceipt::FindCrReceipt(id);
    ASSERT_NE(nullptr, stored);
    // Asking for the lines is what reads them when the receipt is not yet initialized, so this
    // call has to come before the flag is checked.
    TCrReceiptDetailEntries& lines = stored->CRReceiptDetails();
    EXPECT_TRUE(stored->IsDataInitialized);
    // A fatal check, because the loop below uses the index of one list on the other.
    ASSERT_TRUE(lines.Equals(written));
    EXPECT_FALSE(stored->DetailsChanged());
    for (int i = 0; i < lines.Count(); ++i) {
        TCrReceiptDetailDistEntries& read = lines.ItemAt(i)->CrReceiptDetailDistEntries();
        TCrReceiptDetailDistEntries& wrote = written.ItemAt(i)->CrReceiptDetailDistEntries();
        ASSERT_EQ(wrote.Count(), read.Count());
        for (int j = 0; j < read.Count(); ++j) {
            EXPECT_EQ(wrote.ItemAt(j)->Amount, read.ItemAt(j)->Amount);
            EXPECT_EQ(wrote.ItemAt(j)->CrSummaryID, read.ItemAt(j)->CrSummaryID);
            EXPECT_EQ(lines.ItemAt(i)->Crreceiptdetailid, read.ItemAt(j)->Crreceiptdetailid);
        }
    }
    EXPECT_EQ("100-000-10100.000", lines.ItemAt(0)->CrReceiptDetailDistEntries().ItemAt(0)->DebitAccntNbr());
    // 4.00 from SPLIT's first row and 1.25 typed; SEW holds 4.00 + 2.75 in the same way.
    EXPECT_EQ(CrMoney("5.25"), stored->TotalForBankAccount(1, "GEN"));
    EXPECT_EQ(CrMoney("6.75"), stored->TotalForBankAccount(1, "SEW"));
    // This is the sum of the two line amounts, 4 + 4. The bank accounts together hold 12, since
    // SPLIT's 4 counts for both of them.
    EXPECT_EQ(CrMoney("8"), stored->TotalDistribution());

    // The sub-table classes: a stored bank row by exact account code, a
    // detail row's code by key and back.
    TCustomCrReceiptBank* bank = TCRReceiptBank::FindByReceiptBankAccount(id, 1, "GEN");
    ASSERT_NE(nullptr, bank);
    EXPECT_EQ(CrMoney("5.25"), bank->DepositAmt());
    EXPECT_EQ(nullptr, TCRReceiptBank::FindByReceiptBankAccount(id, 1, "gen"));
    EXPECT_EQ(nullptr, TCRReceiptBank::FindByReceiptBankAccount(id, 2, "GEN"));
    auto* detail = dynamic_cast<TCRReceiptDetail*>(storage.CrReceiptDetailsWorking().ModelAt(0));
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ("SPLIT", detail->TransactionCode());
    // Unlike the bank account code above, a transaction code is found in either case. One that is
    // not found leaves the key as it was, here 10.
    detail->SetTransactionCode("flat");
    EXPECT_EQ(10, detail->CrTransactionCodeId());
    detail->SetTransactionCode("nope");
    EXPECT_EQ(10, detail->CrTransactionCodeId());
    EXPECT_EQ(2, detail->CRReceiptDetailDists().Count());
}

TEST_F(CrReceiptReader, AReturnedReceiptReadsNegativeAndNoRowsReadEmpty)
{
    TCRReceipt& receipt = NewReceipt();
    AddLine(receipt, "NONE", CrMoney("25"));
    const int id = Write(receipt);
    // Changing the status by SQL leaves the stored amount at 25, so the minus sign below comes
    // from the reading.
    Exec("update CR_RECEIPTS set CR_RECEIPT_STATUS_CODE_ID = 7 where CR_RECEIPT_ID = " + std::to_string(id));
    TCRReceipt* returned = TCRReceipt::FindCrReceipt(id);
    ASSERT_EQ(TCrReceiptStatusEnum::esReturned, returned->CurrentStatus());
    EXPECT_EQ(CrMoney("-25"), returned->CRReceiptDetails().ItemAt(0)->Amount());

    TCRReceipt& empty = NewReceipt();
    // Makes the next request for the lines read the database. Finding no rows still sets the flag
    // again and leaves the receipt unchanged.
    empty.IsDataInitialized = false;
    EXPECT_EQ(0, empty.CRReceiptDetails().Count());
    EXPECT_TRUE(empty.IsDataInitialized);
    EXPECT_FALSE(empty.DetailsChanged());
    // Without a receipt there is no reader, whereas the writer factory falls back to the cash
    // writer.
    EXPECT_EQ(nullptr, TCrReceiptDetailReaderFactory::CreateReader(nullptr));
}

}  // namespace
