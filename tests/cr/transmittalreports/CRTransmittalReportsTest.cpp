// The transmittal report and the transmittal receipt over an embedded suite
// database: receipts saved through the receipt rules and sent by deposit
// runs of a sending department (a transmittal per bank account, with
// receipts split over two), received through the transmittal reconciliation
// rules; the runner's rows, count and tables, each sheet of a run totalling
// its own transmittal, every transmittal of a day on its own row of the
// filter, the report of a transmittal without distributions, the filter the
// fixed documents skip, and both standard templates printed to PDF through
// the entry points and read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "CRDepositBusinessRules.h"
#include "CRListRows.h"
#include "CRMRWSearchCriteria.h"
#include "CRProcessDeposits.h"
#include "CRReportDispatch.h"
#include "CRRptTransmittalExec.h"
#include "CRSmallFilterFrms.h"
#include "CRVelnorMetadataSyncAppUserOptions.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "CrTransmittalTestDb.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "Money.h"
#include "QorConversions.h"
#include "QorFormCore.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorReportPrintDialog.h"
#include "QorRtmTables.h"
#include "ReportFixture.h"
#include "ReportSetupEnvironment.h"
#include "SchemaTestDb.h"
#include "SuiteSchemaEarlierRelease.h"
#include "VelnorIniFiles.h"

using namespace qor::reports;

namespace {

using crtest::ConsolidationTestDateRule;
using crtest::CrMoney;
using crtest::kConsolidationToday;

// The device name goes into the runner's OutputDevice in ToPdf, which makes a run write a file
// that the tests can read back instead of sending pages to a printer.
const char* const kPdfDevice = "Portable Document Format (PDF)";
// The day of the fixture's own transmittals, 12/12/2025 in the printed text and 2025-12-12 in the
// queries. Tests that send more receipts use the 13th, so that date and account together still
// pick one transmittal.
const qor::DateTime kSentOn = crtest::kTransmittalSentOn;

// The field is looked up by name on each call, so a test does not depend on the column order of
// the query. The value passes through FormatValue, which is why amounts are compared as text such
// as "95.00".
std::string txText(const TQorReportRowSet& rows, int row, const std::string& field)
{
    return FormatValue(rows.value(row, rows.fieldIndex(field)));
}

// The rows of a table as "a|b|c" lines of the given fields.
std::vector<std::string> txRows(const TQorReportRowSet& rows, const std::vector<std::string>& fields)
{
    std::vector<std::string> lines;
    for (int i = 0; i < rows.rowCount(); ++i) {
        std::string line;
        // The bar is added once the line holds text, so a row whose leading fields are empty
        // starts with its first field that has a value. The expected lines in these tests begin
        // with a filled field.
        for (const std::string& field : fields) line += (line.empty() ? "" : "|") + txText(rows, i, field);
        lines.push_back(line);
    }
    return lines;
}

// Points into the standard reports folder that the build passes in as QOR_STANDARD_REPORTS.
// Runners built by the tests read the template from there, while the entry points look below
// env->Standard, which ShipTemplates fills.
std::string txTemplate(const std::string& relative)
{
    return std::string(QOR_STANDARD_REPORTS) + "/" + relative;
}

// Adds to the transmittal database the ways these tests print: a runner writing straight to a PDF,
// or the entry points printing through the user's options and a print dialog answered from the
// presenter's queue.
class CrTransmittalReports : public crtest::CrTransmittalDb {
protected:
    // Call it before PrintForDeposit or Preview, since it only sets up the runner's report module.
    // With the print dialog off, nothing has to be queued for the run itself.
    void ToPdf(TCRRptTransmittalExec& runner, const std::string& pdf)
    {
        runner.OutputDevice = kPdfDevice;
        runner.ReportModule().SetPrintDialogShown(false);
        runner.ReportModule().SetTextFileName(pdf);
        // A fixed print time keeps the pages the same from day to day, which the comparison with
        // the stored reference pictures needs.
        runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2025, 12, 15));
    }
    // The shipped templates below the test's reports root.
    void ShipTemplates()
    {
        // The folder name is appended without a slash, so env->Standard has to end with one.
        // copy_file throws when the target already exists, so a test can call this helper once for
        // its reports root.
        std::filesystem::create_directories(env->Standard + "deposits");
        for (const char* name : {"TransmittalReport.rtm", "TransmittalReceipt.rtm"})
            std::filesystem::copy_file(txTemplate(std::string("deposits/") + name), env->Standard + "deposits/" + name);
    }
    // "Forms Print" prints straight to the printer, here a PDF file.
    void PrintFormsDirectly(const std::string& pdf)
    {
        // Both options are lists of three entries joined by "&". The single T stands third in the
        // second list, in the place FormandReports has in the first.
        AppOptions()->WriteString("ReportPreferences", "TaskListTypeKeyVals", "PrintButtons&ReportsTab&FormandReports");
        UserOptionsService().OptionFile().WriteString("ReportPreferences", "TaskListTypePrintToPrinter", "F&F&T");
        // The output file is held by the class and not by a runner, so it stays in force until it
        // is assigned again. A test that prints two documents has to set it before the second one,
        // or both would go to the same path.
        TQorReportBuilderDataModule::DefaultPrinterOutputFile() = pdf;
    }
    // The print dialog chooses the printer; answers whether it was shown.
    void AcceptPrintDialog(bool& shown)
    {
        // Queue it before the print starts, once per expected dialog. The lambda keeps a reference
        // to the caller's flag, so that variable has to live until the print is done. Any dialog
        // is accepted, but the flag turns true only for a TQorReportPrintDialog; if no dialog
        // comes up, it keeps the value the caller gave it.
        presenter.QueueDialog([&shown](QDialog& dialog) {
            shown = dynamic_cast<TQorReportPrintDialog*>(&dialog) != nullptr;
            dialog.accept();
        });
    }
    // The -layout switch keeps the columns of a printed row on one text line, so labels and their
    // amounts come in reading order for ExpectInOrder. The final "-" sends the text to standard
    // output, where RunTool collects it.
    std::string PdfText(const std::string& pdf) { return qortest::RunTool("pdftotext", {"-layout", pdf, "-"}); }
    void ExpectPagesLikePictures(const std::string& pdf, const std::string& reference)
    {
        // The page count is read from the PDF itself and handed on, so the comparison covers the
        // pages actually printed and not a number fixed in the test.
        const std::string info = qortest::RunTool("pdfinfo", {pdf});
        // The match keeps iterators into info, so info has to be a named string that outlives it;
        // matching against the temporary result of RunTool would leave them dangling.
        std::smatch pages;
        // A failed ASSERT leaves this helper but not the test that called it, so the calls stand
        // at the end of their tests, where nothing relies on the result.
        ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+([0-9]+)"))) << info;
        qortest::ExpectPdfPagesLikePictures(pdf, dir.file(reference), reference, std::stoi(pages[1]));
    }

};

// Follows one transmittal through the whole run: the key given to PrintForDeposit, the runner's
// rows and side tables, then the text and pictures of the PDF. The received amounts equal the sent
// ones, so both columns show the same figures.
TEST_F(CrTransmittalReports, TheReportTotalsTheTransmittalByFundAndBankWithTheAmountsSentAndReceived)
{
    Receive(transmittal, "40.00", "25.00", "30.00");
    const std::string pdf = dir.file("transmittal.pdf");
    TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
    ToPdf(runner, pdf);
    // The key comes with the call, so no filter form is needed. The empty dialog list below
    // confirms that the run asked nothing.
    runner.PrintForDeposit(transmittal);
    ASSERT_TRUE(runner.RunCompleted);
    EXPECT_TRUE(presenter.Dialogs.empty()) << "no filter form";
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_EQ(runner.QueryParams().Value("cr_deposit_id"), std::to_string(transmittal));
    // Three distributions of GEN counted, one fund printed: O'Brien's SEW
    // line went with the SEW transmittal.
    EXPECT_EQ(runner.RecordCount, 3);
    EXPECT_EQ(txRows(runner.ReportData(), {"DEPT_NAME", "RECEIPT_CAPTION", "FUND_CODE", "DESCRIPTION", "SUM"}),
              (std::vector<std::string>{"Clerk|Clerk of Courts|100|General|95.00"}));
    EXPECT_EQ(txRows(runner.ReportTables().TableByName("BankTotals").Rows(), {"BANK_ACCOUNT_CODE", "NAME", "SUM"}),
              (std::vector<std::string>{"GEN|First National|95.00"}));
    // Sent: the cash kept after change, GEN's part of the check and the card.
    EXPECT_EQ(txRows(runner.ReportTables().TableByName("TransmitValues").Rows(),
                     {"TOTAL_CASH", "TOTAL_CHECKS", "TOTAL_CREDIT_CARD", "TOTAL_AMOUNT"}),
              (std::vector<std::string>{"40.00|25.00|30.00|95.00"}));
    EXPECT_EQ(txRows(runner.ReportTables().TableByName("ReconcileValues").Rows(),
                     {"CASHAMT", "CHECKAMT", "CREDITCARD", "TOTALAMT"}),
              (std::vector<std::string>{"40.00|25.00|30.00|95.00"}));
    // A run started from a key carries no filter choices, so there is nothing to print as filter
    // information.
    EXPECT_EQ(runner.FilterInfo().rowCount(), 0);

    const std::string text = PdfText(pdf);
    // The strings have to appear one after another. An amount is therefore listed twice where it
    // stands in both the Sent and the Reconciled column, and "95.00" returns under each group of
    // totals.
    qortest::ExpectInOrder(text, {"Velnor County",
                                  "Transmittal Report",
                                  "Department:",
                                  "Clerk",
                                  std::to_string(transmittal),
                                  "Clerk of Courts",
                                  "12/12/2025",
                                  "Totals by Fund",
                                  "100",
                                  "General",
                                  "95.00",
                                  "Total",
                                  "$95.00",
                                  "Totals by Bank Account",
                                  "GEN",
                                  "First National",
                                  "95.00",
                                  "Total",
                                  "$95.00",
                                  "Transmittal Amounts",
                                  "Sent",
                                  "Reconciled",
                                  "Cash",
                                  "40.00",
                                  "40.00",
                                  "Checks",
                                  "25.00",
                                  "25.00",
                                  "Credit Card/EFT",
                                  "30.00",
                                  "30.00",
                                  "Total",
                                  "$95.00",
                                  "$95.00",
                                  "Page 1 of 1"});
    // Signs of money from elsewhere: 60.50 is the share of O'Brien's check sent with SEW, 85.50
    // the whole check (25.00 + 60.50), and 155.50 both transmittals together (95.00 + 60.50).
    for (const char* other : {"Water", "SEW", "60.50", "85.50", "155.50"})
        EXPECT_EQ(text.find(other), std::string::npos) << other << "\n" << text;
    ExpectPagesLikePictures(pdf, "TransmittalReport");
}

// The sheets of a run, one per bank account: each totals its own stored
// transmittal by fund, by bank account and in what was sent, its cash is
// that of its deposit slip, and the run's sheets together send its receipts
// whole. O'Brien's check (GEN 25.00, SEW 60.50) is shared by account; so
// are Dunn Hardware's tenders (GEN 7.00, SEW 4.00: 7.00 in cash, 4.00 by
// check), to the cent, the cash as the deposit slip shares it and the check
// the rest, and Fenn Supply's card (GEN 2.00, SEW 1.00).
TEST_F(CrTransmittalReports, EachSheetOfARunTotalsItsOwnTransmittal)
{
    const qor::DateTime nextDay = qor::DateTime::fromDate(2025, 12, 13);
    // The lines name transaction codes: NONE lands on GEN and SEWR on SEW. Of the 11.00 due, 7.00
    // is paid in cash and 4.00 by check, which do not follow the lines' split, so both tenders
    // have to be shared over the two accounts.
    Stored({{"NONE", "7.00"}, {"SEWR", "4.00"}}, "Dunn Hardware", "7.00", "0", "4.00", "0");
    Stored({{"NONE", "2.00"}, {"SEWR", "1.00"}}, "Fenn Supply", "0", "0", "0", "3.00", 7);
    // Both receipts go out in one run dated the 13th, giving a GEN transmittal of 9.00 (7.00 +
    // 2.00) and a SEW transmittal of 5.00 (4.00 + 1.00).
    SendOpenReceipts(nextDay);
    struct Case {
        const char* sentOn;
        const char* account;
        const char* fund;  // FUND_CODE|SUM
        const char* bank;  // BANK_ACCOUNT_CODE|SUM
        const char* sent;  // cash|checks|card|total
    };
    // Dunn's cash is shared by account: 7.00 x 7/11 is 4.45 for GEN, leaving 2.55 for SEW. The
    // check fills each account up to its amount: 7.00 - 4.45 = 2.55 and 4.00 - 2.55 = 1.45. Fenn's
    // card adds 2.00 and 1.00, which makes 9.00 and 5.00.
    const Case cases[] = {
        {"2025-12-12", "GEN", "100|95.00", "GEN|95.00", "40.00|25.00|30.00|95.00"},
        {"2025-12-12", "SEW", "200|60.50", "SEW|60.50", "0.00|60.50|0.00|60.50"},
        {"2025-12-13", "GEN", "100|9.00", "GEN|9.00", "4.45|2.55|2.00|9.00"},
        {"2025-12-13", "SEW", "200|5.00", "SEW|5.00", "2.55|1.45|1.00|5.00"},
    };
    const std::vector<std::string> tenders = {"TOTAL_CASH", "TOTAL_CHECKS", "TOTAL_CREDIT_CARD"};
    // Parsing and printing again gives both sides one spelling, so the report's formatted text and
    // the database's own number text compare as amounts.
    auto money = [](const std::string& text) { return CrMoney(text.c_str()).toString(); };
    // Each run's sheets added up, tender by tender.
    std::map<std::string, std::vector<qor::Money>> sentByRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sentOn) + " " + c.account);
        // A run makes one transmittal per bank account, so status, account and date together name
        // a single deposit. Its key then picks the sheet, the PDF name and the stored amount.
        const std::string deposit = Value(std::string("select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = 'tr' and "
                                                      "BANK_ACCOUNT_CODE = '") +
                                          c.account + "' and CR_DEPOSIT_DATE = '" + c.sentOn + "'");
        // The amount stored on the deposit is the yardstick: the fund total, the bank account
        // total and the total sent are each compared with it below, besides the literal figures of
        // the case.
        const std::string stored =
            CrMoney(Value("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where CR_DEPOSIT_ID = " + deposit).c_str())
                .toString();
        TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
        ToPdf(runner, dir.file(deposit + ".pdf"));
        runner.PrintForDeposit(std::stoi(deposit));
        ASSERT_TRUE(runner.RunCompleted);
        const TQorReportRowSet& banks = runner.ReportTables().TableByName("BankTotals").Rows();
        const TQorReportRowSet& sent = runner.ReportTables().TableByName("TransmitValues").Rows();
        EXPECT_EQ(txRows(runner.ReportData(), {"FUND_CODE", "SUM"}), std::vector<std::string>{c.fund});
        EXPECT_EQ(txRows(banks, {"BANK_ACCOUNT_CODE", "SUM"}), std::vector<std::string>{c.bank});
        EXPECT_EQ(txRows(sent, {"TOTAL_CASH", "TOTAL_CHECKS", "TOTAL_CREDIT_CARD", "TOTAL_AMOUNT"}),
                  std::vector<std::string>{c.sent});
        // An assertion that stops the test, because the lines after it read row 0 of this table.
        ASSERT_EQ(sent.rowCount(), 1);
        EXPECT_EQ(money(txText(runner.ReportData(), 0, "SUM")), stored);
        EXPECT_EQ(money(txText(banks, 0, "SUM")), stored);
        EXPECT_EQ(money(txText(sent, 0, "TOTAL_AMOUNT")), stored);
        // The procedure takes its condition as a piece of SQL text, here the receipts linked to
        // this deposit. Comparing with it ties the sheet's cash to the deposit slip's sharing; for
        // Dunn on GEN both have to say 4.45.
        EXPECT_EQ(money(txText(sent, 0, "TOTAL_CASH")),
                  money(Value("select sum(CASH_AMOUNT_PAID) from CR_RPT_DEPOSITSLIP_EXEC('n', "
                              "'cr_receipts.cr_receipt_id in (select cr_receipt_id from cr_deposit_details where "
                              "cr_deposit_details.cr_deposit_id in (" +
                              deposit + ")) ')")))
            << "the cash of the deposit slip";
        std::vector<qor::Money>& run = sentByRun[c.sentOn];
        // The first sheet of a day creates three zero sums; for the second sheet the size is
        // already right, so the sums are kept and added to. The positions follow the order of
        // tenders.
        run.resize(tenders.size());
        for (size_t i = 0; i < tenders.size(); ++i) run[i] += CrMoney(txText(sent, 0, tenders[i]).c_str());
    }
    for (const auto& [sentOn, run] : sentByRun) {
        SCOPED_TRACE(sentOn);
        // The receipts are chosen with "in" and not by a join, so a receipt linked to two
        // transmittals counts once. O'Brien's check is on both GEN and SEW; a join would count its
        // 85.50 twice.
        const std::string receipts =
            " from CR_RECEIPTS where CR_RECEIPT_ID in (select dd.CR_RECEIPT_ID from "
            "CR_DEPOSIT_DETAILS dd join CR_DEPOSITS d on d.CR_DEPOSIT_ID = dd.CR_DEPOSIT_ID "
            "where d.STATUS = 'tr' and d.CR_DEPOSIT_DATE = '" +
            sentOn + "')";
        // These expressions stand in the same order as tenders, because both are read with the
        // same index. Change is taken off the cash, since a sheet sends the cash that was kept and
        // not what was handed over.
        const std::string whole[] = {"CASH_AMOUNT_PAID - CHANGE_DUE", "CHECK_AMOUNT_PAID", "ELECTRONIC_AMOUNT_PAID"};
        for (size_t i = 0; i < tenders.size(); ++i)
            EXPECT_EQ(run[i].toString(), money(Value("select sum(" + whole[i] + ")" + receipts))) << tenders[i];
    }
}

// A sheet printed again reads what was stored when its money was sent:
// after a summary code moved to another account of its fund, each
// transmittal of the run still totals its own receipts by fund and by its
// own bank account. O'Brien's receipt is split over GEN and SEW.
TEST_F(CrTransmittalReports, ASheetPrintedAgainAfterASummaryCodeMovedTotalsItsStoredTransmittal)
{
    const struct Case {
        const char* movedCode;  // summary code
        const char* account;    // its new bank account
        const char* fund;
    } cases[] = {{"1", "GEN2", "100"}, {"2", "SEW2", "200"}};
    // A new runner is built for each call, so nothing read before a code moved can carry over to
    // the next sheet. The deposit is found by its own stored account, which moving a summary code
    // leaves alone.
    auto sheet = [&](const char* account) {
        const std::string deposit =
            Value(std::string("select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = 'tr' and BANK_ACCOUNT_CODE = '") +
                  account + "'");
        TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
        ToPdf(runner, dir.file(std::string(account) + ".pdf"));
        runner.PrintForDeposit(std::stoi(deposit));
        EXPECT_TRUE(runner.RunCompleted);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list. The list is cleared next, so that a message counts against one sheet alone.
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages.front().Text;
        presenter.Messages.clear();
        std::vector<std::string> lines = txRows(runner.ReportData(), {"FUND_CODE", "SUM"});
        for (const std::string& bank :
             txRows(runner.ReportTables().TableByName("BankTotals").Rows(), {"BANK_ACCOUNT_CODE", "NAME", "SUM"}))
            lines.push_back(bank);
        lines.push_back("count " + std::to_string(runner.RecordCount));
        return lines;
    };
    // The sheets as they were sent: GEN holds three distributions and SEW one, O'Brien's receipt
    // giving a line to each. They are asserted first, since the later comparisons mean nothing if
    // these do not hold.
    const std::vector<std::string> gen{"100|95.00", "GEN|First National|95.00", "count 3"};
    const std::vector<std::string> sew{"200|60.50", "SEW|First National|60.50", "count 1"};
    ASSERT_EQ(sheet("GEN"), gen);
    ASSERT_EQ(sheet("SEW"), sew);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("summary code ") + c.movedCode + " moved to " + c.account);
        // The old account is read before the update and put back at the end of the case, so the
        // second case moves its code with the first one in its original place.
        const std::string before = Value("select BANK_ACCOUNT_CODE from CR_SUMMARY_CODES where CR_SUMMARY_ID = " +
                                         std::string(c.movedCode));
        // The new account belongs to the same fund as the old one, so the fund total alone could
        // not show a line that followed its code; the bank account lines and the count can.
        AddBankAccount(c.account, c.fund, false);
        Exec(std::string("update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = '") + c.account +
             "' where CR_SUMMARY_ID = " + c.movedCode);
        EXPECT_EQ(sheet("GEN"), gen);
        EXPECT_EQ(sheet("SEW"), sew);
        Exec("update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = '" + before + "' where CR_SUMMARY_ID = " + c.movedCode);
    }
}

// Every sheet, printed again after any history of summary codes moving,
// totals its stored transmittal to the cent: by fund, by bank account, in
// its count of distributions and in what was sent. Summary code 4 "GENB"
// deposits to GEN like WATER, code 5 "WTR2" to GEN2 (fund 100). Sent on the
// 13th: Carr 10.00 WATER, 5.00 GENB and 20.00 SEWER (GEN 15.00, SEW 20.00);
// Dale 10.00 WATER and 5.00 WTR2 (GEN 10.00, GEN2 5.00); Ames 4.00 GENB
// alone. The sheets of the 12th hold O'Brien split over GEN and SEW.
TEST_F(CrTransmittalReports, EverySheetTotalsItsStoredTransmittalWhateverSummaryCodesMoveLater)
{
    AddBankAccount("GEN2", "100", false);
    AddBankAccount("SEW2", "200", false);
    // The new accounts come before the summary codes that deposit to them, and each summary code
    // before the transaction code row that points to it: code 18 leads to summary code 4, code 19
    // to summary code 5.
    AddSummaryCode(4, "GENB", "GEN", "100-000-10100.000", "100-000-40000.000");
    AddSummaryCode(5, "WTR2", "GEN2", "100-000-10100.000", "100-000-40000.000");
    AddCode(18, "GENB", 3);
    AddCodeRow(181, 18, 4, "0");
    AddCode(19, "WTR2", 3);
    AddCodeRow(191, 19, 5, "0");
    // NONE is the transaction code whose line goes to WATER, and SEWR goes to SEWER. Carr thus has
    // two lines on one account and a third on another, the case where a moved code could pull a
    // line off its sheet.
    Stored({{"NONE", "10.00"}, {"GENB", "5.00"}, {"SEWR", "20.00"}}, "Carr", "35.00", "0", "0", "0");
    Stored({{"NONE", "10.00"}, {"WTR2", "5.00"}}, "Dale", "15.00", "0", "0", "0");
    Stored({{"GENB", "4.00"}}, "Ames", "4.00", "0", "0", "0");
    // One run sends all three receipts: GEN 29.00 (Carr 15.00, Dale 10.00, Ames 4.00), SEW 20.00
    // and GEN2 5.00.
    SendOpenReceipts(qor::DateTime::fromDate(2025, 12, 13));

    // Each transmittal's sheet as lines: its funds, its bank accounts, its
    // count and what was sent; each total checked against the stored amount.
    auto sheets = [&] {
        std::vector<std::string> all;
        // The inner select is sorted by key, so the sheets come in the same order on each call and
        // two results can be compared line by line. The keys are joined by spaces, which the
        // stream below splits on.
        const std::string keys = Value(
            "select list(CR_DEPOSIT_ID, ' ') from (select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = 'tr' "
            "order by CR_DEPOSIT_ID)");
        std::istringstream in(keys);
        for (std::string deposit; in >> deposit;) {
            const std::string stored =
                CrMoney(Value("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where CR_DEPOSIT_ID = " + deposit).c_str())
                    .toString();
            TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
            ToPdf(runner, dir.file(deposit + ".pdf"));
            runner.PrintForDeposit(std::stoi(deposit));
            EXPECT_TRUE(runner.RunCompleted) << deposit;
            const TQorReportRowSet& banks = runner.ReportTables().TableByName("BankTotals").Rows();
            const TQorReportRowSet& sent = runner.ReportTables().TableByName("TransmitValues").Rows();
            all.push_back(
                Value("select BANK_ACCOUNT_CODE || ' ' || CR_DEPOSIT_DATE from CR_DEPOSITS where "
                      "CR_DEPOSIT_ID = " +
                      deposit));
            // The sums are built from the printed rows, so a sheet that lists an extra fund or
            // account is caught even when each single row looks plausible.
            qor::Money byFund, byBank;
            for (int i = 0; i < runner.ReportData().rowCount(); ++i) {
                all.push_back("  fund " + txText(runner.ReportData(), i, "FUND_CODE") + " " +
                              txText(runner.ReportData(), i, "SUM"));
                byFund += CrMoney(txText(runner.ReportData(), i, "SUM").c_str());
            }
            for (int i = 0; i < banks.rowCount(); ++i) {
                all.push_back("  bank " + txText(banks, i, "BANK_ACCOUNT_CODE") + " " + txText(banks, i, "SUM"));
                byBank += CrMoney(txText(banks, i, "SUM").c_str());
            }
            all.push_back("  count " + std::to_string(runner.RecordCount));
            EXPECT_EQ(byFund.toString(), stored) << "by fund, transmittal " << deposit;
            EXPECT_EQ(byBank.toString(), stored) << "by bank account, transmittal " << deposit;
            // Row 0 is read only when the table has exactly one row. Otherwise "none" takes its
            // place, which cannot equal an amount, so the check fails with a readable text instead
            // of reading past the table.
            EXPECT_EQ(sent.rowCount() == 1 ? CrMoney(txText(sent, 0, "TOTAL_AMOUNT").c_str()).toString() : "none",
                      stored)
                << "sent, transmittal " << deposit;
        }
        // Messages of these runs are not checked here; they are dropped so that they do not pile
        // up over the many sheets printed.
        presenter.Messages.clear();
        return all;
    };
    const std::vector<std::string> before = sheets();
    // GEN on the 13th counts four distributions: Carr's 10.00 and 5.00, Dale's 10.00 and Ames's
    // 4.00. The three sheets of that day add up to 54.00, the 35.00, 15.00 and 4.00 of the
    // receipts.
    ASSERT_EQ(before,
              (std::vector<std::string>{"GEN 2025-12-12",  "  fund 100 95.00", "  bank GEN 95.00", "  count 3",
                                        "SEW 2025-12-12",  "  fund 200 60.50", "  bank SEW 60.50", "  count 1",
                                        "GEN 2025-12-13",  "  fund 100 29.00", "  bank GEN 29.00", "  count 4",
                                        "SEW 2025-12-13",  "  fund 200 20.00", "  bank SEW 20.00", "  count 1",
                                        "GEN2 2025-12-13", "  fund 100 5.00",  "  bank GEN2 5.00", "  count 1"}));

    // Summary code -> the bank account it deposits to from then on.
    const struct History {
        const char* what;
        std::vector<std::pair<int, const char*>> moves;
    } histories[] = {
        {"Carr's 5.00 line (and Ames) to another account", {{4, "GEN2"}}},
        {"Carr's 10.00 line to another account, Dale's to the one Dale also holds", {{1, "GEN2"}}},
        {"both of Carr's GEN lines", {{1, "GEN2"}, {4, "GEN2"}}},
        {"a GEN line to SEW, an account Carr also holds", {{4, "SEW"}}},
        {"WATER and SEWER exchange their accounts", {{1, "SEW"}, {2, "GEN"}}},
        {"every code", {{1, "GEN2"}, {2, "SEW2"}, {4, "SEW"}, {5, "GEN"}}},
    };
    for (const History& history : histories) {
        SCOPED_TRACE(history.what);
        // The account is noted before its code is updated. The undo runs in the order the notes
        // were taken, which works because a history names a code once; with a code moved twice, it
        // would have to run backwards.
        std::vector<std::pair<int, std::string>> undo;
        for (const auto& [code, account] : history.moves) {
            const std::string id = std::to_string(code);
            undo.emplace_back(code,
                              Value("select BANK_ACCOUNT_CODE from CR_SUMMARY_CODES where CR_SUMMARY_ID = " + id));
            Exec(std::string("update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = '") + account +
                 "' where CR_SUMMARY_ID = " + id);
        }
        // Compares every line of every sheet with the first printing. The checks against the
        // stored amounts inside the lambda run again as well, so a difference also shows which
        // total went wrong.
        EXPECT_EQ(sheets(), before);
        for (const auto& [code, account] : undo)
            Exec("update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = '" + account +
                 "' where CR_SUMMARY_ID = " + std::to_string(code));
    }
}

// An office updated from the build before, whose distributions named no
// bank row: the update links each stored distribution to the row it was sent
// on, and every stored sheet keeps its transmittal's totals, then and after
// the summary codes move. Carr, Dale and Ames as above, and Eads (6.00 WATER,
// 3.00 PARK on GEN, 2.00 SEWER on SEW), whose code PARK moved to GEN2 before
// the update: its line goes with the one row of Eads it makes up exactly.
TEST(CrTransmittalSheetsOfAnEarlierRelease, KeepTheirStoredTotalsAfterTheUpdateWhateverCodesMove)
{
    qortest::SuiteSchemaEarlierRelease earlier("cr-receipt-dist-banks.sql");
    qortest::TempDir dir;
    const std::string path = dir.file("office.fdb");
    // The number returned here is compared with the one Open returns after the update, which has
    // to be higher.
    const int32_t before = earlier.MakeDatabase(path);
    fb::ConnectParams params;
    params.database = path;
    params.user = "SYSDBA";
    fb::Attachment a;
    a.connect(params);
    // Rows that others name come first: the cycle before the funds, then activities and accounts,
    // the subaccounts built from them, and the bank before its accounts.
    for (const char* sql : {
             "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, RECEIPT_CAPTION) "
             "values (5, 'Clerk', 'CLERK', 'Clerk of Courts')",
             "insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')",
             "insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('100', 'General', '01')",
             "insert into GL_CHT_FUNDS (FUND_CODE, DESCRIPTION, CYCLE_CODE) values ('200', 'Water', '01')",
             "insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('000', 'Activity')",
             "insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION) values ('10100', 'Cash')",
             "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, DESCRIPTION) "
             "values ('100', '000', '10100', '000', 'Cash')",
             "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, DESCRIPTION) "
             "values ('200', '000', '10100', '000', 'Cash')",
             "insert into BB_BANKS (BANK_ID, NAME) values (1, 'First National')",
             "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
             "SUBACCOUNT_CODE, ACTIVE_YN) values (1, 'GEN', '100', '000', '10100', '000', 'y')",
             "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
             "SUBACCOUNT_CODE, ACTIVE_YN) values (1, 'GEN2', '100', '000', '10100', '000', 'y')",
             "insert into BB_BANK_ACCOUNTS (BANK_ID, BANK_ACCOUNT_CODE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, "
             "SUBACCOUNT_CODE, ACTIVE_YN) values (1, 'SEW', '200', '000', '10100', '000', 'y')",
         })
        a.executeImmediate(sql);
    // Summary codes as the receipts were sent: 1 WATER and 4 GENB and 6
    // PARK on GEN, 5 WTR2 on GEN2 (fund 100), 2 SEWER on SEW (fund 200).
    for (const auto& [id, code, account, fund] :
         std::vector<std::tuple<int, const char*, const char*, const char*>>{{1, "WATER", "GEN", "100"},
                                                                             {2, "SEWER", "SEW", "200"},
                                                                             {4, "GENB", "GEN", "100"},
                                                                             {5, "WTR2", "GEN2", "100"},
                                                                             {6, "PARK", "GEN", "100"}})
        a.executeImmediate(std::string("insert into CR_SUMMARY_CODES (CR_SUMMARY_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                                       "SUMMARY_CODE, SUMMARY_CODE_UPPER, DEBIT_FUND_CODE, DEBIT_ACTIVITY_CODE, "
                                       "DEBIT_ACCOUNT_CODE, DEBIT_SUBACCOUNT_CODE, ACTIVE_YN) values (") +
                           std::to_string(id) + ", 1, '" + account + "', '" + code + "', '" + code + "', '" + fund +
                           "', '000', '10100', '000', 'y')");
    // Receipt -> its lines (summary code, amount) and bank rows (account, amount),
    // and the transmittals (account, amount) that sent them.
    struct Stored {
        const char* payer;
        std::vector<std::pair<int, const char*>> lines;
        std::vector<std::pair<const char*, const char*>> banks;
    };
    const Stored receipts[] = {
        {"Carr", {{1, "10.00"}, {4, "5.00"}, {2, "20.00"}}, {{"GEN", "15.00"}, {"SEW", "20.00"}}},
        {"Dale", {{1, "10.00"}, {5, "5.00"}}, {{"GEN", "10.00"}, {"GEN2", "5.00"}}},
        {"Ames", {{4, "4.00"}}, {{"GEN", "4.00"}}},
        {"Eads", {{1, "6.00"}, {6, "3.00"}, {2, "2.00"}}, {{"GEN", "9.00"}, {"SEW", "2.00"}}},
    };
    // Sums of the bank rows above: GEN 15.00 + 10.00 + 4.00 + 9.00 = 38.00, SEW 20.00 + 2.00 =
    // 22.00, GEN2 5.00. The place in this list plus one is the deposit key, which the links and
    // the sheets below rely on.
    const std::vector<std::pair<const char*, const char*>> transmittals{
        {"GEN", "38.00"}, {"SEW", "22.00"}, {"GEN2", "5.00"}};
    for (size_t t = 0; t < transmittals.size(); ++t)
        a.executeImmediate(
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, CR_DEPOSIT_DATE, "
            "CR_DEPOSIT_AMOUNT, STATUS, RECONCILED_YN, CR_DEPT_ID) values (" +
            std::to_string(t + 1) + ", 1, '" + transmittals[t].first + "', '2025-12-13', " + transmittals[t].second +
            ", 'tr', 'n', 5)");
    // Running keys over all receipts, raised before use so that they start at 1. One detail number
    // serves both the line and its distribution, as each line has exactly one.
    int detail = 0, bank = 0, link = 0;
    // Each distribution's key -> the bank row it was sent on.
    std::map<int, int> sentOn;
    for (size_t r = 0; r < std::size(receipts); ++r) {
        const Stored& receipt = receipts[r];
        const std::string id = std::to_string(r + 1);
        qor::Money due;
        // The sum of the lines is stored as due, as cash paid and as total paid with no change, so
        // each receipt is settled wholly in cash.
        for (const auto& line : receipt.lines) due += CrMoney(line.second);
        a.executeImmediate(
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CUSTOMER_NAME, "
            "AMOUNT_DUE, CASH_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CHANGE_DUE) values (" +
            id + ", 5, " + id + ", '" + receipt.payer + "', " + due.toString() + ", " + due.toString() + ", " +
            due.toString() + ", 0)");
        // Bank row keys of this receipt by account. The map starts empty for each receipt, so a
        // line cannot be tied to a bank row of another payer.
        std::map<std::string, int> rowOf;
        for (const auto& [account, amount] : receipt.banks) {
            rowOf[account] = ++bank;
            a.executeImmediate(
                "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, "
                "BANK_ACCOUNT_CODE, DEPOSIT_AMT) values (" +
                std::to_string(bank) + ", " + id + ", 1, '" + account + "', " + amount + ")");
            // A receipt is linked to the transmittal of each account it has a row for, so Carr
            // gets two links, to deposits 1 and 2.
            for (size_t t = 0; t < transmittals.size(); ++t)
                if (std::string(transmittals[t].first) == account)
                    a.executeImmediate(
                        "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, "
                        "CR_RECEIPT_ID, RECEIPTVOIDEDYN) values (" +
                        std::to_string(++link) + ", " + std::to_string(t + 1) + ", " + id + ", 'n')");
        }
        for (const auto& [code, amount] : receipt.lines) {
            ++detail;
            a.executeImmediate(
                "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, "
                "CR_TRANSACTION_CODE_ID, AMOUNT) values (" +
                std::to_string(detail) + ", " + id + ", 0, " + amount + ")");
            // The insert names no bank row, as the earlier release had none to name here. The
            // update has to supply that link.
            a.executeImmediate(
                "insert into CR_RECEIPT_DETAIL_DISTS (CR_RECEIPT_DETAIL_DIST_ID, CR_RECEIPT_DETAIL_ID, "
                "CR_SUMMARY_ID, CR_REPORTING_CAT_ID, AMOUNT) values (" +
                std::to_string(detail) + ", " + std::to_string(detail) + ", " + std::to_string(code) + ", 0, " +
                amount + ")");
            // Repeats the accounts the summary codes had when the receipts were sent: code 2 on
            // SEW, code 5 on GEN2, the rest on GEN. Eads's PARK line is distribution 8 and belongs
            // to bank row 6, her GEN row, whatever happens to the code afterwards.
            const char* account = code == 2 ? "SEW" : code == 5 ? "GEN2" : "GEN";
            sentOn[detail] = rowOf[account];
        }
    }
    // PARK moved before the update, to an account Eads holds no row of.
    a.executeImmediate("update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = 'GEN2' where CR_SUMMARY_ID = 6");
    // The test lets go of the file while Open updates it and connects again afterwards, so its
    // later statements are prepared against the updated tables.
    a.disconnect();

    {
        // The program options are needed while Open runs and end with this block, before the test
        // connects again.
        qortest::ScopedProgramOptions program;
        EXPECT_GT(qortest::SuiteSchemaEarlierRelease::Open(path), before);
    }
    a.connect(params);
    // Takes the SQL by value because it writes the deposit key into the text in place of the
    // parameter. The search tells upper from lower case, so both spellings of the name are
    // replaced. Each call has its own transaction and so reads the codes as they stand after the
    // last move.
    auto rows = [&](std::string sql, int deposit) {
        for (const char* name : {":cr_deposit_id", ":Cr_Deposit_ID"})
            for (size_t at = sql.find(name); at != std::string::npos; at = sql.find(name))
                sql.replace(at, std::string(name).size(), std::to_string(deposit));
        fb::Transaction tr(a);
        tr.start();
        fb::Statement q(tr);
        q.prepare(sql);
        std::vector<std::string> lines;
        for (q.open(); !q.eof(); q.next()) {
            std::string line;
            // The bar depends on the column's place and not on the text so far, so an empty column
            // keeps its bar. The cut by bars in the sheets below needs that.
            for (unsigned i = 0; i < q.fieldCount(); ++i) line += (i ? "|" : "") + q.field(i).asTrimmedString();
            lines.push_back(line);
        }
        q.close();
        tr.commit();
        return lines;
    };
    {
        fb::Transaction tr(a);
        tr.start();
        fb::Statement q(tr);
        // A distribution without a link reads as 0, which is no bank row here since their keys
        // start at 1. Comparing the whole maps also catches a distribution that was lost or added.
        q.prepare("select CR_RECEIPT_DETAIL_DIST_ID, coalesce(CR_RECEIPTS_BANKS_ID, 0) from CR_RECEIPT_DETAIL_DISTS");
        std::map<int, int> linked;
        for (q.open(); !q.eof(); q.next()) linked[q.field(0u).asInt32()] = q.field(1u).asInt32();
        q.close();
        tr.commit();
        EXPECT_EQ(linked, sentOn);
    }
    // Each sheet by fund, by bank account and in what was sent, and its
    // count of distributions.
    auto sheets = [&] {
        std::vector<std::string> lines;
        for (int deposit = 1; deposit <= static_cast<int>(transmittals.size()); ++deposit) {
            std::string line = std::to_string(deposit);
            for (const std::string& row : rows(kCrTransmittalMainSQL, deposit))
                line += " fund " + row.substr(row.rfind('|', row.rfind('|') - 1) + 1);
            for (const std::string& row : rows(kCrTransmittalBankTotalsSQL, deposit)) line += " bank " + row;
            line += " count " + rows(kCrTransmittalCountSQL, deposit).front();
            line += " sent " + rows("select TOTAL_AMOUNT from CR_RPT_TRANSMIT_VALUES(:cr_deposit_id)", deposit).front();
            lines.push_back(line);
        }
        return lines;
    };
    // Amounts are read straight from the database here, without the report's formatting, hence 38
    // and not 38.00. GEN counts six distributions: two of Carr, one each of Dale and Ames, and two
    // of Eads.
    const std::vector<std::string> stored{"1 fund General|38 bank GEN|First National|38 count 6 sent 38",
                                          "2 fund Water|22 bank SEW|First National|22 count 2 sent 22",
                                          "3 fund General|5 bank GEN2|First National|5 count 1 sent 5"};
    EXPECT_EQ(sheets(), stored);
    // These moves are not undone, so they build on each other and on the earlier move of PARK.
    // After the last one, all five codes deposit to an account other than the one their receipts
    // were sent on.
    for (const char* move : {"update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = 'GEN2' where CR_SUMMARY_ID in (1, 4)",
                             "update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = 'GEN' where CR_SUMMARY_ID in (2, 5)",
                             "update CR_SUMMARY_CODES set BANK_ACCOUNT_CODE = 'SEW' where CR_SUMMARY_ID in (1, 6)"}) {
        SCOPED_TRACE(move);
        a.executeImmediate(move);
        EXPECT_EQ(sheets(), stored);
    }
}

// Transmittals of one department, date and amount each have their row in
// the report's filter, told apart by their numbers, and each row prints its
// own transmittal; the other rows look as before.
TEST_F(CrTransmittalReports, EveryTransmittalOfADayHasItsRowAndPrintsItsOwnSheet)
{
    const qor::DateTime sentOn = qor::DateTime::fromDate(2025, 12, 13);
    // Each receipt is sent before the next is saved, which gives three transmittals. Saved
    // together and sent once, they would share a single GEN transmittal of 43.00.
    for (const char* amount : {"9.00", "17.00", "17.00"}) {
        Stored({{"NONE", amount}}, "Ellis Tack", amount, "0", "0", "0");
        SendOpenReceipts(sentOn);
    }
    // Two deposits share the amount 17.00, so the lowest and the highest key tell them apart; for
    // 9.00 there is one deposit and either would do. The check that first and second differ proves
    // that two were really made.
    auto key = [&](const char* pick, const char* amount) {
        return Value(std::string("select ") + pick +
                     "(CR_DEPOSIT_ID) from CR_DEPOSITS where CR_DEPOSIT_DATE = "
                     "'2025-12-13' and CR_DEPOSIT_AMOUNT = " +
                     amount);
    };
    const std::string nine = key("min", "9"), first = key("min", "17"), second = key("max", "17");
    ASSERT_NE(first, second);
    const std::string sew =
        Value("select CR_DEPOSIT_ID from CR_DEPOSITS where STATUS = 'tr' and BANK_ACCOUNT_CODE = 'SEW'");
    const std::string day13 = DateToDisplay(sentOn), day12 = DateToDisplay(kSentOn);
    const std::string dollars17 = CurrToDisplay(CrMoney("17.00"));
    {
        TCRTransmittalReportFilterForm form;
        // The form is not shown here, so its pending startup is run by hand before the list is
        // read.
        form.FormCore().RunPendingStartup();
        TIncCombo& combo = *form.cbTransmittal();
        // The number is added only where department, day and amount are the same, as for the two
        // of 17.00. In this list the later day comes first, and within a day the smaller amount.
        EXPECT_EQ(combo.Items().Texts(),
                  (std::vector<std::string>{"Clerk;" + day13 + ";" + CurrToDisplay(CrMoney("9.00")) + ";",
                                            "Clerk (Transmittal " + first + ");" + day13 + ";" + dollars17 + ";",
                                            "Clerk (Transmittal " + second + ");" + day13 + ";" + dollars17 + ";",
                                            "Clerk;" + day12 + ";" + CurrToDisplay(CrMoney("60.50")) + ";",
                                            "Clerk;" + day12 + ";" + CurrToDisplay(CrMoney("95.00")) + ";"}));
        // Keys run parallel to the items, so the row picked by index below leads to the deposit
        // with the key at the same place.
        EXPECT_EQ(combo.Keys(), (std::vector<std::string>{nine, first, second, sew, std::to_string(transmittal)}));
    }
    const struct {
        int row;
        std::string key;
        const char* amount;
    } rows[] = {{0, nine, "$9.00"}, {1, first, "$17.00"}, {2, second, "$17.00"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const std::string pdf = dir.file(row.key + ".pdf");
        TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
        ToPdf(runner, pdf);
        // Has to be queued before TakeFilterChoices, which brings up the form. The cast to a
        // reference throws if another dialog appears, so the test cannot quietly answer the wrong
        // one. The lambda refers to the loop's row, which is fine as it runs within the same pass.
        presenter.QueueDialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<TCRTransmittalReportFilterForm&>(dialog);
            form.FormCore().RunPendingStartup();
            form.cbTransmittal()->SelectItem(row.row);
            form.OKButton()->click();
        });
        ASSERT_TRUE(runner.TakeFilterChoices());
        runner.Preview();
        ASSERT_TRUE(runner.RunCompleted);
        EXPECT_EQ(runner.QueryParams().Value("cr_deposit_id"), row.key);
        const std::string text = PdfText(pdf);
        // The blank required after the key keeps a short number from matching the start of a
        // longer one, as 4 would in 41.
        EXPECT_TRUE(std::regex_search(text, std::regex("Transmittal:\\s+" + row.key + "\\s"))) << text;
        qortest::ExpectInOrder(text, {"Transmittal Report", "Clerk", day13, "Totals by Fund", "100", "Total",
                                      row.amount, "Totals by Bank Account", "GEN", "Total", row.amount});
    }
}

// Stores a transmittal of zero with no receipts linked to it, so the report has nothing to total.
// The run then ends with one message and NoRecords set, and leaves no PDF behind.
TEST_F(CrTransmittalReports, ATransmittalWithoutDistributionsHasNoRecords)
{
    auto& empty = dynamic_cast<TCRDeposit&>(*storage.CrDepositsWorking().AddModel());
    empty.SetCrDepositId(storage.NextGeneratorValue("cr_deposits_ids", 1));
    empty.SetBankId(1);
    empty.SetBankAccountCode("GEN");
    empty.SetCrDepositDate(kSentOn.days());
    empty.SetCrDepositAmount(qor::Money());
    empty.SetCrDeptId(5);
    empty.StoreStatusEnum(TCrDepositStatus::dsTransmittal);
    empty.SetReconciledYn("n");
    // The key is copied out before ApplyUpdates, so the rest of the test does not go back to the
    // working model.
    const int key = empty.CrDepositId();
    storage.ApplyUpdates();
    const std::string pdf = dir.file("empty.pdf");
    TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
    ToPdf(runner, pdf);
    runner.PrintForDeposit(key);
    EXPECT_TRUE(runner.NoRecords);
    EXPECT_EQ(runner.RecordCount, 0);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "No records were found that match the specified criteria.");
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// One runner is asked twice. The first time the filter form comes up and is rejected, so
// TakeFilterChoices answers false; with SkipFilterForm set it answers true, and the dialog count
// staying at one shows that no form was opened.
TEST_F(CrTransmittalReports, TheReportTreeAsksForTheTransmittalWhereTheFixedDocumentsSkipTheFilter)
{
    TCRRptTransmittalExec runner(txTemplate("deposits/TransmittalReport.rtm"));
    // Set before the choices are taken, because the form has its printer box shown or hidden by
    // the time the queued lambda looks at it.
    runner.AllowPrinterChoice = false;
    bool hidden = false;
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRTransmittalReportFilterForm&>(dialog);
        // Qt's isHidden speaks of the box itself, whereas isVisible would also be false just
        // because the dialog around it is not on screen.
        hidden = form.ckbToPrinter()->isHidden();
        dialog.reject();
    });
    EXPECT_FALSE(runner.TakeFilterChoices());
    EXPECT_TRUE(hidden) << "the printer choice follows AllowPrinterChoice";
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
    runner.SkipFilterForm = true;
    EXPECT_TRUE(runner.TakeFilterChoices());
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
}

// Takes the way the program itself takes: the template is found through the user's report list and
// not by a path, and printing follows the user's options. The templates, the seeded list and the
// options therefore have to be in place before the first document is shown.
TEST_F(CrTransmittalReports, TheEntryPointsPrintTheReportAndTheReceiptOfADeposit)
{
    Receive(transmittal, "40.00", "25.00", "30.00");
    ShipTemplates();
    // A new installation lists the standard report for the task, once, and
    // a user without a list of their own gets it.
    EXPECT_TRUE(SeedTransmittalReportList());
    EXPECT_FALSE(SeedTransmittalReportList());
    TCRVelnorMetadataSyncAppUserOptions().Run();
    EXPECT_EQ(PreferredReportTemplate("Print Transmittal"), kCrTransmittalReportTemplate);

    const std::string report = dir.file("report.pdf");
    PrintFormsDirectly(report);
    bool printDialog = false;
    // Queued before the document is asked for, because the dialog opens inside that call.
    AcceptPrintDialog(printDialog);
    ShowTransmittalReport(transmittal);
    EXPECT_TRUE(printDialog) << "printed, not previewed";
    EXPECT_TRUE(presenter.Messages.empty());
    ASSERT_TRUE(std::filesystem::exists(report));
    qortest::ExpectInOrder(PdfText(report), {"Transmittal Report", "Clerk", "General", "95.00",
                                             "Totals by Bank Account", "GEN", "Transmittal Amounts"});

    const std::string receipt = dir.file("receipt.pdf");
    // Without a new file name the receipt would go to the report's path, and the check for its own
    // file would fail.
    TQorReportBuilderDataModule::DefaultPrinterOutputFile() = receipt;
    // Set back so that the receipt has to show its own print dialog; the true left by the report
    // would otherwise satisfy the check.
    printDialog = false;
    AcceptPrintDialog(printDialog);
    ShowTransmittalReceipt(transmittal);
    EXPECT_TRUE(printDialog);
    EXPECT_TRUE(presenter.Messages.empty());
    ASSERT_TRUE(std::filesystem::exists(receipt));
    const std::string text = PdfText(receipt);
    qortest::ExpectInOrder(text, {"Velnor County",
                                  "Transmittal Receipt",
                                  "From Department:",
                                  "Clerk",
                                  std::to_string(transmittal),
                                  "Clerk of Courts",
                                  "Date Sent:",
                                  "12/12/2025",
                                  "Sent",
                                  "Received",
                                  "Cash",
                                  "40.00",
                                  "40.00",
                                  "Checks",
                                  "25.00",
                                  "25.00",
                                  "Credit Card/EFT",
                                  "30.00",
                                  "30.00",
                                  "Total",
                                  "$95.00",
                                  "$95.00",
                                  "Sent by (signature)",
                                  "Date",
                                  "Received by (signature)",
                                  "Date",
                                  "Page 1 of 1"});
    // One receipt, however many funds the transmittal has.
    EXPECT_EQ(text.find("Transmittal Receipt", text.find("Transmittal Receipt") + 1), std::string::npos) << text;
    ExpectPagesLikePictures(receipt, "TransmittalReceipt");
}

}  // namespace
