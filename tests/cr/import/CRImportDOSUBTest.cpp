#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <tuple>

#include "CRImportDOSUBLedger.h"
#include "CRImportDOSUBUnit.h"
#include "CRRefreshCashReceipts.h"
#include "CrReceiptBeingEntered.h"
#include "CrReceiptsTestDb.h"
#include "KYSLoggers.h"
#include "KYSStoredProcDM.h"
#include "QorCalendarDateText.h"
#include "QorFormatSettings.h"
#include "TestSupport.h"

namespace {

// One line of a utility-billing file, field by field as the billing system
// writes it.
struct CRImportDOSUBTestLine {
    std::string key = "A1", paid = "12/1/2026", tran = "12/2/2026", due = "90.00", payer = "SMITH, JOHN";
    std::string addr1 = "12 Main St", addr2 = "", city = "Town", state = "OH", zip = "44000";
    std::string cash = "100.00", check = "0", checks = "", payType = "", code = "NONE", descr = "Water bill",
                amount = "90.00";
    std::string text() const
    {
        return key + "\t" + paid + "\t" + tran + "\t" + due + "\t" + payer + "\t" + addr1 + "\t" + addr2 + "\t" + city +
               "\t" + state + "\t" + zip + "\t" + cash + "\t" + check + "\t" + checks + "\t" + payType + "\t" + code +
               "\t" + descr + "\t" + amount;
    }
};

// Department 5 with its codes (NONE, XFER: calculation none; SPLIT:
// calculation none over two rows, which no receipt line may take; FLAT: flat
// rate), code OTHER of department 6 only, and the file written into a
// temporary folder with CR LF line ends. Today is 15 December 2026, in the
// fiscal year from July 2026 (the prior one from July 2025, the next from
// July 2027), and the clerk may post to the current and the prior year.
class CRImportDOSUBTest : public crtest::CrReceiptsDbTest {
protected:
    void SetUp() override
    {
        crtest::CrReceiptsDbTest::SetUp();
        crtest::AddCycleYears(db, 2025, 2028);
        procedures_ = std::make_unique<TKYSStoredProcDataModule>(storage);
        Exec(
            "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
            "TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (20, 6, 3, 'OTHER', 'Other', 'y', 'OTHER')");
        Exec("update CR_DEPARTMENTS set NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
        importer.DepartmentKey = 5;
        importer.StatusKey = 3;
        importer.PaymentTypeKey = 6;
        importer.CycleCode = "01";
    }
    void TearDown() override
    {
        procedures_.reset();
        crtest::CrReceiptsDbTest::TearDown();
    }

    std::string file(const std::vector<std::string>& lines, const char* end = "\r\n")
    {
        std::string text;
        for (const std::string& l : lines) text += l + end;
        qortest::writeFile(path_, text);
        return path_;
    }
    std::string run(const std::vector<std::string>& lines, bool review)
    {
        importer.SetReviewMode(review);
        importer.ImportFile(file(lines));
        return path_;
    }
    // The error entries of the importer's last run, in order.
    std::vector<std::string> Errors()
    {
        std::vector<std::string> out;
        const std::string all = Value(
            "select list(ENTRY_DESCRIPTION, '|') from (select ENTRY_DESCRIPTION from "
            "SY_EVT_ENTRIES where ENTRY_TYPE = 'E' and ENTRY_PROCESS = '" +
            importer.LoggerProcessId() + "' order by ENTRY_ID)");
        for (size_t start = 0; !all.empty();) {
            const size_t bar = all.find('|', start);
            out.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        return out;
    }
    std::vector<std::string> Statistics()
    {
        qor::StringList list;
        importer.WriteStatistics(list);
        std::vector<std::string> out;
        for (int i = 0; i < list.count(); ++i) out.push_back(list[i]);
        return out;
    }

    qor::ScopedFormatSettings settings_{qor::FormatSettings{}};
    crtest::CRImportDOSUBDateRuleSetting dateRule_{db, qor::DateTime::fromDate(2026, 12, 15)};
    std::unique_ptr<TKYSStoredProcDataModule> procedures_;
    qortest::TempDir dir_;
    std::string path_ = (dir_.path() / "CRRCPTS.ASC").string();
    TStorageLogger logger_{storage};
    TCRImportDOSUB importer{logger_};
};

TEST_F(CRImportDOSUBTest, ReviewChecksEveryLineSavesNothingAndCountsFirstLineOfEachKey)
{
    CRImportDOSUBTestLine a, a2, b, zero;
    a.payer = "MU\xD1OZ, ANA";
    a.amount = "85.00";
    a2.payer = "Someone Else";
    a2.due = "999.00";
    a2.amount = "5.00";
    a2.key = "A1";  // the same receipt: only its first line counts
    b.key = "B7";
    b.due = "10.50";
    b.amount = "10.50";
    zero.key = "Z";
    zero.amount = "0";
    zero.due = "1000";
    run({a.text(), "", a2.text(), "   ", b.text(), zero.text()}, true);

    EXPECT_EQ(importer.RowsRejected(), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0");
    EXPECT_EQ(Statistics(), (std::vector<std::string>{"Context: Import DOS UB Entries", "Rows Imported: 6",
                                                      "Rows Rejected: 0", "Rows Processed: 6",
                                                      "Total Rows Processed: 6", "Total Amount Imported: $100.50"}));
    EXPECT_EQ(Value("select list(ENTRY_SUBCATEGORY || ':' || ENTRY_DESCRIPTION, '|') from (select * from "
                    "SY_EVT_ENTRIES where ENTRY_PROCESS = '" +
                    importer.LoggerProcessId() + "' order by ENTRY_ID)"),
              "START - REVIEW:" + path_ + "|FINISH:" + path_);

    // Counters start over for the next file.
    run({b.text()}, true);
    EXPECT_EQ(Statistics()[1], "Rows Imported: 1");
    EXPECT_EQ(Statistics()[5], "Total Amount Imported: $10.50");
}

TEST_F(CRImportDOSUBTest, EveryFailedCheckLogsItsOwnEntryWithTheLineAndBlocksTheTransfer)
{
    CRImportDOSUBTestLine good, other, flat, badType, blankPaid, badTran, badAmount, all;
    other.code = "OTHER";  // valid in department 6 only
    flat.code = "flat";
    badType.payType = "XX";
    badType.payer = "  ";
    blankPaid.paid = " ";
    badTran.tran = "13/45/2026";
    badAmount.amount = "9O.00";
    badAmount.cash = "1OO";
    all.code = "NOPE";
    all.payType = "Cash";  // exists: no entry
    all.paid = "";
    all.tran = "";
    const std::string shortLine = "K9\t12/1/2026\t12/1/2026\t5.00\tCUT OFF";
    run({good.text(), other.text(), flat.text(), badType.text(), blankPaid.text(), badTran.text(), badAmount.text(),
         all.text(), shortLine, ""},
        false);

    const std::string who = " for Customer Name: SMITH, JOHN Rate Code: ";
    std::string badDate;
    {
        std::string normalised;
        CheckDateText("13/45/2026", normalised, badDate);
    }
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Line 2: Transaction Code OTHER is invalid " + who + "OTHER",
                            "Line 3: Transaction Code flat must have a calculation type of none." + who + "flat",
                            "Line 4: Payment Type XX is invalid  Rate Code: NONE",
                            "Line 5: Payment Date may not be blank " + who + "NONE",
                            "Line 6: " + badDate + who + "NONE",
                            "Line 7: Cash Paid '1OO' is not a valid amount" + who + "NONE",
                            "Line 7: Detail Amount '9O.00' is not a valid amount" + who + "NONE",
                            "Line 8: Transaction Code NOPE is invalid " + who + "NOPE",
                            "Line 8: Payment Date may not be blank " + who + "NOPE",
                            "Line 8: Transaction Date may not be blank " + who + "NOPE",
                            "Line 9: Line has 5 fields, 17 expected",
                        }));
    EXPECT_EQ(importer.RowsRejected(), 8);
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0");
    EXPECT_FALSE(importer.TransferCommitted());
    EXPECT_EQ(Statistics()[1], "Rows Imported: 0") << "a refused transfer stored nothing";
}

// A receipt must add up as the receipts window requires: its lines total
// its amount due (that of its first line), and what was paid covers it.
// Every line of one that does not is rejected, naming the receipt and both
// amounts, and the transfer stores no receipt of the file.
TEST_F(CRImportDOSUBTest, AReceiptThatDoesNotAddUpIsRejectedWithItsLines)
{
    CRImportDOSUBTestLine moreDue, underpaid, twoLines, twoLinesSewer, byCheck;
    moreDue.key = "W5";
    moreDue.due = moreDue.cash = "16.05";
    moreDue.amount = "15.05";
    underpaid.key = "W7";
    underpaid.payer = "PARK, LEE";
    underpaid.due = underpaid.amount = "17.00";
    underpaid.cash = "12.00";
    twoLines.key = twoLinesSewer.key = "W8";
    twoLines.due = "15.00";
    twoLines.amount = "10.00";
    twoLinesSewer.code = "XFER";
    twoLinesSewer.amount = "6.00";
    twoLinesSewer.payer = "Second line";
    byCheck.key = "W9";
    byCheck.due = byCheck.amount = byCheck.check = "10.00";
    byCheck.cash = "0";
    const std::string who = " for Customer Name: ";
    const std::vector<std::string> rejected{
        "Line 1: Receipt W5 has an amount due of $16.05, but its lines total $15.05" + who + "SMITH, JOHN Rate Code: NONE",
        "Line 2: Receipt W7 was paid $12.00, less than its amount due of $17.00" + who + "PARK, LEE Rate Code: NONE",
        "Line 3: Receipt W8 has an amount due of $15.00, but its lines total $16.00" + who + "SMITH, JOHN Rate Code: NONE",
        "Line 5: Receipt W8 has an amount due of $15.00, but its lines total $16.00" + who + "Second line Rate Code: XFER",
    };
    for (const bool review : {true, false}) {
        SCOPED_TRACE(review ? "review" : "transfer");
        run({moreDue.text(), underpaid.text(), twoLines.text(), byCheck.text(), twoLinesSewer.text()}, review);
        EXPECT_EQ(Errors(), rejected);
        EXPECT_EQ(importer.RowsRejected(), 4);
        EXPECT_EQ(Statistics()[2], "Rows Rejected: 4");
        EXPECT_FALSE(importer.TransferCommitted());
        EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0");
    }
    // Mended, the file imports whole.
    moreDue.amount = "16.05";
    underpaid.cash = "17.00";
    twoLinesSewer.amount = "5.00";
    run({moreDue.text(), underpaid.text(), twoLines.text(), byCheck.text(), twoLinesSewer.text()}, false);
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());
    EXPECT_EQ(Value("select list(DOCUMENTNBR || ':' || AMOUNT_DUE || ':' || TOTAL_AMOUNT_PAID || ':' || CHANGE_DUE, "
                    "'|') from (select * from CR_RECEIPTS order by RECEIPT_NUM)"),
              "W5:16.0500:16.0500:0.0000|W7:17.0000:17.0000:0.0000|W8:15.0000:100.0000:85.0000|"
              "W9:10.0000:10.0000:0.0000");
}

TEST_F(CRImportDOSUBTest, TransferWritesReceiptsWithTheDefaultsAndOneDetailPerLine)
{
    CRImportDOSUBTestLine a, a2, b, zero;
    a.payer = "MU\xD1OZ, ANA";
    a.checks = "101 102";
    a.amount = "80.00";
    a2.payer = "Someone Else";
    a2.code = "xfer";
    a2.amount = "10.00";
    a2.descr = "Sewer";
    b.key = "B7";
    b.due = "20.00";
    b.cash = "0";
    b.check = "20.00";
    b.amount = "20.00";
    b.payType = "cash";
    zero.key = "Z";
    zero.amount = "0.00";
    std::vector<int32_t> refreshed;
    importer.OnRefreshReceipts = [&](const std::vector<int32_t>& keys) { refreshed = keys; };
    run({a.text(), b.text(), zero.text(), "", a2.text()}, false);

    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());
    EXPECT_EQ(Value("select list(RECEIPT_NUM || ':' || CR_DEPT_ID || ':' || CUSTOMER_NAME || ':' || AMOUNT_DUE || ':' "
                    "|| CASH_AMOUNT_PAID || ':' || CHECK_AMOUNT_PAID || ':' || TOTAL_AMOUNT_PAID || ':' || CHANGE_DUE "
                    "|| ':' || CYCLE_CODE_DN || ':' || CR_RECEIPT_STATUS_CODE_ID || ':' || CR_PAYMENT_TYPE_ID || ':' "
                    "|| PAYMENT_DATE || ':' || TRANSACTION_DATE || ':' || CITY || ':' || "
                    "coalesce(cast(CHECK_NUMBERS as varchar(100)), ''), '|') from (select * from CR_RECEIPTS order by "
                    "RECEIPT_NUM)"),
              "100:5:MU\xD1OZ, ANA:90.0000:100.0000:0.0000:100.0000:10.0000:01:3:6:2026-12-01:2026-12-02:Town:101 102|"
              "101:5:SMITH, JOHN:20.0000:0.0000:20.0000:20.0000:0.0000:01:3:6:2026-12-01:2026-12-02:Town:");
    EXPECT_EQ(Value("select list(x, '|') from (select r.RECEIPT_NUM || ':' || d.CR_TRANSACTION_CODE_ID || ':' || "
                    "d.DESCRIPTION || ':' || d.QUANTITY || ':' || d.AMOUNT as x from CR_RECEIPT_DETAILS d join "
                    "CR_RECEIPTS r on r.CR_RECEIPT_ID = d.CR_RECEIPT_ID order by d.CR_RECEIPT_DETAIL_ID)"),
              "100:13:Water bill:1.0000:80.0000|101:13:Water bill:1.0000:20.0000|100:16:Sewer:1.0000:10.0000");
    EXPECT_EQ(Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"), "102");

    ASSERT_EQ(importer.ReceiptKeyTable().size(), 2u);
    EXPECT_EQ(importer.ReceiptKeyTable()[0].first, "A1");
    EXPECT_EQ(importer.ReceiptKeyTable()[1].first, "B7");
    EXPECT_EQ(std::to_string(importer.ReceiptKeyTable()[0].second),
              Value("select CR_RECEIPT_ID from CR_RECEIPTS where RECEIPT_NUM = 100"));
    importer.RefreshSavedReceipts();
    EXPECT_EQ(refreshed, importer.SavedReceiptKeys());
    EXPECT_EQ(Statistics()[5], "Total Amount Imported: $110.00");
    EXPECT_EQ(storage.CrReceiptsWorking().Count(), 0) << "written rows are released";
}

TEST_F(CRImportDOSUBTest, LongFileTakesConsecutiveNumbersOverSeveralWrites)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 2500; ++i) {
        CRImportDOSUBTestLine l;
        l.key = "K" + std::to_string(i / 2);  // two lines a receipt
        l.due = "3.00";
        l.amount = i % 2 ? "1.00" : "2.00";
        lines.push_back(l.text());
    }
    importer.LinesPerWrite = 300;
    run(lines, false);
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());
    EXPECT_EQ(Value("select count(*) || ':' || count(distinct RECEIPT_NUM) || ':' || min(RECEIPT_NUM) || ':' || "
                    "max(RECEIPT_NUM) from CR_RECEIPTS"),
              "1250:1250:100:1349");
    EXPECT_EQ(Value("select count(*) || ':' || sum(AMOUNT) from CR_RECEIPT_DETAILS"), "2500:3750.0000");
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS r where (select count(*) from CR_RECEIPT_DETAILS d where "
                    "d.CR_RECEIPT_ID = r.CR_RECEIPT_ID) <> 2"),
              "0");
    EXPECT_EQ(Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"), "1350");
}

// Every column of every row the transfer stores, for a file of several
// payers and codes whose receipts are cut by the writes, into a department
// whose numbers 101 and 103 are taken and whose neighbour holds 100 and 102.
// The rows are what the import stored before its numbering was read once per
// run; any change to how it numbers or writes must store them alike.
TEST_F(CRImportDOSUBTest, AFileStoresTheSameRowsWhateverTheWritesCut)
{
    Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'U' where CR_DEPT_ID = 5");
    for (const auto& [id, dept, number] : {std::tuple{9001, 5, 101}, {9002, 5, 103}, {9003, 6, 100}, {9004, 6, 102}})
        Exec("insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID) values (" +
             std::to_string(id) + ", " + std::to_string(dept) + ", " + std::to_string(number) + ", 2)");
    CRImportDOSUBTestLine a1, b2, a1Sewer, c3, zero, d4, b2Late, e5, lowerA1;
    a1.amount = "85.00";
    b2.key = "B2";
    b2.payer = "MU\xD1OZ, ANA";
    b2.code = "XFER";
    b2.due = "20.00";
    b2.cash = "0";
    b2.check = "20.00";
    b2.checks = "4411";
    b2.amount = "18.75";
    a1Sewer.code = "xfer";
    a1Sewer.descr = "Sewer";
    a1Sewer.amount = "5.00";
    a1Sewer.payer = "Not the first line's";
    c3.key = "C3";
    c3.payer = "  O'Brien & Sons  ";
    c3.addr2 = "Suite 4";
    c3.code = "none";
    c3.amount = "7.50";
    c3.due = "7.50";
    c3.paid = "1/5/2027";
    c3.tran = "1/6/2027";
    zero.key = "Z9";
    zero.amount = "0";
    d4.key = "D4";
    d4.payer = "TOWN \"HALL\"";
    d4.payType = "Cash";
    d4.due = "12.35";
    d4.cash = "12.36";
    d4.amount = "12.35";
    b2Late = b2;
    b2Late.descr = "Late fee";
    b2Late.amount = "1.25";
    e5.key = "E5";
    e5.payer = "";
    e5.zip = "44000-1234";
    lowerA1.key = "a1";
    lowerA1.payer = "lower case key";
    importer.LinesPerWrite = 3;
    run({a1.text(), b2.text(), a1Sewer.text(), c3.text(), zero.text(), "", d4.text(), b2Late.text(), e5.text(),
         lowerA1.text()},
        false);
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());

    // Every column in stored order, keys drawn from the generators included;
    // the time of the save only as set or not. A receipt keeps its IDNumber
    // (DOCUMENTNBR), by which a file put back is recognised.
    const auto rows = [this](const std::string& table, const std::string& where, const std::string& order) {
        const std::string columns = Value(
            "select list(c, ' || ''|'' || ') from (select iif(rdb$field_name = 'STAMP', 'iif(STAMP is null, ''-'', "
            "''now'')', 'coalesce(cast(' || trim(rdb$field_name) || ' as varchar(300)), ''-'')') as c from "
            "rdb$relation_fields where rdb$relation_name = '" +
            table + "' order by rdb$field_position)");
        const std::string all = Value("select list(r, ascii_char(10)) from (select " + columns + " as r from " +
                                      table + " where " + where + " order by " + order + ")");
        std::vector<std::string> out;
        for (size_t start = 0; start <= all.size();) {
            const size_t end = std::min(all.find('\n', start), all.size());
            out.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return out;
    };
    const std::string address = "|12 Main St||Town|OH|44000|";
    const std::string upperAddress = "|12 MAIN ST||TOWN|OH|44000|n/a||";
    EXPECT_EQ(rows("CR_RECEIPTS", "CR_RECEIPT_ID < 9000", "CR_RECEIPT_ID"),
              (std::vector<std::string>{
                  "1|100|2026-12-01|2026-12-02|now|5|90.0000|10.0000|SYSDBA|01|SMITH, JOHN" + address + "SMITH, JOHN" +
                      upperAddress + "100.0000|0.0000|0.0000|100.0000||SYSDBA||6|3|n|-|A1",
                  "2|102|2026-12-01|2026-12-02|now|5|20.0000|0.0000|SYSDBA|01|MU\xD1OZ, ANA" + address +
                      "MU\xD1OZ, ANA" + upperAddress + "0.0000|20.0000|0.0000|20.0000|4411|SYSDBA||6|3|n|-|B2",
                  "3|104|2027-01-05|2027-01-06|now|5|7.5000|92.5000|SYSDBA|01|O'Brien & Sons|12 Main St|Suite "
                  "4|Town|OH|44000|O'BRIEN & SONS|12 MAIN ST|SUITE 4|TOWN|OH|44000|n/a||100.0000|0.0000|0.0000|"
                  "100.0000||SYSDBA||6|3|n|-|C3",
                  "4|105|2026-12-01|2026-12-02|now|5|12.3500|0.0100|SYSDBA|01|TOWN \"HALL\"" + address +
                      "TOWN \"HALL\"" + upperAddress + "12.3600|0.0000|0.0000|12.3600||SYSDBA||6|3|n|-|D4",
                  "5|106|2026-12-01|2026-12-02|now|5|90.0000|10.0000|SYSDBA|01||12 Main St||Town|OH|44000-1234||12 MAIN "
                  "ST||TOWN|OH|44000-1234|n/a||100.0000|0.0000|0.0000|100.0000||SYSDBA||6|3|n|-|E5",
                  "6|107|2026-12-01|2026-12-02|now|5|90.0000|10.0000|SYSDBA|01|lower case key" + address +
                      "LOWER CASE KEY" + upperAddress + "100.0000|0.0000|0.0000|100.0000||SYSDBA||6|3|n|-|a1",
              }));
    // Lines in file order; a receipt's later lines after a write find it stored.
    EXPECT_EQ(rows("CR_RECEIPT_DETAILS", "1=1", "CR_RECEIPT_DETAIL_ID"),
              (std::vector<std::string>{
                  "1|1|13|Water bill|1.0000|85.0000|",
                  "2|2|16|Water bill|1.0000|18.7500|",
                  "3|1|16|Sewer|1.0000|5.0000|",
                  "4|3|13|Water bill|1.0000|7.5000|",
                  "5|4|13|Water bill|1.0000|12.3500|",
                  "6|2|16|Late fee|1.0000|1.2500|",
                  "7|5|13|Water bill|1.0000|90.0000|",
                  "8|6|13|Water bill|1.0000|90.0000|",
              }));
    EXPECT_EQ(rows("CR_DEPARTMENTS", "1=1", "CR_DEPT_ID"),
              (std::vector<std::string>{"5|Clerk|U|108|Y|-|CLERK|-|-", "6|Treasurer|-|-|Y|-|TREASURER|-|-"}));
    EXPECT_EQ(Value("select list(RECEIPT_NUM, ',') from (select RECEIPT_NUM from CR_RECEIPTS where CR_RECEIPT_ID > "
                    "9000 order by CR_RECEIPT_ID)"),
              "101,103,100,102");
    EXPECT_EQ(Value("select list(ENTRY_TYPE || ':' || ENTRY_SOURCE || ':' || ENTRY_CATEGORY || ':' || "
                    "ENTRY_SUBCATEGORY || ':' || ENTRY_DESCRIPTION, '|') from (select * from SY_EVT_ENTRIES where "
                    "ENTRY_PROCESS = '" +
                    importer.LoggerProcessId() + "' order by ENTRY_ID)"),
              "I:DOSUB:Import DOS UB Entries:START - TRANSFER:" + path_ + "|I:DOSUB:Import DOS UB Entries:FINISH:" +
                  path_);
    EXPECT_EQ(Statistics(), (std::vector<std::string>{"Context: Import DOS UB Entries", "Rows Imported: 10",
                                                      "Rows Rejected: 0", "Rows Processed: 10",
                                                      "Total Rows Processed: 10", "Total Amount Imported: $309.85"}));
}

// Another workstation stores receipts of the department while the file is
// imported. Before the transfer begins its numbers are skipped and its move of
// the department's next number is followed; once the transfer's transaction
// has begun they are not seen, and the number the transfer then repeats
// refuses the file whole, naming the line that took it.
TEST_F(CRImportDOSUBTest, NumbersAnotherWorkstationStoresAreSkippedOrRefuseTheFile)
{
    struct Case {
        const char* what;
        int pass;  // the pass during which the other workstation saves
        std::vector<std::string> saves;
        bool committed;
        const char* numbers;  // of department 5, in order
        const char* next;
    };
    const Case cases[] = {
        {"during the check",
         1,
         {"insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID) values (9100, 5, "
          "100, 2)",
          "update CR_DEPARTMENTS set NEXT_RCPT_NUM = 101 where CR_DEPT_ID = 5",
          "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID) values (9101, 5, "
          "102, 2)"},
         true,
         "100,101,102,103,104",
         "105"},
        {"during the transfer",
         2,
         {"insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CR_RECEIPT_STATUS_CODE_ID) values (9100, 5, "
          "101, 2)"},
         false,
         "101",
         "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec("delete from CR_RECEIPTS");
        Exec("update CR_DEPARTMENTS set NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
        importer.OnImportStep = [&](TCRImportDOSUB&, int pass, int, int line) {
            if (pass == c.pass && line == 1)
                for (const std::string& sql : c.saves) Exec(sql);
        };
        std::vector<std::string> lines;
        for (const char* key : {"A", "B", "C"}) {
            CRImportDOSUBTestLine l;
            l.key = key;
            l.payer = std::string("PAYER ") + key;
            lines.push_back(l.text());
        }
        run(lines, false);
        EXPECT_EQ(importer.TransferCommitted(), c.committed) << testing::PrintToString(Errors());
        EXPECT_EQ(Value("select list(RECEIPT_NUM, ',') from (select RECEIPT_NUM from CR_RECEIPTS where CR_DEPT_ID = 5 "
                        "order by RECEIPT_NUM)"),
                  c.numbers);
        EXPECT_EQ(Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"), c.next);
        if (c.committed) {
            EXPECT_EQ(Value("select list(CUSTOMER_NAME || '=' || RECEIPT_NUM, ',') from (select * from CR_RECEIPTS "
                            "where CR_RECEIPT_ID < 9000 order by RECEIPT_NUM)"),
                      "PAYER A=101,PAYER B=103,PAYER C=104");
            EXPECT_EQ(Errors(), std::vector<std::string>{});
        } else {
            const std::vector<std::string> errors = Errors();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind("Line 2: ", 0), 0u) << errors[0];
            EXPECT_NE(errors[0].find("RECEIPTS_CRDEPTID_RECEIPTNUM"), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(" for Customer Name: PAYER B"), std::string::npos) << errors[0];
            EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS"), "0");
        }
    }
}

TEST_F(CRImportDOSUBTest, DatabaseFailureRollsTheWholeFileBackAndNamesItsLine)
{
    Exec("create exception CR_TEST_REFUSED 'refused by the test'");
    Exec(
        "create trigger CR_TEST_REFUSE_DETAIL for CR_RECEIPT_DETAILS before insert as begin if (new.AMOUNT = 77.77) "
        "then exception CR_TEST_REFUSED; end");
    for (int perWrite : {500, 3}) {
        SCOPED_TRACE(perWrite);
        std::vector<std::string> lines;
        for (int i = 1; i <= 10; ++i) {
            CRImportDOSUBTestLine l;
            l.key = "K" + std::to_string(i);
            if (i == 7) {
                l.due = l.amount = "77.77";
                l.payer = "Refused Payer";
            }
            lines.push_back(l.text());
        }
        importer.LinesPerWrite = perWrite;
        run(lines, false);
        EXPECT_FALSE(importer.TransferCommitted());
        EXPECT_TRUE(importer.TransferFailed());
        EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0");
        EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS"), "0");
        EXPECT_EQ(Value("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5"), "100");
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("refused by the test"), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].rfind("Line 7: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(" for Customer Name: Refused Payer Rate Code: NONE"), std::string::npos)
            << errors[0];
        EXPECT_EQ(Statistics()[1], "Rows Imported: 0");
        EXPECT_EQ(Statistics()[2], "Rows Rejected: 1");
        EXPECT_TRUE(importer.ReceiptKeyTable().empty());
        EXPECT_EQ(storage.CrReceiptsWorking().Count(), 0);
    }
}

// While a receipt is being entered in the receipts window the transfer is
// refused before it reads a line: that receipt's save stores it alone, and
// the clerk, told of the refusal, imports the file again: each payment is
// one receipt. A review stores nothing and goes on.
TEST_F(CRImportDOSUBTest, ATransferRefusedWhileAReceiptIsEnteredLeavesNothingForThatReceiptsSave)
{
    CRImportDOSUBTestLine a, b;
    b.key = "B7";
    b.payer = "JONES, ANN";
    const std::vector<std::string> lines{a.text(), b.text()};
    {
        crtest::ReceiptBeingEntered entry([this] {
            TCRReceipt& receipt = NewReceipt();
            receipt.SetReceiptNum(9001);
            receipt.SetCustomerName("AT THE COUNTER");
        });
        run(lines, true);
        EXPECT_EQ(importer.RowsRejected(), 0);
        std::string refusal;
        try {
            run(lines, false);
        } catch (const std::exception& e) {
            refusal = e.what();
        }
        EXPECT_EQ(refusal, kCrMrwReceiptBeingEntered);
        EXPECT_FALSE(importer.TransferCommitted());
        entry.Save();
    }
    EXPECT_EQ(Value("select list(RECEIPT_NUM) from CR_RECEIPTS"), "9001");
    EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS"), "0");

    run(lines, false);
    EXPECT_TRUE(importer.TransferCommitted());
    EXPECT_EQ(Value("select list(CUSTOMER_NAME, '|') from (select CUSTOMER_NAME from CR_RECEIPTS where "
                    "RECEIPT_NUM <> 9001 order by RECEIPT_NUM)"),
              "SMITH, JOHN|JONES, ANN");
    EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS"), "2");
}

TEST_F(CRImportDOSUBTest, LinesEndInCrLfOrLfAndTheLastLineNeedsNoEnd)
{
    CRImportDOSUBTestLine a, b;
    b.key = "B";
    qortest::writeFile(path_, a.text() + "\n" + b.text());
    EXPECT_EQ(TCRImportDOSUB::CountLines(path_), 2);
    EXPECT_EQ(TCRImportDOSUB::CountLines(path_ + ".missing"), 0);
    importer.SetReviewMode(true);
    importer.ImportFile(path_);
    EXPECT_EQ(importer.RowsRejected(), 0) << testing::PrintToString(Errors());
    EXPECT_EQ(importer.AmountTotal(), qor::Money::fromUnits(180));
}

// A line the import would store other than as read, or that the receipts
// window would refuse, is refused with its number before anything is looked
// up or saved; nothing is thrown out of the import.
TEST_F(CRImportDOSUBTest, AFieldStoredOtherThanReadOrACodeTheReceiptsRefuseRefusesItsLine)
{
    const std::string who = " for Customer Name: SMITH, JOHN";
    struct Case {
        const char* what;
        std::function<void(CRImportDOSUBTestLine&)> change;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"payer of 31", [](auto& l) { l.payer = std::string(31, 'P'); },
         {"Line 1: Customer Name is longer than 30 characters Rate Code: NONE"}},
        {"payer of 200", [](auto& l) { l.payer = std::string(200, 'P'); },
         {"Line 1: Customer Name is longer than 30 characters Rate Code: NONE"}},
        {"city of 26", [](auto& l) { l.city = std::string(26, 'C'); },
         {"Line 1: City is longer than 25 characters" + who + " Rate Code: NONE"}},
        {"description of 51", [](auto& l) { l.descr = std::string(51, 'D'); },
         {"Line 1: Description is longer than 50 characters" + who + " Rate Code: NONE"}},
        // Longer than a key of the code's index: the look-up itself fails in the database.
        {"code of 2000", [](auto& l) { l.code = std::string(2000, 'X'); },
         {"Line 1: Transaction Code is longer than 25 characters" + who}},
        {"payment type of 26", [](auto& l) { l.payType = std::string(26, 'T'); },
         {"Line 1: Payment Type is longer than 25 characters" + who + " Rate Code: NONE"}},
        {"NUL in the payer", [](auto& l) { l.payer = std::string("MU\0OZ", 5); },
         {"Line 1: Customer Name holds a control character Rate Code: NONE"}},
        {"bell in the description", [](auto& l) { l.descr = "Water\abill"; },
         {"Line 1: Description holds a control character" + who + " Rate Code: NONE"}},
        {"control character in the code", [](auto& l) { l.code = "NO\x7FNE"; },
         {"Line 1: Transaction Code holds a control character" + who}},
        // A billing system that writes UTF-8: the characters Windows-1252 lacks
        // would be stored as other characters.
        {"Polish city in UTF-8",
         [](auto& l) {
             l.city =
                 "\xC5\x81\xC3\xB3"
                 "d\xC5\xBA";
         },
         {"Line 1: City holds characters the database cannot store: U+0141 U+017A." + who + " Rate Code: NONE"}},
        {"Japanese payer in UTF-8",
         [](auto& l) { l.payer = "\xE6\x9D\xB1\xE4\xBA\xAC"; },
         {"Line 1: Customer Name holds characters the database cannot store: U+6771 U+4EAC. Rate Code: NONE"}},
        {"description in UTF-8",
         [](auto& l) { l.descr = "Water \xE2\x80\x94 \xE2\x84\x96 5"; },
         {"Line 1: Description holds characters the database cannot store: U+2116." + who + " Rate Code: NONE"}},
        // Wider than its column once held as bytes: the characters are named.
        {"long Polish payer in UTF-8",
         [](auto& l) {
             l.payer =
                 "Wsp\xC3\xB3lnota \xC5\x81\xC3\xB3"
                 "d\xC5\xBA \xC5\x9Ar\xC3\xB3"
                 "dmie\xC5\x9B\xC4\x87";
         },
         {"Line 1: Customer Name holds characters the database cannot store: U+0141 U+017A U+015A U+015B U+0107. "
          "Rate Code: NONE"}},
        // Calculation none over two rows: each row would take the whole amount.
        {"code the receipts refuse", [](auto& l) { l.code = "split"; },
         {"Line 1: Transaction code split has more than one detail line and may not be used when the calculation "
          "type is None." +
          who + " Rate Code: split"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRImportDOSUBTestLine line;
        c.change(line);
        ASSERT_NO_THROW(run({line.text()}, false));
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(importer.RowsRejected(), 1);
        EXPECT_FALSE(importer.TransferCommitted());
        EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0");
    }
    // At the column's width the line is stored whole.
    CRImportDOSUBTestLine full;
    full.payer = std::string(30, 'P');
    full.descr = std::string(50, 'D');
    run({full.text()}, false);
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());
    EXPECT_EQ(Value("select CUSTOMER_NAME from CR_RECEIPTS"), full.payer);
    EXPECT_EQ(Value("select DESCRIPTION from CR_RECEIPT_DETAILS"), full.descr);
}

// A billing system may write its file in UTF-8: decided once for the whole
// file, one that is valid UTF-8 and holds a byte above 127 is read as UTF-8,
// a line holding a character the database cannot store being rejected; any
// other file is read byte for byte, as Windows-1252 text. A byte-order mark
// that opens the file is never stored as text.
TEST_F(CRImportDOSUBTest, AUtf8FileIsReadAsUtf8AndAnyOtherAsTheSingleByteTextItIs)
{
    const std::string munozUtf8 = "MU\xC3\x91OZ, JOS\xC3\x89", munoz1252 = "MU\xD1OZ, JOS\xC9";
    const auto line = [](const std::string& key, const std::string& payer, const std::string& city = "Town") {
        CRImportDOSUBTestLine l;
        l.key = key;
        l.payer = payer;
        l.city = city;
        return l.text();
    };
    struct Case {
        const char* what;
        std::string text;  // the file
        std::vector<std::string> errors;
        std::string stored;  // key and payer of each receipt made, in order
    };
    const Case cases[] = {
        {"UTF-8 whose characters Windows-1252 holds", line("U1", munozUtf8) + "\r\n", {}, "U1=" + munoz1252},
        {"UTF-8 behind its byte-order mark", "\xEF\xBB\xBF" + line("U2", munozUtf8) + "\r\n", {}, "U2=" + munoz1252},
        {"UTF-8 with a character Windows-1252 lacks",
         line("U3", munozUtf8) + "\r\n" +
             line("U4", "NOWAK, JAN",
                  "\xC5\x81\xC3\xB3"
                  "d\xC5\xBA") +
             "\r\n",
         {"Line 2: City holds characters the database cannot store: U+0141 U+017A. for Customer Name: NOWAK, JAN "
          "Rate Code: NONE"},
         ""},
        {"Windows-1252", line("W1", munoz1252) + "\r\n", {}, "W1=" + munoz1252},
        // The mark names no encoding of the text behind it: still no text.
        {"Windows-1252 behind a byte-order mark",
         "\xEF\xBB\xBF" + line("B1", munoz1252) + "\r\n",
         {},
         "B1=" + munoz1252},
        // One line that is no UTF-8: the whole file is read byte for byte.
        {"Windows-1252 beside UTF-8",
         line("W2", munoz1252) + "\r\n" + line("W3", munozUtf8) + "\r\n",
         {},
         "W2=" + munoz1252 + "|W3=" + munozUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qortest::writeFile(path_, c.text);
        importer.SetReviewMode(false);
        importer.ImportFile(path_);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(importer.TransferCommitted(), c.errors.empty());
        std::string stored;
        for (const auto& entry : importer.ReceiptKeyTable())
            stored += (stored.empty() ? "" : "|") +
                      Value("select DOCUMENTNBR || '=' || CUSTOMER_NAME from CR_RECEIPTS where CR_RECEIPT_ID = " +
                            std::to_string(entry.second));
        EXPECT_EQ(stored, c.stored);
    }
}

// Lines group into receipts by their exact key, and the total is what the
// saved receipts are due.
TEST_F(CRImportDOSUBTest, TheTotalIsWhatTheSavedReceiptsAreDue)
{
    CRImportDOSUBTestLine a, lower, again;
    a.amount = "85.00";
    lower.key = "a1";
    lower.due = lower.amount = lower.cash = "999.00";
    again.due = "5.00";  // a later line of A1: a detail only
    again.amount = "5.00";
    for (const bool review : {true, false}) {
        SCOPED_TRACE(review ? "review" : "transfer");
        run({a.text(), lower.text(), again.text()}, review);
        EXPECT_EQ(Statistics()[5], "Total Amount Imported: $1,089.00");
    }
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());
    EXPECT_EQ(Value("select count(*) || ':' || sum(AMOUNT_DUE) from CR_RECEIPTS"), "2:1089.0000");
}

TEST_F(CRImportDOSUBTest, AnEmptyFileSaysItHoldsNoLinesAndTransfersNothing)
{
    for (const bool review : {true, false}) {
        SCOPED_TRACE(review ? "review" : "transfer");
        run({}, review);
        EXPECT_EQ(Errors(), std::vector<std::string>{"The file holds no lines"});
        EXPECT_FALSE(importer.TransferCommitted());
        EXPECT_EQ(Statistics()[3], "Rows Processed: 0");
    }
}

}  // namespace

namespace {

// "Rows Imported" is what was stored: nothing after a transfer that did not
// commit; a review counts the lines that passed the checks.
TEST_F(CRImportDOSUBTest, RowsImportedCountsWhatATransferStored)
{
    CRImportDOSUBTestLine a, b, blankDate;
    b.key = "B7";
    blankDate.key = "C3";
    blankDate.paid = "";
    struct Case {
        const char* what;
        bool review;
        std::vector<std::string> lines;
        const char* imported;
        const char* stored;  // detail rows in the database afterwards
    };
    const Case cases[] = {
        {"review of a file with a rejected line", true, {a.text(), b.text(), blankDate.text()}, "Rows Imported: 2",
         "0"},
        {"transfer of the same file", false, {a.text(), b.text(), blankDate.text()}, "Rows Imported: 0", "0"},
        {"transfer of a good file", false, {a.text(), b.text()}, "Rows Imported: 2", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.lines, c.review);
        EXPECT_EQ(Statistics()[1], c.imported);
        EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS"), c.stored);
    }
}

// The file put back after its transfer: its lines match the receipts it made
// (IDNumber, payment date and amount), and the transfer asks first. No
// imports nothing; Yes imports every line.
TEST_F(CRImportDOSUBTest, LinesMatchingImportedReceiptsAreImportedOnlyWhenTheClerkSaysSo)
{
    CRImportDOSUBTestLine a, a2, b, zero;
    a.amount = "80.00";
    a2.code = "xfer";
    a2.amount = "10.00";
    b.key = "B7";
    b.due = "20.00";
    b.amount = "20.00";
    zero.key = "Z";
    zero.amount = "0";
    const std::vector<std::string> file = {a.text(), a2.text(), zero.text(), b.text()};
    run(file, false);
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());
    EXPECT_TRUE(presenter.Messages.empty()) << "nothing imported before: no question";
    EXPECT_EQ(Value("select list(DOCUMENTNBR, ',') from (select DOCUMENTNBR from CR_RECEIPTS order by RECEIPT_NUM)"),
              "A1,B7");

    run(file, true);
    EXPECT_TRUE(presenter.Messages.empty()) << "a review saves nothing: no question";

    presenter.QueueAnswer(mrNo);
    run(file, false);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "3 of the 3 lines to import match receipts already imported (same IDNumber, payment date and "
              "amount).  Importing them again records those payments twice.  Do you wish to import the whole file "
              "anyway?  No imports nothing.");
    EXPECT_EQ(presenter.Messages[0].Buttons, TMsgDlgButtons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    EXPECT_FALSE(importer.TransferCommitted());
    EXPECT_EQ(Value("select count(*) || ':' || sum(AMOUNT_DUE) from CR_RECEIPTS"), "2:110.0000");
    EXPECT_EQ(Statistics()[1], "Rows Imported: 0");
    EXPECT_EQ(Errors(), std::vector<std::string>{"Nothing was imported: 3 of the 3 lines to import match receipts "
                                                 "already imported"});

    // Another payment date, amount or IDNumber (compared exactly) is another
    // payment; the one line that repeats one is named, and Yes imports all.
    CRImportDOSUBTestLine otherDay = a, otherAmount = b, otherKey = b, lowerKey = b, again = b;
    otherDay.paid = "12/3/2026";
    otherDay.amount = "90.00";  // alone, the line is the whole receipt
    otherAmount.due = "41.00";  // with the 20.00 of `again`, the same receipt
    otherAmount.amount = "21.00";
    otherKey.key = "C9";
    lowerKey.key = "b7";
    presenter.QueueAnswer(mrYes);
    run({otherDay.text(), otherAmount.text(), otherKey.text(), lowerKey.text(), again.text()}, false);
    ASSERT_EQ(presenter.Messages.size(), 2u);
    EXPECT_EQ(presenter.Messages[1].Text.substr(0, 80),
              "1 of the 5 lines to import match receipts already imported (same IDNumber, payme");
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "6");
    EXPECT_EQ(Value("select count(*) from CR_RECEIPT_DETAILS"), "8");
}

// An imported receipt is stored as one the receipts window saves: its
// distributions and its bank rows with it, so that deposits see its money
// without a refresh; a refresh afterwards finds nothing to change.
TEST_F(CRImportDOSUBTest, ImportedReceiptsAreStoredWithTheirDistributionsAndBankRows)
{
    CRImportDOSUBTestLine a, b, aSewer;
    a.due = "100.00";
    b.key = "B7";
    b.due = "20.00";
    b.amount = "20.00";
    aSewer.code = "XFER";
    aSewer.amount = "10.00";
    importer.LinesPerWrite = 2;  // the receipt of A1 is cut by a write
    run({a.text(), b.text(), aSewer.text()}, false);
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());

    const std::string receiptA = Value("select CR_RECEIPT_ID from CR_RECEIPTS where RECEIPT_NUM = 100");
    const std::string receiptB = Value("select CR_RECEIPT_ID from CR_RECEIPTS where RECEIPT_NUM = 101");
    EXPECT_EQ(StoredDistTotal(std::stoi(receiptA)), "100.0000");
    EXPECT_EQ(StoredBankTotal(std::stoi(receiptA)), "100.0000");
    EXPECT_EQ(StoredDistTotal(std::stoi(receiptB)), "20.0000");
    EXPECT_EQ(StoredBankTotal(std::stoi(receiptB)), "20.0000");
    const std::string rows =
        "select list(x, '|') from (select r.RECEIPT_NUM || ':' || b.BANK_ACCOUNT_CODE || ':' || b.DEPOSIT_AMT as x "
        "from CR_RECEIPT_BANKS b join CR_RECEIPTS r on r.CR_RECEIPT_ID = b.CR_RECEIPT_ID order by r.RECEIPT_NUM)";
    const std::string dists =
        "select list(x, '|') from (select r.RECEIPT_NUM || ':' || x.DEBIT_FUND || '-' || x.DEBIT_ACCOUNT || ':' || "
        "x.CREDIT_FUND || '-' || x.CREDIT_ACCOUNT || ':' || x.AMOUNT as x from CR_RECEIPT_DETAIL_DISTS x join "
        "CR_RECEIPT_DETAILS d on d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID join CR_RECEIPTS r on "
        "r.CR_RECEIPT_ID = d.CR_RECEIPT_ID order by r.RECEIPT_NUM, x.AMOUNT)";
    EXPECT_EQ(Value(rows), "100:GEN:100.0000|101:GEN:20.0000");
    const std::string stored = Value(dists);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '|'), 2) << stored;

    TCrRefreshSelection selection;
    selection.Listed = true;
    selection.Keys = importer.SavedReceiptKeys();
    EXPECT_EQ(CrRefreshReceiptsPass(selection, false), 2);
    EXPECT_EQ(Value(rows), "100:GEN:100.0000|101:GEN:20.0000");
    EXPECT_EQ(Value(dists), stored);
}

// Receipts hold whole cents, as the receipts window takes them: an amount
// written with a fraction of a cent in any money field rejects its line,
// naming the line and the field, and the transfer stores nothing. A receipt
// with such a line is not also refused for its total.
TEST_F(CRImportDOSUBTest, AFractionOfACentInAnyMoneyFieldRejectsItsLine)
{
    const std::string who = " for Customer Name: SMITH, JOHN Rate Code: NONE";
    struct Case {
        const char* what;
        std::function<std::vector<CRImportDOSUBTestLine>()> lines;
        std::vector<std::string> errors;
        int rejected = 1;
    };
    const auto one = [](std::function<void(CRImportDOSUBTestLine&)> change) {
        return [change] {
            CRImportDOSUBTestLine l;
            change(l);
            return std::vector<CRImportDOSUBTestLine>{l};
        };
    };
    // Lines of 10.00 due, paid 10.00 cash, on NONE and XFER.
    const auto twoLines = [](const char* first, const char* second) {
        return [first, second] {
            CRImportDOSUBTestLine a, b;
            a.due = a.cash = "10.00";
            a.amount = first;
            b.due = b.cash = "10.00";
            b.code = "XFER";
            b.amount = second;
            return std::vector<CRImportDOSUBTestLine>{a, b};
        };
    };
    const Case cases[] = {
        {"amount due",
         one([](auto& l) { l.due = "90.005"; }),
         {"Line 1: Amount Due '90.005' is not a whole number of cents" + who}},
        {"cash",
         one([](auto& l) { l.cash = "100.001"; }),
         {"Line 1: Cash Paid '100.001' is not a whole number of cents" + who}},
        {"check",
         one([](auto& l) { l.check = "0.0050"; }),
         {"Line 1: Check Amount Paid '0.0050' is not a whole number of cents" + who}},
        {"detail amount",
         one([](auto& l) { l.amount = "89.995"; }),
         {"Line 1: Detail Amount '89.995' is not a whole number of cents" + who}},
        {"below zero",
         one([](auto& l) { l.amount = "-0.0001"; }),
         {"Line 1: Detail Amount '-0.0001' is not a whole number of cents" + who}},
        // Beyond the four decimals an amount is read with.
        {"fifth decimal",
         one([](auto& l) { l.amount = l.due = "89.99999"; }),
         {"Line 1: Amount Due '89.99999' is not a whole number of cents" + who,
          "Line 1: Detail Amount '89.99999' is not a whole number of cents" + who}},
        // Read as 0.0000, the line would be passed over as one of no amount.
        {"a fraction that reads as no amount",
         one([](auto& l) { l.amount = "0.00001"; }),
         {"Line 1: Detail Amount '0.00001' is not a whole number of cents" + who}},
        {"every money field at once",
         one([](auto& l) {
             l.due = "9.999";
             l.cash = "5.555";
             l.check = "4.445";
             l.amount = "9.999";
         }),
         {"Line 1: Amount Due '9.999' is not a whole number of cents" + who,
          "Line 1: Cash Paid '5.555' is not a whole number of cents" + who,
          "Line 1: Check Amount Paid '4.445' is not a whole number of cents" + who,
          "Line 1: Detail Amount '9.999' is not a whole number of cents" + who}},
        // Lines of 10.00 that a rounding of each to the cent would store as 10.01.
        {"lines that add up only in fractions",
         twoLines("5.005", "4.995"),
         {"Line 1: Detail Amount '5.005' is not a whole number of cents" + who,
          "Line 2: Detail Amount '4.995' is not a whole number of cents for Customer Name: SMITH, JOHN Rate Code: "
          "XFER"},
         2},
        // Not also "an amount due of $10.00, but its lines total $10.00".
        {"lines short by a fraction",
         twoLines("5.00", "4.999"),
         {"Line 2: Detail Amount '4.999' is not a whole number of cents for Customer Name: SMITH, JOHN Rate Code: "
          "XFER"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        for (const CRImportDOSUBTestLine& l : c.lines()) lines.push_back(l.text());
        for (const bool review : {true, false}) {
            SCOPED_TRACE(review ? "review" : "transfer");
            run(lines, review);
            EXPECT_EQ(Errors(), c.errors);
            EXPECT_EQ(importer.RowsRejected(), c.rejected);
            EXPECT_FALSE(importer.TransferCommitted());
            EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0");
        }
    }
}

// A file of three receipts written with fractions of a cent is refused
// whole; written in whole cents it stores each receipt with bank rows that
// total its distributions and what was paid less change, and no stored
// amount holds a fraction of a cent.
TEST_F(CRImportDOSUBTest, AFileInWholeCentsStoresBankRowsOfWhatWasPaid)
{
    CRImportDOSUBTestLine a1, a2, a2Sewer, a3;
    const auto lines = [&] { return std::vector<std::string>{a1.text(), a2.text(), a2Sewer.text(), a3.text()}; };
    a1.due = a1.cash = a1.amount = "10.005";
    a2.key = "A2";
    a2.due = a2.cash = "10.00";
    a2.amount = "5.005";
    a2Sewer = a2;
    a2Sewer.code = "XFER";
    a2Sewer.amount = "4.995";
    a3.key = "A3";
    a3.due = a3.amount = "7.125";
    a3.cash = "7.13";
    run(lines(), true);
    EXPECT_EQ(importer.RowsRejected(), 4) << testing::PrintToString(Errors());
    run(lines(), false);
    EXPECT_FALSE(importer.TransferCommitted());
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0");

    a1.due = a1.cash = a1.amount = "10.01";
    a2.amount = "5.01";
    a2Sewer.amount = "4.99";
    a3.due = a3.amount = "7.12";
    run(lines(), false);
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());
    EXPECT_EQ(Value("select list(x, '|') from (select r.DOCUMENTNBR || ' banks ' || (select sum(b.DEPOSIT_AMT) from "
                    "CR_RECEIPT_BANKS b where b.CR_RECEIPT_ID = r.CR_RECEIPT_ID) || ' distributions ' || (select "
                    "sum(x.AMOUNT) from CR_RECEIPT_DETAIL_DISTS x join CR_RECEIPT_DETAILS d on d.CR_RECEIPT_DETAIL_ID "
                    "= x.CR_RECEIPT_DETAIL_ID where d.CR_RECEIPT_ID = r.CR_RECEIPT_ID) || ' paid less change ' || "
                    "(r.TOTAL_AMOUNT_PAID - r.CHANGE_DUE) as x from CR_RECEIPTS r order by r.RECEIPT_NUM)"),
              "A1 banks 10.0100 distributions 10.0100 paid less change 10.0100|"
              "A2 banks 10.0000 distributions 10.0000 paid less change 10.0000|"
              "A3 banks 7.1200 distributions 7.1200 paid less change 7.1200");
    EXPECT_EQ(AmountsWithAFractionOfACent(), std::vector<std::string>{});
}

// A receipt the receipts window refuses for its date or its payments is
// rejected with the window's own reason, on the line that holds them (the
// receipt's first), and the transfer stores nothing: a date outside the
// fiscal years the clerk may post to, cash or a check below zero, and under
// posting per receipt a transaction date before the receipt date.
TEST_F(CRImportDOSUBTest, AReceiptTheReceiptsWindowRefusesForItsDateOrPaymentsIsRejected)
{
    const std::string who = " for Customer Name: SMITH, JOHN Rate Code: NONE";
    struct Case {
        const char* what;
        const char* posting;
        std::function<void(CRImportDOSUBTestLine&)> change;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"dated 1990",
         "n",
         [](auto& l) {
             l.paid = "01/05/1990";
             l.tran = "01/05/1990";
         },
         {"Line 1: The date you have entered is invalid.  Transactions can only be dated for the current or prior "
          "fiscal year. Current Fiscal Year: 7/1/2026 to 6/30/2027 Prior Fiscal Year: 7/1/2025 to 6/30/2026" +
          who}},
        {"dated over a year ahead",
         "d",
         [](auto& l) { l.paid = l.tran = "12/16/2027"; },
         {"Line 1: The date you have entered is invalid.  Transactions can not be dated more than one year in "
          "advance. Please enter a date before 12/16/2027" +
          who}},
        {"negative cash with a check",
         "n",
         [](auto& l) {
             l.due = l.amount = "20.00";
             l.cash = "-5.00";
             l.check = "25.00";
         },
         {"Line 1: Total Cash may not be less than zero." + who}},
        {"negative check with cash",
         "d",
         [](auto& l) {
             l.due = l.amount = "20.00";
             l.cash = "25.00";
             l.check = "-5.00";
         },
         {"Line 1: Check amounts may not be less than zero." + who}},
        {"posted per receipt before its receipt date",
         "r",
         [](auto& l) { l.tran = "11/30/2026"; },
         {"Line 1: The transaction date may not be less than the receipt date." + who}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetOptions(c.posting, false);
        CRImportDOSUBTestLine first, second, other;
        c.change(first);
        // A later line of the receipt holds no date or payment of it.
        second = first;
        second.code = "XFER";
        second.amount = "5.00";
        first.amount = (crtest::CrMoney(first.due.c_str()) - crtest::CrMoney("5.00")).toString();
        other.key = "B7";
        for (const bool review : {true, false}) {
            SCOPED_TRACE(review ? "review" : "transfer");
            run({first.text(), second.text(), other.text()}, review);
            EXPECT_EQ(Errors(), c.errors);
            EXPECT_EQ(importer.RowsRejected(), 1);
            EXPECT_FALSE(importer.TransferCommitted());
            EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "0");
        }
    }
    // Within the years, paid in full by cash and check, the file imports.
    SetOptions("d", false);
    CRImportDOSUBTestLine prior, current;
    prior.paid = prior.tran = "07/01/2025";
    current.key = "B7";
    current.cash = "60.00";
    current.check = "30.00";
    run({prior.text(), current.text()}, false);
    ASSERT_TRUE(importer.TransferCommitted()) << testing::PrintToString(Errors());
    EXPECT_EQ(Value("select count(*) from CR_RECEIPTS"), "2");
}

TEST_F(CRImportDOSUBTest, AmountsBeyondWhatAReceiptHoldsAreRejectedAndTheTotalStaysInRange)
{
    // Amounts of 16 digits in whole cents are receipts' amounts; one more
    // digit is none, whatever its sign (a total paid or change of it has no
    // value).
    struct Case {
        const char* due;
        const char* cash;
        bool valid;
    };
    const Case cases[] = {
        {"99999999999999.99", "99999999999999.99", true},
        {"-99999999999999.99", "0", true},
        {"100000000000000", "0", false},
        {"90.00", "922337203685477.5807", false},
        {"-922337203685477.5808", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.due + std::string(" / ") + c.cash);
        CRImportDOSUBTestLine l;
        l.due = c.due;
        l.amount = c.due;
        l.cash = c.cash;
        run({l.text()}, true);
        EXPECT_EQ(importer.RowsRejected(), c.valid ? 0 : 1) << testing::PrintToString(Errors());
    }
    // Ten receipts of the largest amount: the statistics' total ends at the
    // range's end instead of turning round.
    std::vector<std::string> lines;
    for (int i = 0; i < 10; ++i) {
        CRImportDOSUBTestLine l;
        l.key = "K" + std::to_string(i);
        l.due = l.amount = l.cash = "99999999999999.99";
        lines.push_back(l.text());
    }
    run(lines, true);
    EXPECT_EQ(importer.RowsRejected(), 0);
    EXPECT_EQ(importer.AmountTotal(), qor::Money::fromRaw(INT64_MAX));
}

}  // namespace
