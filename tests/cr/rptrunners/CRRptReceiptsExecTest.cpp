// The receipt report runners against an embedded suite database of 60
// receipts: each runner's count and main calls, the condition texts it binds
// and the rows they select, the PDFs of the standard templates read back
// with pdftotext, the printed receipt and the receipt printer, the filter
// form's presets, and the refusals (rights, a condition too long for its
// parameter, a missing report table, Cancel).
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

#include "CRReportSearchCriteria.h"
#include "QorFormCore.h"
#include "CRRptReceiptsExec.h"
#include "CrRptRunnersTestDb.h"
#include "IncCombo.h"
#include "KYSTabbedFilterFrm.h"
#include "QorListBoxFilterFrame.h"
#include "QorReportBuilderDM.h"
#include "QorReportPreview.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "RightsTestDb.h"
#include "TestQorCheckBox.h"

using namespace qor::reports;

namespace crtest {
namespace {

// The tests run the templates that are shipped, not copies, so a change to a standard template
// shows up in the texts and pictures compared below.
std::string rptTemplate(const std::string& name)
{
    return std::string(QOR_STANDARD_REPORTS) + "/" + name;
}

// Runs the command through the shell and answers what it wrote to its standard output; error
// output is not captured. An exit code other than 0 fails the test but still returns the text read
// so far.
std::string rptTool(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
        EXPECT_EQ(::pclose(pipe), 0) << command;
    }
    return output;
}

// Reads the page count from the "Pages:" line of pdfinfo; stoi skips the blanks before the number
// and stops at the line's end. Without such a line the answer is -1, which matches no expected
// count.
int rptPages(const std::string& pdf)
{
    const std::string info = rptTool("pdfinfo " + pdf);
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The first page of the PDF at 50 dpi in grey against the committed picture
// fixtures/<name>.png: at most 1 % of the pixels differ by more than 64 grey
// levels. QOR_UPDATE_REPORT_PICTURES=1 writes the pictures afresh.
void rptExpectLikeReference(const std::string& pdf, const std::string& name)
{
    // With -singlefile pdftoppm adds just ".png" to this name and no page number, so the file can
    // be loaded under a known name.
    const std::string work = pdf + "-page";
    rptTool("pdftoppm -r 50 -gray -png -f 1 -l 1 -singlefile " + pdf + " " + work);
    const QImage got(QString::fromStdString(work + ".png"));
    ASSERT_FALSE(got.isNull()) << work;
    const std::string reference = std::string(QOR_RPTRUNNERS_FIXTURES) + "/" + name + ".png";
    // The new picture is written before the reference is loaded, so in an updating run the page is
    // compared with itself and passes. Such a run proves nothing about the layout; the written
    // pictures have to be looked at.
    if (std::getenv("QOR_UPDATE_REPORT_PICTURES")) got.save(QString::fromStdString(reference));
    const QImage expected(QString::fromStdString(reference));
    ASSERT_FALSE(expected.isNull()) << reference;
    // The loop below takes its bounds from one picture and reads both, so the sizes have to agree
    // before any pixel is compared.
    ASSERT_EQ(got.size(), expected.size());
    const QImage a = got.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = expected.convertToFormat(QImage::Format_Grayscale8);
    int64_t off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64) ++off;
    // Multiplying the count by 100 keeps the limit in whole numbers. A picture of 425 by 550, for
    // example, has 233,750 pixels and passes with up to 2,337 of them off.
    EXPECT_LE(off * 100, int64_t(a.width()) * a.height()) << name << ": " << off << " pixels differ";
}

// Finds each text after the one before; the position of the last.
size_t rptInOrder(const std::string& text, const std::vector<std::string>& items, size_t from = 0)
{
    // The search position moves behind each text found, so a text listed twice has to occur twice.
    // A caller can pass the returned position on as the next start and so check a later part of
    // the page.
    size_t at = from;
    for (const std::string& item : items) {
        const size_t found = text.find(item, at);
        EXPECT_NE(found, std::string::npos) << "\"" << item << "\" after " << at << "\n" << text;
        // The function returns a value, so it cannot use a fatal assertion. It records the miss
        // and stops, because positions of the remaining texts would mean little after it.
        if (found == std::string::npos) return at;
        at = found + item.size();
    }
    return at;
}

// Runs the report runners on the seeded receipts. PdfText prints and reads back the text, and Pdf
// adds the comparison with the stored picture for layouts that must not shift.
class CrRptRunners : public CrRptRunnersDb {
protected:
    // Prints the runner to a PDF and answers its text (pdftotext -layout).
    std::string PdfText(TQorMainCommonExec& runner, const std::string& name)
    {
        // The file name follows from the given name alone. Tests that need more than the text,
        // such as word boxes or the page count, build the same path again after the call.
        const std::string pdf = dir.file(name + ".pdf");
        runner.OutputDevice = "Portable Document Format (PDF)";
        // With the print dialog off the run goes straight to the file, so no dialog answer has to
        // be queued.
        runner.ReportModule().SetPrintDialogShown(false);
        runner.ReportModule().SetTextFileName(pdf);
        // A fixed print date keeps the printed page the same on every day the test runs; with
        // today's date the picture comparison would drift.
        runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 3, 2));
        runner.Preview();
        // No file gives an empty text, and the callers assert that the text is not empty before
        // they look into it.
        if (!std::filesystem::exists(pdf)) return {};
        return rptTool("pdftotext -layout " + pdf + " -");
    }
    // The same, and its first page looks like its picture.
    std::string Pdf(TQorMainCommonExec& runner, const std::string& name)
    {
        const std::string text = PdfText(runner, name);
        if (text.empty()) return {};
        const std::string pdf = dir.file(name + ".pdf");
        std::filesystem::create_directories(QOR_CR_REPORTS_SCREENS);
        // This picture is for people to look at and is not compared. The comparison in the next
        // call renders the page again next to the PDF.
        rptTool("pdftoppm -png -r 50 -f 1 -l 1 -singlefile " + pdf + " " + QOR_CR_REPORTS_SCREENS + "/" + name);
        rptExpectLikeReference(pdf, name);
        return text;
    }
    int Count(const std::string& sql) { return std::stoi(Value(sql)); }
};

// What the reports read is what the receipt classes stored: every receipt
// with its line, distribution and bank row; check rows for the check
// tenders; the warnings of the missing account; the void and the return with
// their reversing receipts.
TEST_F(CrRptRunners, TheReceiptsAreStoredWholeByTheReceiptClasses)
{
    // The status keys are looked up by their meaning, so the expected texts below do not depend on
    // the numbers the database gave them.
    const std::string voided = Status(TCrReceiptStatusEnum::esVoided);
    const std::string deposited = Status(TCrReceiptStatusEnum::esDeposited);
    const std::string returned = Status(TCrReceiptStatusEnum::esReturned);
    const std::string user = storage.ConnectedUser();
    const std::pair<std::string, std::string> cases[] = {
        {"select count(*) from CR_RECEIPTS", "62"},
        // One line, one distribution and one bank row on every receipt, the
        // distribution and the bank row of the line's amount.
        {"select count(*) from CR_RECEIPTS r join CR_RECEIPT_DETAILS d on d.CR_RECEIPT_ID = r.CR_RECEIPT_ID join "
         "CR_RECEIPT_DETAIL_DISTS x on x.CR_RECEIPT_DETAIL_ID = d.CR_RECEIPT_DETAIL_ID join CR_RECEIPT_BANKS b on "
         "b.CR_RECEIPT_ID = r.CR_RECEIPT_ID where x.AMOUNT = d.AMOUNT and b.DEPOSIT_AMT = d.AMOUNT and d.AMOUNT = "
         "r.AMOUNT_DUE",
         "62"},
        // 10.25 + 11.25 + ... + 70.25, less the void's 18.25 and the
        // return's 22.25.
        {"select cast(sum(AMOUNT) as numeric(18, 2)) from CR_RECEIPT_DETAILS", "2404.5"},
        // Check rows: the 30 receipts paid by check, with their numbers.
        {"select count(*) || ' ' || min(CHECK_NUMBER) || ' ' || max(CHECK_NUMBER) from CR_RECEIPT_CHECK_DETAILS",
         "30 1001 2059"},
        {"select list(CR_RECEIPT_ID, ',') from (select CR_RECEIPT_ID from CR_RECEIPTS_WARNINGS order by 1)",
         "1,16,31,46"},
        {"select distinct DESCR from CR_RECEIPTS_WARNINGS",
         "Account Number \"100-000-40100.000\" on line with description \"CRED fees\" was not found in G/L. "},
        {"select CR_RECEIPT_STATUS_CODE_ID || ' ' || HASBEENRETURNED_YN from CR_RECEIPTS where CR_RECEIPT_ID = 8",
         voided + " n"},
        // The returned receipt keeps its transaction date (46005).
        {"select CR_RECEIPT_STATUS_CODE_ID || ' ' || HASBEENRETURNED_YN || ' ' || VOID_REASON || ' ' || "
         "TRANSACTION_DATE from CR_RECEIPTS where CR_RECEIPT_ID = 12",
         deposited + " y NSF check 2025-12-14"},
        // The reversing receipts: key, original, number, status, reason.
        {"select list(t, '|') from (select r.CR_RECEIPT_ID || ' ' || r.CR_ORIG_RECEIPT_RETURNED_ID || ' ' || "
         "l.UIRECEIPTNBR || ' ' || r.CR_RECEIPT_STATUS_CODE_ID || ' ' || r.VOID_REASON as t from CR_RECEIPTS r join "
         "CR_RPT_RECEIPT_ROWS l on l.CR_RECEIPT_ID = r.CR_RECEIPT_ID where r.CR_ORIG_RECEIPT_RETURNED_ID is not null "
         "order by r.CR_RECEIPT_ID)",
         "61 8 P0000061 " + voided + " Voided by " + user + "|62 12 C0000062 " + returned + " NSF check"},
    };
    // Each query is written to yield one value, with lists folded into one text. For the sum,
    // receipt n of the first 60 is over 10.25 + n, so they make 615 + 1830 = 2445.00, and the two
    // reversing receipts take off 18.25 and 22.25, which leaves 2404.50.
    for (const auto& [sql, expected] : cases) EXPECT_EQ(Value(sql), expected) << sql;
}

// Checks the protocol between a runner and its main procedure: a first call that only counts, then
// a second call with the flag turned to "n" that fetches the rows.
TEST_F(CrRptRunners, EachRunnerCountsWithYAndReadsItsRowsWithN)
{
    // The receipt form runner refuses to be made for a user without this right, so the user must
    // be in place before the cases build their runners.
    qortest::UserWithRights printer(db, "printer", {"cr_print_receipts"});
    const std::string voided = Status(TCrReceiptStatusEnum::esVoided);
    const std::string returned = Status(TCrReceiptStatusEnum::esReturned);
    struct Case {
        const char* what;
        // The cases hold functions instead of runners, so a runner is made when its turn comes and
        // no two of them are alive together.
        std::function<std::unique_ptr<TCrRptProcedureExec>()> make;
        int rows;
        const char* procedure;
    };
    // One distribution on each of the 62 receipts, each with a debit and a
    // credit account.
    const int dists = 124;
    const Case cases[] = {
        {"receipts", [] { return std::make_unique<TCRRptReceiptsExec>(rptTemplate("receiptrpts/ReceiptsByDept.rtm")); },
         62, "cr_rpt_receipts_exec"},
        {"receipt forms",
         [] { return std::make_unique<TCRRptReceiptFormsExec>(rptTemplate("receiptfrms/Receipt.rtm")); }, 62,
         "cr_rpt_receipts_exec"},
        {"voided",
         [&] {
             auto runner = std::make_unique<TCRRptVoidedReceiptsExec>(rptTemplate("receiptrpts/VoidedReceipts.rtm"));
             // Without a status the voided report would list both reversing receipts. The voided
             // status narrows it to receipt 61, and the returned status in the next case narrows
             // the same procedure to receipt 62.
             runner->Criteria().StatusList = voided;
             return runner;
         },
         1, "cr_rpt_voidrcpt_exec"},
        {"returned",
         [&] {
             auto runner =
                 std::make_unique<TCRRptReturnedReceiptsExec>(rptTemplate("receiptrpts/ReturnedReceipts.rtm"));
             runner->Criteria().StatusList = returned;
             return runner;
         },
         1, "cr_rpt_voidrcpt_exec"},
        {"ledger distribution",
         [] { return std::make_unique<TCRRptLedgerDistExec>(rptTemplate("receiptrpts/LedgerDist.rtm")); }, dists,
         "cr_rpt_ledgerdist_mstr_exec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runner = c.make();
        // With the form skipped TakeFilterChoices has nothing to ask and accepts the criteria as
        // they were set, so no dialog is queued here.
        runner->SkipFilterForm = true;
        ASSERT_TRUE(runner->TakeFilterChoices());
        runner->RunAsSubReport();
        EXPECT_EQ(runner->ProcedureName, c.procedure);
        EXPECT_EQ(runner->CountField, "NbrofRecords");
        // A count read with "n" would be the first row's empty count.
        EXPECT_EQ(runner->RecordCount, c.rows);
        EXPECT_EQ(runner->ReportData().rowCount(), c.rows);
        // The flag is still at "n" after the run, which shows that the fetching call came last.
        EXPECT_EQ(runner->CountFlag(), "n");
        // The ledger procedure spells its flag in lower case, the receipt procedures in mixed
        // case, and the parameter is looked up under the procedure's own spelling.
        const std::string flagName = std::string(c.procedure) == "cr_rpt_ledgerdist_mstr_exec" ? "countonlyyn" : "CountOnlyYn";
        EXPECT_EQ(runner->QueryParams().Value(flagName).value_or("?"), "n");
        EXPECT_TRUE(runner->RunCompleted);
    }
}

// Each case sets up a runner, and the bound condition is compared with the one built from the same
// criteria. The row count then shows that the database understands the text and selects what is
// meant.
TEST_F(CrRptRunners, ConditionTextsAndTheRowsTheySelect)
{
    // The expected text is a function of the criteria because it is worked out after the run, from
    // the criteria the runner really used.
    struct Case {
        const char* what;
        std::function<void(TCRRptReceiptsExec&)> setUp;
        std::function<std::string(const TCRMRWSearchCriteria&)> where;
        bool tranCodes;
        int rows;
    };
    // Four receipts carry a warning: 1, 16, 31 and 46. This clause alone selects them.
    const std::string warnings = kCrRptWarningsClause;
    const Case cases[] = {
        {"no criteria", [](TCRRptReceiptsExec&) {}, [](const TCRMRWSearchCriteria&) { return std::string(); }, false,
         62},
        {"exemptions only, alone", [](TCRRptReceiptsExec& r) { r.SetExtraOptions("CR_RPT_RECEIPT_EXEC&EXEMPTIONSONLY"); },
         [&](const TCRMRWSearchCriteria&) { return warnings; }, false, 4},
        {"exemptions only with criteria",
         [](TCRRptReceiptsExec& r) {
             // The keyword works without the report key before it as well. Receipt 1 falls below
             // the beginning number 10, so of the four receipts with warnings 16, 31 and 46
             // remain, all of department 6.
             r.SetExtraOptions("EXEMPTIONSONLY");
             r.Criteria().DepartmentList = "6";
             r.Criteria().BeginReceiptNbr = 10;
         },
         [&](const TCRMRWSearchCriteria& c) { return c.WhereClause() + " and " + warnings; }, false, 3},
        {"transaction codes",
         [](TCRRptReceiptsExec& r) {
             // Transaction codes travel in a parameter of their own, TranCodeSQL, besides the
             // general condition. The flag of the case says whether that parameter has to be
             // filled.
             r.Criteria().BeginTranCode = "XFER";
             r.Criteria().EndTranCode = "XFER";
         },
         [](const TCRMRWSearchCriteria& c) { return c.WhereClause(); }, true, 30},
        {"a payer with an apostrophe",
         [](TCRRptReceiptsExec& r) {
             // The apostrophe would end the SQL text early if it were not doubled. The range also
             // has to take in longer names that begin with its end value: the six receipts are
             // those of O'Brien Plumbing.
             r.Criteria().BeginPayorName = "O'Brien";
             r.Criteria().EndPayorName = "O'Brien";
         },
         [](const TCRMRWSearchCriteria& c) { return c.WhereClause(); }, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCRRptReceiptsExec runner(rptTemplate("receiptrpts/ReceiptsByDept.rtm"));
        runner.SkipFilterForm = true;
        // The choices are set before TakeFilterChoices and the run, because the run builds its
        // parameters from them.
        c.setUp(runner);
        ASSERT_TRUE(runner.TakeFilterChoices());
        runner.RunAsSubReport();
        EXPECT_EQ(runner.QueryParams().Value("WhereSQL").value_or("?"), c.where(runner.Criteria()));
        const std::string tranCodes = runner.Criteria().TranCodeWhere();
        // An empty condition has to go with a case without codes, and a filled one with a case
        // that has them. Otherwise the comparison below could pass with both texts empty.
        EXPECT_EQ(tranCodes.empty(), !c.tranCodes);
        EXPECT_EQ(runner.QueryParams().Value("TranCodeSQL").value_or("?"), tranCodes);
        EXPECT_EQ(runner.ReportData().rowCount(), c.rows);
    }

    // The voided report: the reversing clause alone, then after criteria.
    TCRRptVoidedReceiptsExec voided(rptTemplate("receiptrpts/VoidedReceipts.rtm"));
    voided.SkipFilterForm = true;
    // No status is set yet, so the clause finds every receipt that reverses another: 61 for the
    // void and 62 for the return.
    voided.RunAsSubReport();
    EXPECT_EQ(voided.QueryParams().Value("WhereSQL").value_or("?"), kCrRptReversingClause);
    EXPECT_EQ(voided.ReportData().rowCount(), 2);
    // The same runner runs again with a status added. Its condition is built afresh and not
    // appended to the last one, and the reversing clause moves behind the criteria with an "and".
    voided.Criteria().StatusList = Status(TCrReceiptStatusEnum::esVoided);
    voided.RunAsSubReport();
    EXPECT_EQ(voided.QueryParams().Value("WhereSQL").value_or("?"),
              voided.Criteria().WhereClause() + " and " + kCrRptReversingClause);
    ASSERT_EQ(voided.ReportData().rowCount(), 1);
    const TQorReportRowSet& rows = voided.ReportData();
    EXPECT_EQ(FormatValue(rows.value(0, rows.fieldIndex("ORIG_UIRECEIPTNBR"))), "P0000008");
    EXPECT_EQ(FormatValue(rows.value(0, rows.fieldIndex("UIRECEIPTNBR"))), "P0000061");
}

// The ledger procedure takes three separate conditions: one for the receipts, one for the debit
// side and one for the credit side. An account range needs the last two, since each distribution
// gives a row for either side.
TEST_F(CrRptRunners, LedgerDistributionBindsItsThreeFragments)
{
    TLedgerSearchCriteria criteria;
    criteria.BeginAccount = "200-000-40000.000";
    criteria.EndAccount = "200-000-40000.000";
    criteria.DepartmentKeys = "5";
    TCRRptLedgerDistExec runner(rptTemplate("receiptrpts/LedgerDist.rtm"));
    runner.SkipFilterForm = true;
    // The three texts are set by hand here because the filter form is skipped.
    runner.OutputOptions().WhereText = criteria.WhereClause();
    runner.OutputOptions().DebitText = criteria.DebitAccountClause();
    runner.OutputOptions().CreditText = criteria.CreditAccountClause();
    // Makes sure the account range really produced a condition; two empty texts would compare as
    // equal further down.
    ASSERT_FALSE(runner.OutputOptions().CreditText.empty());
    runner.RunAsSubReport();
    EXPECT_EQ(runner.QueryParams().Value("wheresql").value_or("?"), criteria.WhereClause());
    EXPECT_EQ(runner.QueryParams().Value("debitsql").value_or("?"), criteria.DebitAccountClause());
    EXPECT_EQ(runner.QueryParams().Value("creditsql").value_or("?"), criteria.CreditAccountClause());
    // The sewer credits of the XFER lines of department 5: its even
    // receipts 6, 12, ..., 60 and the return's reversing receipt 62.
    ASSERT_EQ(runner.ReportData().rowCount(), 11);
    const TQorReportRowSet& rows = runner.ReportData();
    // The distributions found also have a debit account. Those rows must be gone, because the
    // range holds the sewer account alone.
    for (int r = 0; r < rows.rowCount(); ++r) {
        EXPECT_EQ(FormatValue(rows.value(r, rows.fieldIndex("MSTR_ACNT"))), "200-000-40000.000");
        EXPECT_EQ(FormatValue(rows.value(r, rows.fieldIndex("MSTR_ACNTTYPE"))), "Credit");
    }
    // Sorted by account, side and receipt number.
    for (int r = 1; r < rows.rowCount(); ++r)
        EXPECT_LE(FormatValue(rows.value(r - 1, rows.fieldIndex("UIRECEIPTNBR"))),
                  FormatValue(rows.value(r, rows.fieldIndex("UIRECEIPTNBR"))));
}

// Follows one report from its criteria to the printed page: headings, groups, subtotals and
// totals, and which receipts appear at all.
TEST_F(CrRptRunners, ReceiptsByPayerWithSubtotalsPrintsEveryChosenRowInOrder)
{
    TCRRptReceiptsExec runner(rptTemplate("receiptrpts/ReceiptsByPayer.rtm"));
    runner.SkipFilterForm = true;
    runner.Criteria().DepartmentList = "5,7";
    // The department comes first because the template groups by it. The payer follows, so the rows
    // of one payer lie together inside a department.
    runner.SortFields = "dep_name_upper,customer_name_upper";
    TReceiptOutputOptions& output = runner.OutputOptions();
    output.SubTotalChecked = true;
    // The key names a field of the sort order above. A subtotal is printed when its value changes,
    // so unsorted payers would be split into several subtotals.
    output.SubTotalKey = "customer_name_upper";
    output.SubTotalCaption = "Payor Name";
    output.OrderByCaptions = "Department Name, Payor Name";
    // The screen values feed the heading and do not select rows. The name range A to Z is printed
    // although the criteria hold no payer range; the departments are chosen by DepartmentList
    // above.
    output.ScreenValues.add("DEPARTMENTNAMES=Clerk, Parks");
    output.ScreenValues.add("CBBEGINNAME=A");
    output.ScreenValues.add("CBENDNAME=Z");
    const std::string text = Pdf(runner, "CRRptReceiptsByPayer");
    ASSERT_FALSE(text.empty());

    rptInOrder(text, {"Receipts by Payer", "Subtotaled by:", "Payor Name"});
    for (const char* line : {"Payer Name Range:", "A to Z", "Departments:", "Clerk, Parks", "Order By:",
                             "Department Name, Payor Name", "Page 1 of"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Clerk before Parks, the payers of each in order with their subtotals.
    // The first column header is the first department's.
    const size_t clerk = text.find("Method");
    // The first department total closes the clerk's group, so the Parks rows begin behind it.
    const size_t parks = text.find("Department total");
    ASSERT_NE(parks, std::string::npos);
    // The names with accents are given as UTF-8 bytes, the encoding pdftotext answers in. A hex
    // escape takes in every hex digit that follows it, so the O and the blank after the escapes
    // also end them.
    const std::vector<std::string> payers = {"Abbott Farms", "Baker, Susan", "Cole Hardware", "Delgado Auto",
                                             "Evans Dairy", "Fischer Homes", "Grant, Walter", "MU\xC3\x91OZ, ELENA",
                                             "O'Brien Plumbing", "Zo\xC3\xAB Hart"};
    // All ten payers have to be found before the clerk's total. Without the comparison below, a
    // payer missing in Clerk could be found in the Parks group instead.
    size_t at = rptInOrder(text, payers, clerk);
    EXPECT_LT(at, parks);
    // The subtotal 110.50 is made of the clerk's receipts 30 and 60 for this payer, 40.25 + 70.25.
    rptInOrder(text, {"Subtotal", "Payor Name", "ABBOTT FARMS",
                      "110.50"},
               clerk);
    // The clerk's receipts 3, 6 and so on to 60 make 835.00, and the reversing receipt 62 takes
    // off 22.25. The search for the Parks payers starts behind this total.
    at = rptInOrder(text, {"Department total", "Clerk", "812.75"}, clerk);
    at = rptInOrder(text, payers, at);
    rptInOrder(text, {"Department total", "Parks", "796.75", "Report total", "1,609.50"},
               at);
    // Every receipt of the two departments once; none of the treasurer.
    for (int i = 1; i <= 62; ++i) {
        // The printed number is read from the database, since its first letter depends on the
        // department.
        const std::string number = Value("select UIRECEIPTNBR from CR_RPT_RECEIPT_ROWS where CR_RECEIPT_ID = " +
                                         std::to_string(i));
        // Department 6 is the treasurer, the one left out of the list. The check works in both
        // directions: a chosen receipt must be on the page and another one must not.
        const bool chosen = Count("select CR_DEPT_ID from CR_RECEIPTS where CR_RECEIPT_ID = " + std::to_string(i)) != 6;
        EXPECT_EQ(text.find(number) != std::string::npos, chosen) << number;
    }
    // One row per run of the parameters, the last one printed.
    ASSERT_EQ(runner.FilterInfo().rowCount(), 2);
    EXPECT_EQ(FormatValue(runner.FilterInfo().value(1, runner.FilterInfo().fieldIndex("SubTotalBy"))), "Y");
    EXPECT_EQ(FormatValue(runner.FilterInfo().value(1, runner.FilterInfo().fieldIndex("UISubTotalOrderField"))),
              "Payor Name");
}

// Hiding the detail lines must not change the sums, so the three department totals are the same as
// with all receipts printed: 812.75 + 796.75 + 795.00 = 2,404.50.
TEST_F(CrRptRunners, TotalsOnlyHidesTheReceiptsButKeepsTheTotals)
{
    TCRRptReceiptsExec runner(rptTemplate("receiptrpts/ReceiptsByDept.rtm"));
    runner.SkipFilterForm = true;
    runner.SortFields = "dep_name_upper,receipt_num";
    runner.OutputOptions().TotalsOnlyChecked = true;
    const std::string text = Pdf(runner, "CRRptReceiptsTotalsOnly");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("Totals only"), std::string::npos) << text;
    // The name of a payer stands for the receipt lines here; if any of them were printed, names
    // like this one would show up.
    EXPECT_EQ(text.find("Abbott Farms"), std::string::npos) << text;
    EXPECT_EQ(text.find("Subtotal"), std::string::npos) << text;
    rptInOrder(text, {"Clerk", "Department total", "812.75", "Parks", "Department total",
                      "796.75", "Treasurer", "Department total", "795.00", "Report total",
                      "2,404.50"});
}

// Receipts by Department exported as a text file, six receipts of the
// clerk, one with a payer of 30 characters: each receipt on a line of its
// own with its date, payer and amount whole, its line of detail on the line
// below, and the department's total after them with its caption whole.
TEST_F(CrRptRunners, TheTextFileGivesEachPrintedLineALineOfItsOwnAndCutsNoField)
{
    const std::string longPayer = "Millbrook Valley Hardware Inc.";
    // The test is about a field filled to exactly this length, so a changed name should stop it at
    // once.
    ASSERT_EQ(longPayer.size(), 30u);
    Exec("update CR_RECEIPTS set CUSTOMER_NAME = '" + longPayer + "' where CR_RECEIPT_ID = 3");
    TCRRptReceiptsExec runner(rptTemplate("receiptrpts/ReceiptsByDept.rtm"));
    runner.SkipFilterForm = true;
    runner.Criteria().DepartmentList = "5";
    // The clerk has every third receipt, so an end of 18 leaves 3, 6, 9, 12, 15 and 18. Reversing
    // receipt 62 lies outside the range, and receipt 12 counts in full.
    runner.Criteria().EndReceiptNbr = 18;
    runner.SortFields = "dep_name_upper,receipt_num";
    const std::string file = dir.file("CRRptReceiptsByDept.txt");
    runner.OutputDevice = "Text File";
    runner.ReportModule().SetPrintDialogShown(false);
    runner.ReportModule().SetTextFileName(file);
    runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 3, 2));
    runner.Preview();
    std::vector<std::string> lines;
    std::istringstream in(qortest::readFile(file));
    for (std::string line; std::getline(in, line);) {
        // Drops the carriage return of a Windows line end, which would otherwise be the last
        // character and defeat the checks for the amount at the end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    // The length is compared first, because a line shorter than the ending would make the start
    // position wrap around.
    const auto endsWith = [](const std::string& line, const std::string& end) {
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    };

    const struct {
        const char* number;
        const char* date;
        std::string payer;
        const char* code;
        const char* amount;
    } receipts[] = {
        {"C0000003", "12/12/2025", longPayer, "NONE", "13.25"}, {"C0000006", "12/15/2025", Payer(6), "XFER", "16.25"},
        {"C0000009", "12/11/2025", Payer(9), "NONE", "19.25"},  {"C0000012", "12/14/2025", Payer(12), "XFER", "22.25"},
        {"C0000015", "12/10/2025", Payer(15), "NONE", "25.25"}, {"C0000018", "12/13/2025", Payer(18), "XFER", "28.25"},
    };
    // The position moves forward with each receipt, so the receipts have to come in this order.
    auto at = lines.begin();
    for (const auto& r : receipts) {
        SCOPED_TRACE(r.number);
        const auto line =
            std::find_if(at, lines.end(), [&r](const std::string& l) { return l.find(r.number) != std::string::npos; });
        // The detail is read from the next line, so that line has to exist too before the iterator
        // is moved onto it.
        ASSERT_TRUE(line != lines.end() && line + 1 != lines.end()) << qortest::readFile(file);
        // The fields are expected with single blanks between them. A cut payer name or one run
        // into the next column would break this text.
        EXPECT_NE(line->find(std::string(r.number) + " " + r.date + " " + r.payer + " "), std::string::npos) << *line;
        EXPECT_TRUE(endsWith(*line, std::string(" ") + r.amount)) << *line;
        const std::string& detail = *(line + 1);
        // The detail line is indented, so the code is compared at the first character that is not
        // blank. Five characters are the four of the code and the blank behind it.
        const size_t code = detail.find_first_not_of(' ');
        EXPECT_TRUE(code != std::string::npos && detail.compare(code, 5, std::string(r.code) + " ") == 0) << detail;
        EXPECT_TRUE(endsWith(detail, std::string(" ") + r.amount)) << detail;
        // Steps over the receipt line and its detail line. After the last receipt this is the line
        // right below, where the department total must stand.
        at = line + 2;
    }
    ASSERT_TRUE(at != lines.end());
    EXPECT_NE(at->find("Department total Clerk "), std::string::npos) << *at;
    // 13.25 + 16.25 + 19.25 + 22.25 + 25.25 + 28.25 = 124.50.
    EXPECT_TRUE(endsWith(*at, " 124.50")) << *at;
}

// The exception report takes a ready condition from its caller instead of criteria, adds the
// clause for warnings and prints at once.
TEST_F(CrRptRunners, ExceptionReportShowsTheWarningsOfEachReceipt)
{
    TCRRptReceiptsExec runner(rptTemplate("receiptrpts/RcptExpt.rtm"));
    runner.OutputDevice = "Portable Document Format (PDF)";
    runner.ReportModule().SetPrintDialogShown(false);
    const std::string pdf = dir.file("exceptions.pdf");
    runner.ReportModule().SetTextFileName(pdf);
    runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 3, 2));
    // The answer is false although the report is printed, as the file below shows. A caller must
    // not read it as a failed run.
    EXPECT_FALSE(runner.RunExceptionReport(" receipt_num >= 10 "));
    EXPECT_EQ(runner.QueryParams().Value("WhereSQL").value_or("?"),
              std::string(" receipt_num >= 10 ") + " and " + kCrRptWarningsClause);
    // The exception run leaves the automatic search switched off.
    EXPECT_FALSE(runner.AllowAutoSearch());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::filesystem::create_directories(QOR_CR_REPORTS_SCREENS);
    rptTool("pdftoppm -png -r 50 -f 1 -l 1 -singlefile " + pdf + " " + QOR_CR_REPORTS_SCREENS + "/CRRptExceptions");
    rptExpectLikeReference(pdf, "CRRptExceptions");
    const std::string text = rptTool("pdftotext -layout " + pdf + " -");
    // The warning the receipt save recorded for the fines' credit account,
    // which is not in the chart.
    const std::string warning =
        "Account Number \"100-000-40100.000\" on line with description \"CRED fees\" was not found in G/L.";
    // Receipts 16, 31 and 46 make 26.25 + 41.25 + 56.25 = 123.75.
    rptInOrder(text, {"Receipt Exceptions", "Treasurer", "T0000016", warning, "T0000031", warning, "T0000046", warning,
                      "Department total", "3 receipts", "123.75"});
    // Receipt 1 has the same warning but lies below 10, so its absence shows that the caller's
    // condition was kept beside the clause for warnings.
    EXPECT_EQ(text.find("T0000001"), std::string::npos);
}

// The same distributions seen as totals of each account, with a debit and a credit side. No
// account range is set, so both sides are printed.
TEST_F(CrRptRunners, LedgerDistributionPdfTotalsEachAccount)
{
    TCRRptLedgerDistExec runner(rptTemplate("receiptrpts/LedgerDist.rtm"));
    runner.SkipFilterForm = true;
    TLedgerSearchCriteria criteria;
    criteria.DepartmentKeys = "5";
    // Only the receipt condition is filled; the debit and credit conditions stay empty and limit
    // nothing.
    runner.OutputOptions().WhereText = criteria.WhereClause();
    runner.OutputOptions().ScreenValues.add("DEPARTMENTNAMES=Clerk");
    const std::string text = Pdf(runner, "CRRptLedgerDist");
    ASSERT_FALSE(text.empty());
    // The clerk's 21 receipts debit the cash account with their 812.75;
    // the NONE lines credit 402.50 to revenue.
    rptInOrder(text, {"Ledger Distribution", "Departments:", "Clerk", "Account:", "100-000-10100.000", "Debit",
                      "Account total", "812.75", "Account:", "100-000-40000.000", "Credit", "Account total", "402.50",
                      "Report total"});
    EXPECT_EQ(text.find("Treasurer"), std::string::npos);
}

// Covers the way a receipt is printed at the counter: the user's receipt printer is taken, two
// copies are asked for, and neither a preview nor a print dialog comes up.
TEST_F(CrRptRunners, PrintedReceiptGoesToTheReceiptPrinterWithoutTheDialog)
{
    qortest::UserWithRights printer(db, "printer", {"cr_print_receipts"});
    TCRUserOption::WriteReceiptPrinter("Front Counter");
    // The question whether a printer exists goes through a function that can be exchanged. It is
    // shared by all runners, so the saved one has to be put back for the tests that follow.
    auto& available = TCRRptReceiptFormsExec::PrinterAvailable();
    const auto saved = available;
    available = [](const std::string& name) { return name == "Front Counter"; };
    TCRRptReceiptFormsExec runner(rptTemplate("receiptfrms/Receipt.rtm"));
    const std::string pdf = dir.file("receipt.pdf");
    // The output meant for the printer goes to this file, so the printed page can be read back
    // without a device.
    runner.ReportModule().SetPrinterOutputFile(pdf);
    runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 3, 2));
    // The printer option must be written and the lookup exchanged before this call, since it
    // settles which printer is used and whether the dialog is shown.
    runner.UseReceiptPrinter();
    runner.Copies = 2;
    // The preferences print forms directly: no preview.
    runner.OutputOptions().ToPrinter = true;
    runner.SkipFilterForm = true;
    runner.Criteria().SelectSingleReceipt(21);
    ASSERT_TRUE(runner.TakeFilterChoices());
    runner.Preview();
    available = saved;
    EXPECT_TRUE(presenter.Messages.empty());
    // A preview or a print dialog would have been presented and recorded here.
    EXPECT_TRUE(presenter.Dialogs.empty());
    EXPECT_FALSE(runner.ReportModule().PrintDialogShown());
    EXPECT_EQ(runner.ReportModule().PrintRequest().printer, "Front Counter");
    EXPECT_EQ(runner.ReportModule().PrintRequest().copies, 2);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::filesystem::create_directories(QOR_CR_REPORTS_SCREENS);
    rptTool("pdftoppm -png -r 50 -f 1 -l 1 -singlefile " + pdf + " " + QOR_CR_REPORTS_SCREENS + "/CRRptReceiptForm");
    rptExpectLikeReference(pdf, "CRRptReceiptForm");
    const std::string text = rptTool("pdftotext -layout " + pdf + " -");
    EXPECT_EQ(rptPages(pdf), 1);
    // Receipt 21: department 5, payer "Baker, Susan", one NONE line of
    // 31.25, a check 1021.
    rptInOrder(text, {"RECEIPT", "C0000021", "Received from", "Baker, Susan", "121 Main Street", "Millbrook",
                      "NONE", "31.25", "Amount due", "$31.25", "Total paid", "$31.25", "Change", "$0.00",
                      "Check numbers", "1021", "31.25"});
}

namespace {

// A word of `pdftotext -bbox` output: its box in points.
struct RptWordBox {
    // The values count from the top left corner of the page, so yMin is the upper edge and yMax
    // the lower one.
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The boxes of each occurrence of the word, in page order.
std::vector<RptWordBox> rptWordBoxes(const std::string& bboxXml, const std::string& word)
{
    std::vector<RptWordBox> boxes;
    // The bracket and the closing tag around the word make it match whole words only: "1021" is
    // not found inside "C0001021".
    const std::string tail = ">" + word + "</word>";
    for (size_t at = bboxXml.find(tail); at != std::string::npos; at = bboxXml.find(tail, at + 1)) {
        // The tail is found first and the opening tag is looked up backwards from it, so the
        // attributes belong to this word and not to an earlier one.
        const size_t open = bboxXml.rfind("<word", at);
        const std::string tag = bboxXml.substr(open, at - open);
        const auto attribute = [&](const char* name) {
            const size_t p = tag.find(std::string(name) + "=\"");
            // Skips the name, the equals sign and the quote; stod then reads up to the closing
            // quote. An attribute that is not there counts as 0.
            return p == std::string::npos ? 0.0 : std::stod(tag.substr(p + std::string(name).size() + 2));
        };
        boxes.push_back({attribute("xMin"), attribute("yMin"), attribute("xMax"), attribute("yMax")});
    }
    return boxes;
}

}  // namespace

// The printed receipt as a payer reads it: the column heads underlined below
// their text, not struck through; the check numbers right under their
// heading; a zip code entered without its +4 printed without the dash the
// zip edit leaves ("62701", not "62701-").
TEST_F(CrRptRunners, PrintedReceiptHeadsChecksAndZipCodeReadCleanly)
{
    // Reads positions and pixels as well as text, because a strike through a heading or a check
    // number far below it does not show in the extracted text.
    qortest::UserWithRights printer(db, "printer", {"cr_print_receipts"});
    // Stores the zip code with the dash at its end, as the edit leaves it. The printed form has to
    // drop the dash while the stored value keeps it.
    Exec("update CR_RECEIPTS set CITY = 'Springfield', STATE = 'IL', ZIPCODE = '62701-' where CR_RECEIPT_ID = 21");
    TCRRptReceiptFormsExec runner(rptTemplate("receiptfrms/Receipt.rtm"));
    const std::string pdf = dir.file("heads.pdf");
    runner.OutputDevice = "Portable Document Format (PDF)";
    runner.ReportModule().SetPrintDialogShown(false);
    runner.ReportModule().SetTextFileName(pdf);
    runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 3, 2));
    runner.SkipFilterForm = true;
    runner.Criteria().SelectSingleReceipt(21);
    ASSERT_TRUE(runner.TakeFilterChoices());
    runner.Preview();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = rptTool("pdftotext -layout " + pdf + " -");
    rptInOrder(text, {"Springfield", "IL", "62701"});
    EXPECT_EQ(text.find("62701-"), std::string::npos) << text;

    const std::string boxes = rptTool("pdftotext -bbox " + pdf + " -");
    // The check numbers start within a line below their heading.
    const auto numbers = rptWordBoxes(boxes, "numbers");
    const auto check = rptWordBoxes(boxes, "1021");
    // Each word has to occur exactly once, or the first box might belong to some other place on
    // the page.
    ASSERT_EQ(numbers.size(), 1u) << boxes;
    ASSERT_EQ(check.size(), 1u) << boxes;
    // The height of the heading serves as the measure of one line, so the check does not depend on
    // a fixed font size.
    const double line = numbers[0].yMax - numbers[0].yMin;
    EXPECT_GT(check[0].yMin, numbers[0].yMin);
    // The gap runs from the foot of the heading to the top of the number and must be smaller than
    // one line.
    EXPECT_LT(check[0].yMin - numbers[0].yMax, line) << "the check number lies far below its heading";

    // Each underlined head at 150 dpi: no pixel row through the middle of
    // its letters is dark across the word (a strike), and a dark row runs
    // across it at its foot (the underline).
    constexpr double kDpi = 150;
    rptTool("pdftoppm -r 150 -gray -png -f 1 -l 1 -singlefile " + pdf + " " + dir.file("heads"));
    const QImage page(QString::fromStdString(dir.file("heads.png")));
    ASSERT_FALSE(page.isNull());
    // Answers which share of a pixel row inside the word's box is dark, from 0 to 1. Letters
    // darken a row in part, while a drawn line darkens nearly all of it.
    const auto darkShare = [&](int y, const RptWordBox& box) {
        // Boxes are in points, 72 to the inch, and the picture has 150 pixels to the inch: 36
        // points become pixel 75. One pixel is trimmed on either side to keep the soft edges of a
        // line out of the share.
        const int x0 = static_cast<int>(box.xMin * kDpi / 72) + 1, x1 = static_cast<int>(box.xMax * kDpi / 72) - 1;
        int dark = 0;
        for (int x = x0; x <= x1; ++x) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        // Keeps the divisor at 1 or more for a box too narrow to have a pixel left after the
        // trimming.
        return double(dark) / std::max(1, x1 - x0 + 1);
    };
    for (const char* head : {"Code", "Description", "Quantity", "Amount", "Check"}) {
        SCOPED_TRACE(head);
        const auto found = rptWordBoxes(boxes, head);
        ASSERT_FALSE(found.empty());
        const RptWordBox& box = found.front();
        const int top = static_cast<int>(box.yMin * kDpi / 72), bottom = static_cast<int>(box.yMax * kDpi / 72);
        const int height = bottom - top;
        // For a word 20 pixels high these are rows 4 to 12 below its top, where a strike would
        // run. The limit of 0.8 leaves room for the letters' own strokes.
        for (int y = top + height / 5; y <= top + height * 3 / 5; ++y)
            EXPECT_LT(darkShare(y, box), 0.8) << "a line through the letters at row " << y - top << " of " << height;
        double underline = 0;
        // The search goes on from the middle rows to a third of the height below the box, rows 12
        // to 26 of a word 20 high, since the line may lie a little under the letters. The darkest
        // row counts.
        for (int y = top + height * 3 / 5; y <= bottom + height / 3; ++y) underline = std::max(underline, darkShare(y, box));
        EXPECT_GT(underline, 0.9) << "no underline at the word's foot";
    }
    // Keeps the upper third of the page, with the column heads, as a picture to look at; nothing
    // is compared with it.
    QImage crop = page.copy(0, 0, page.width(), page.height() / 3);
    crop.save(QString::fromStdString(std::string(QOR_CR_REPORTS_SCREENS) + "/CRRptReceiptHeads.png"));
}

// Three receipts of three departments, each paid in a different way, so one run shows the cash,
// check and electronic lines. Each page carries its own receipt and the common page count.
TEST_F(CrRptRunners, OneReceiptPerPageWithTendersAndChange)
{
    qortest::UserWithRights printer(db, "printer", {"cr_print_receipts"});
    TCRRptReceiptFormsExec runner(rptTemplate("receiptfrms/Receipt.rtm"));
    runner.SkipFilterForm = true;
    runner.Criteria().BeginReceiptNbr = 20;
    runner.Criteria().EndReceiptNbr = 22;
    // The order has to be by number alone. Sorted by department, the clerk's receipt 21 would come
    // before receipt 20 of Parks.
    runner.SortFields = "receipt_num";
    const std::string text = Pdf(runner, "CRRptReceiptForms");
    ASSERT_FALSE(text.empty());
    // 20: cash 35.25 with 5.00 change; 21: check 1021; 22: card.
    EXPECT_EQ(rptPages(dir.file("CRRptReceiptForms.pdf")), 3);
    // Receipt 20 is over 30.25, so 35.25 in cash gives 5.00 back.
    rptInOrder(text, {"P0000020", "Abbott Farms", "Cash", "$35.25", "Change", "$5.00", "Page 1 of 3", "C0000021",
                      "Baker, Susan", "1021", "Page 2 of 3", "T0000022", "Cole Hardware", "Electronic", "$32.25",
                      "Page 3 of 3"});
}

// A receipt printer that is set up but cannot be found must not swallow the receipt: the user is
// told its name and gets the preview with the normal print dialog.
TEST_F(CrRptRunners, AMissingReceiptPrinterIsNamedAndTheReceiptPreviewed)
{
    qortest::UserWithRights printer(db, "printer", {"cr_print_receipts"});
    TCRUserOption::WriteReceiptPrinter("Back Office Star");
    auto& available = TCRRptReceiptFormsExec::PrinterAvailable();
    const auto saved = available;
    available = [](const std::string&) { return false; };
    TCRRptReceiptFormsExec runner(rptTemplate("receiptfrms/Receipt.rtm"));
    runner.UseReceiptPrinter();
    // The lookup can be put back right away, because UseReceiptPrinter has already made its
    // decision; the preview below relies on what it left in the runner.
    available = saved;
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_NE(presenter.Messages[0].Text.find("\"Back Office Star\" is not available"), std::string::npos)
        << presenter.Messages[0].Text;
    bool previewed = false;
    // The answer has to be queued before the preview opens. It notes whether the dialog is the
    // preview form and then closes it without printing.
    presenter.QueueDialog([&](QDialog& dialog) {
        previewed = dynamic_cast<TQorReportPreviewForm*>(&dialog) != nullptr;
        dialog.reject();
    });
    // Even when the preferences print forms directly.
    runner.OutputOptions().ToPrinter = true;
    runner.SkipFilterForm = true;
    runner.Criteria().SelectSingleReceipt(13);
    ASSERT_TRUE(runner.TakeFilterChoices());
    runner.Preview();
    EXPECT_TRUE(previewed);
    EXPECT_FALSE(runner.PrintDirect);
    // The missing printer is not carried into the print request, so nothing would be sent to its
    // name.
    EXPECT_EQ(runner.ReportModule().PrintRequest().printer, "");
    EXPECT_TRUE(runner.ReportModule().PrintDialogShown());
}

// A user who has set up no receipt printer gets no message, and a printer chosen earlier is kept.
TEST_F(CrRptRunners, WithoutAReceiptPrinterPrinterAndDialogStay)
{
    qortest::UserWithRights printer(db, "printer", {"cr_print_receipts"});
    TCRRptReceiptFormsExec runner(rptTemplate("receiptfrms/Receipt.rtm"));
    // Chosen before UseReceiptPrinter, so that a call which wrongly cleared the printer would be
    // noticed.
    runner.ReportModule().SelectPrinter("Office Laser");
    runner.UseReceiptPrinter();
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_FALSE(runner.PrintDirect);
    EXPECT_EQ(runner.ReportModule().PrintRequest().printer, "Office Laser");
    EXPECT_TRUE(runner.ReportModule().PrintDialogShown());
}

TEST_F(CrRptRunners, RefusalsRightsLengthAndMissingTable)
{
    // No right to print receipts: no runner.
    try {
        // The right is checked in the constructor, so a refused runner never exists and cannot be
        // asked to print.
        TCRRptReceiptFormsExec runner(rptTemplate("receiptfrms/Receipt.rtm"));
        ADD_FAILURE() << "made without the right";
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), kCrRptNoPrintRight);
    }

    // A condition longer than WhereSQL (8000): refused before the call.
    TCRRptReceiptsExec runner(rptTemplate("receiptrpts/ReceiptsByDept.rtm"));
    runner.SkipFilterForm = true;
    std::string departments;
    // 2000 keys of four digits and 1999 commas make 9,999 characters, more than the parameter
    // holds even before the rest of the condition is added.
    for (int key = 1000; key < 3000; ++key) departments += (departments.empty() ? "" : ",") + std::to_string(key);
    runner.Criteria().DepartmentList = departments;
    const size_t length = runner.Criteria().WhereClause().size();
    ASSERT_GT(length, 8000u);
    try {
        // The condition must be refused as a whole. Cut to fit, it would be broken SQL or would
        // select other receipts than the user chose.
        runner.RunAsSubReport();
        ADD_FAILURE() << "ran with a condition of " << length;
    } catch (const ECrReportCriteriaTooLong& e) {
        EXPECT_EQ(std::string(e.what()), TCrReportProcedure::TooLongMessage("WhereSQL", length, 8000));
        EXPECT_NE(std::string(e.what()).find("WhereSQL holds " + std::to_string(length) + " characters; at most 8000"),
                  std::string::npos)
            << e.what();
    }
    // The refusal leaves no trace of a started run: no count, no rows and no progress form left
    // open.
    EXPECT_EQ(runner.RecordCount, 0);
    EXPECT_EQ(runner.ReportData().rowCount(), 0);
    EXPECT_EQ(runner.ProgressForm(), nullptr);
    // Exactly the width still runs.
    runner.Criteria().DepartmentList = "5";
    // The same runner can be used again once the condition fits. The 21 rows are the clerk's 20
    // receipts and reversing receipt 62.
    runner.RunAsSubReport();
    EXPECT_EQ(runner.ReportData().rowCount(), 21);

    try {
        // An unknown table raises an error with its name in it, so a template that asks for a
        // wrong table is noticed instead of printing an empty section.
        runner.DetailTables().TableByName("ReceiptMemos");
        ADD_FAILURE() << "found a table the runner does not have";
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), "Report Table ReceiptMemos not found");
    }
}

TEST_F(CrRptRunners, CancelInTheFilterFormRunsNothing)
{
    TCRRptReceiptsExec runner(rptTemplate("receiptrpts/ReceiptsByDept.rtm"));
    presenter.QueueDialog([](QDialog& dialog) {
        // The form's start-up work is still pending when the dialog is presented, so it is run
        // first, and Cancel meets a form that is fully set up.
        TQorFormCore::Of(&dialog)->RunPendingStartup();
        TQorScriptedDialogPresenter::ClickButton(dialog, "CancelButton");
    });
    EXPECT_FALSE(runner.TakeFilterChoices());
    // Neither a filter row nor a report row exists after Cancel, so no part of the run has begun.
    EXPECT_EQ(runner.FilterInfo().rowCount(), 0);
    EXPECT_EQ(runner.ReportData().rowCount(), 0);
    EXPECT_EQ(presenter.Unanswered, 0);
}

// Keywords in a template's options set the form up before the user sees it. The test reads the
// presets inside the dialog, presses OK and follows the choices into the runner and its rows.
TEST_F(CrRptRunners, TemplateKeywordsPresetTheFilterForm)
{
    const std::string notDeposited = Status(TCrReceiptStatusEnum::esNotDeposited);
    const std::string pending = Status(TCrReceiptStatusEnum::esPending);
    const std::string voided = Status(TCrReceiptStatusEnum::esVoided);
    TCRRptReceiptsExec runner(rptTemplate("receiptrpts/NotDeposited.rtm"));
    runner.SetExtraOptions("NODEPOSITONLY&ORDERBYCUSTNAME");
    std::vector<std::string> statuses;
    std::string first, second;
    bool firstReadOnly = false;
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRReceiptFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        const qor::StringList& keys = form.frameStatus()->CheckedKeysList();
        for (int i = 0; i < keys.count(); ++i) statuses.push_back(keys[i]);
        first = form.SortByIncCombo(1)->Text();
        second = form.SortByIncCombo(2)->Text();
        // A locked first level may show as a disabled box or as one that is read-only, and either
        // will do.
        firstReadOnly = !form.SortByIncCombo(1)->isEnabled() || form.SortByIncCombo(1)->ComboReadOnly();
        // Asks for a subtotal without naming a field; the form has to derive the key from the
        // order.
        form.ckbSubTotal()->setChecked(true);
        form.OKButton()->click();
    });
    ASSERT_TRUE(runner.TakeFilterChoices());
    // Both lists are sorted because the set of statuses matters here and not the order in which
    // the form lists them.
    std::sort(statuses.begin(), statuses.end());
    std::vector<std::string> expected = {notDeposited, pending, voided};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(statuses, expected);
    EXPECT_EQ(first, "Department Name");
    EXPECT_EQ(second, "Payor Name");
    EXPECT_TRUE(firstReadOnly);
    EXPECT_TRUE(runner.OutputOptions().SubTotalChecked);
    // The subtotal goes by the second level, the payer. The department is the first level and has
    // its total anyway.
    EXPECT_EQ(runner.OutputOptions().SubTotalKey, "customer_name_upper");
    EXPECT_EQ(runner.SortFields, runner.OutputOptions().OrderByKeys);
    EXPECT_NE(runner.SortFields.find("customer_name_upper"), std::string::npos) << runner.SortFields;
    runner.RunAsSubReport();
    const std::string where = runner.Criteria().WhereClause();
    EXPECT_NE(where.find("cr_receipt_status_code_id in"), std::string::npos) << where;
    // Not deposited, pending and voided, of the user's department (Clerk,
    // preset): its 20 receipts less the deposited 9, 24, 39 and 54 and the
    // returned 12 (its reversing receipt 62 is returned too).
    EXPECT_EQ(runner.ReportData().rowCount(), 15);
}

// The voided and returned receipts as the clerk reads them: a returned item
// entered as a receipt of its own (Cash Adjustments, Return Item, "Create a
// new returned item receipt") has no original receipt and is listed all the
// same, the voided report keeps to receipts that reverse another, a long
// reason wraps in its own column beside the amount, and a receipt without a
// transaction date shows no date.
TEST_F(CrRptRunners, ReversalsArePrintedWithTheirReasonBesideTheirAmount)
{
    // The reason is far longer than its column, so it has to wrap. Its words are looked up one by
    // one on the printed page further down.
    const std::string reason = "Returned by the bank: account closed, no further presentment of this check";
    // The returned item as the return tool saves it: returned, of no
    // original, with its reason and the amount paid back (transaction date
    // left blank).
    TCRReceipt& item = NewReceipt(TCrReceiptStatusEnum::esReturned);
    item.SetCrReceiptId(63);
    item.SetReceiptNum(63);
    item.SetCrDeptId(5);
    item.SetCustomerName("Abbott Farms");
    item.SetModifiedby("CLERK");
    item.SetPaymentDate(kRptToday);
    // Day 0 is stored as 12/30/1899, the date that must not appear in print.
    item.SetTransactionDate(0);
    item.SetVoidReason(reason);
    // The line, the amount due and the payment all carry the same negative amount, so the receipt
    // balances as a repayment of 25.00.
    TypeLine(item, "NONE", CrMoney("-25.00"));
    item.SetAmountDue(CrMoney("-25.00"));
    item.SetCrPaymentTypeId(8);
    item.SetCheckAmountPaid(CrMoney("-25.00"));
    item.SetTotalAmountPaid(CrMoney("-25.00"));
    item.SaveTransactions();
    // The saved receipt has to reach the database before the runners start, because they read it
    // there.
    storage.ApplyUpdates();
    // The void's receipt without a transaction date, voided for a long reason.
    Exec("update CR_RECEIPTS set TRANSACTION_DATE = '1899-12-30', VOID_REASON = " + QuotedSql(reason) +
         " where CR_RECEIPT_ID = 61");

    struct Case {
        const char* what;
        std::function<std::unique_ptr<TCRRptReceiptsExec>()> make;
        TCrReceiptStatusEnum status;
        std::string where;  // beyond the criteria
        std::vector<std::string> printed;
        const char* amount;  // the long reason's row
    };
    // Receipt 63 reverses nothing, so the reversing clause would hide it. That is why the returned
    // report is expected with the criteria alone, while the voided report keeps the clause. The
    // returned total is -22.25 - 25.00 = -47.25.
    const Case cases[] = {
        {"voided",
         [] { return std::make_unique<TCRRptVoidedReceiptsExec>(rptTemplate("receiptrpts/VoidedReceipts.rtm")); },
         TCrReceiptStatusEnum::esVoided,
         std::string(" and ") + kCrRptReversingClause,
         {"Voided Receipts", "P0000061", "Fischer Homes", "P0000008", "-18.25", "Report total", "-18.25"},
         "-18.25"},
        {"returned",
         [] { return std::make_unique<TCRRptReturnedReceiptsExec>(rptTemplate("receiptrpts/ReturnedReceipts.rtm")); },
         TCrReceiptStatusEnum::esReturned,
         "",
         {"Returned Receipts", "C0000062", "Cole Hardware", "C0000012", "NSF check", "-22.25", "C0000063",
          "Abbott Farms", "-25.00", "Report total", "-47.25"},
         "-25.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TCRRptReceiptsExec> runner = c.make();
        runner->SkipFilterForm = true;
        runner->Criteria().StatusList = Status(c.status);
        runner->SortFields = "dep_name_upper,payment_date";
        // Gives CRRptVoided or CRRptReturned, the names of the stored pictures.
        const std::string name = std::string("CRRpt") + (c.what[0] == 'v' ? "Voided" : "Returned");
        const std::string text = Pdf(*runner, name);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(runner->QueryParams().Value("WhereSQL").value_or("?"), runner->Criteria().WhereClause() + c.where);
        rptInOrder(text, c.printed);
        EXPECT_EQ(text.find("12/30/1899"), std::string::npos) << text;

        // Every word of the reason is printed, none of them over an amount.
        const std::string boxes = rptTool("pdftotext -bbox " + dir.file(name + ".pdf") + " -");
        const std::vector<RptWordBox> amounts = rptWordBoxes(boxes, c.amount);
        ASSERT_FALSE(amounts.empty()) << boxes;
        // Splitting at blanks leaves the punctuation on the words, as in "bank:", which is also
        // how pdftotext lists them.
        std::istringstream words(reason);
        for (std::string word; words >> word;) {
            SCOPED_TRACE(word);
            const std::vector<RptWordBox> found = rptWordBoxes(boxes, word);
            EXPECT_FALSE(found.empty()) << "not printed";
            // Two boxes overlap when they do so both across and down the page; boxes that just
            // touch are allowed. The word is held against each place where the amount is printed,
            // the report total included.
            for (const RptWordBox& w : found)
                for (const RptWordBox& a : amounts)
                    EXPECT_FALSE(w.xMax > a.xMin && w.xMin < a.xMax && w.yMax > a.yMin && w.yMin < a.yMax)
                        << "over the amount at " << a.xMin << "," << a.yMin;
        }
    }
}

// A void and its reversal before a deposit have no transaction date, and a
// receipt converted without a readable payment date has no payment date
// either: the database holds day 0 for them (12/30/1899), and no receipt
// report prints it, neither for the receipt nor as the original date of a
// reversal. The other receipts keep their dates.
TEST_F(CrRptRunners, AReceiptWithoutADatePrintsNoDate)
{
    qortest::UserWithRights printer(db, "printer", {"cr_print_receipts"});
    // Receipt 8 of Parks and its reversal 61; receipts 2 and 5 keep their
    // dates (12/11/2025 and 12/14/2025).
    Exec("update CR_RECEIPTS set TRANSACTION_DATE = '1899-12-30' where CR_RECEIPT_ID in (8, 61)");
    Exec("update CR_RECEIPTS set PAYMENT_DATE = '1899-12-30' where CR_RECEIPT_ID = 8");
    // The range 2 to 8 leaves receipts 2, 5 and 8 of Parks: two with dates to be printed beside
    // one without.
    const auto parks = [](TCRRptReceiptsExec& runner) {
        runner.Criteria().DepartmentList = "7";
        runner.Criteria().BeginReceiptNbr = 2;
        runner.Criteria().EndReceiptNbr = 8;
    };
    struct Case {
        const char* what;
        std::function<std::unique_ptr<TCrRptProcedureExec>()> make;
        std::vector<std::string> printed;  // in this order
    };
    const Case cases[] = {
        {"ledger distribution: transaction dates",
         [] {
             auto runner = std::make_unique<TCRRptLedgerDistExec>(rptTemplate("receiptrpts/LedgerDist.rtm"));
             TLedgerSearchCriteria criteria;
             // The department alone is chosen here, so reversing receipt 61, whose date is missing
             // too, is among the rows.
             criteria.DepartmentKeys = "7";
             runner->OutputOptions().WhereText = criteria.WhereClause();
             return runner;
         },
         {"Ledger Distribution", "P0000002", "12/11/2025", "P0000008", "P0000061"}},
        {"receipts by date: payment dates",
         [&] {
             auto runner = std::make_unique<TCRRptReceiptsExec>(rptTemplate("receiptrpts/ReceiptsByDate.rtm"));
             parks(*runner);
             return runner;
         },
         {"Receipts by Receipt Date", "P0000002", "12/11/2025", "P0000005", "12/14/2025", "P0000008"}},
        {"receipt forms: payment dates",
         [&] {
             auto runner = std::make_unique<TCRRptReceiptFormsExec>(rptTemplate("receiptfrms/Receipt.rtm"));
             parks(*runner);
             return runner;
         },
         {"P0000002", "12/11/2025", "P0000005", "12/14/2025", "P0000008"}},
        {"voided receipts: the reversed receipt's payment date",
         [] {
             auto runner = std::make_unique<TCRRptVoidedReceiptsExec>(rptTemplate("receiptrpts/VoidedReceipts.rtm"));
             // The status selects reversing receipt 61. Its original, receipt 8, has lost its
             // payment date, so this case covers the date taken from the other receipt.
             runner->Criteria().StatusList = Status(TCrReceiptStatusEnum::esVoided);
             return runner;
         },
         {"Voided Receipts", "P0000061", "Fischer Homes", "P0000008", "-18.25"}},
        {"returned receipts: dates that are there",
         [] {
             auto runner =
                 std::make_unique<TCRRptReturnedReceiptsExec>(rptTemplate("receiptrpts/ReturnedReceipts.rtm"));
             // Both dates exist here, so this case guards against a report that hides the missing
             // dates by printing none at all.
             runner->Criteria().StatusList = Status(TCrReceiptStatusEnum::esReturned);
             return runner;
         },
         {"Returned Receipts", "C0000062", "12/21/2025", "C0000012", "12/14/2025", "-22.25"}},
    };
    int printedCase = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TCrRptProcedureExec> runner = c.make();
        runner->SkipFilterForm = true;
        // A number for each case keeps the PDF files apart. The text is enough for this check, so
        // the pages are not compared with pictures.
        const std::string text = PdfText(*runner, "CRRptDateless" + std::to_string(++printedCase));
        ASSERT_FALSE(text.empty());
        rptInOrder(text, c.printed);
        EXPECT_EQ(text.find("12/30/1899"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace crtest
