// The deposit-side reports over an embedded suite database whose receipts
// and deposit the receipt rules and the deposit run made: the transaction
// summary's totals (exact and upper-case codes, no category, negative
// amounts, the last description, a failing row, a re-filter that finds
// nothing), the check endorsement's questions, lines and printer, the
// deposit slip of one deposit and each account's slip of split receipts,
// the bank deposit's detail statement, its lines and totals and its
// deposited and by-user templates, the cash drawer's order and parameters
// and its by-date template; each standard template printed to PDF and read
// back, and each run from the report tree through its filter and preview.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "CRBankDepostFilterFrm.h"
#include "CRCashDrawerReportFilterFrm.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDepositSlipFilterFrm.h"
#include "CRListRows.h"
#include "CRMRWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDeposits.h"
#include "CRReceiptPaymentsList.h"
#include "CRRptBankDepositExec.h"
#include "CRRptCashDrawerExec.h"
#include "CRRptCheckEndorsementAskFrm.h"
#include "CRRptCheckEndorsementExec.h"
#include "CRRptDepositCommon.h"
#include "CRRptDepositSlipExec.h"
#include "CRRptTransactionSummaryExec.h"
#include "CRUserOption.h"
#include "CrDepositsTestDb.h"
#include "CrFilterTestDb.h"
#include "KYSTabbedFilterFrm.h"
#include "QorExceptions.h"
#include "QorFormCore.h"
#include "QorListBoxFilterFrame.h"
#include "QorReportBuilderDM.h"
#include "QorReportDispatch.h"
#include "QorReportPreview.h"
#include "QorReportPrintDialog.h"
#include "QorRtmTables.h"
#include "ReportFixture.h"
#include "RightsTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

using namespace qor::reports;

namespace {

// ToPdf puts this name into a runner's OutputDevice, so that a report lands in a file the tests
// can read back with the PDF tools.
const char* const kPdfDevice = "Portable Document Format (PDF)";

// Runs the command through the shell and returns what it wrote to standard output. The exit status
// is dropped and standard error is not captured, so a tool that is missing or fails gives an empty
// or short text, and the expectation on that text is what reports it.
std::string drTool(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread gives a byte count and no closing zero, so each block is appended with its length.
        // The loop ends at the first read of zero bytes.
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
        ::pclose(pipe);
    }
    return output;
}

// Templates are taken straight from the standard reports folder named by the build, not copied, so
// a change to a shipped template shows up in these tests.
std::string drTemplate(const std::string& relative)
{
    return std::string(QOR_STANDARD_REPORTS) + "/" + relative;
}

// The search criteria hold statuses as text keys joined by commas, so the enum value goes through
// its key and then to a string.
std::string drStatus(TCrReceiptStatusEnum status)
{
    return std::to_string(TCrConvertEnum::ReceiptStatusKey(status));
}

// Deposits the department's receipts not yet deposited, on 3 March 2026; the
// deposits made.
std::vector<int32_t> drDepositOpenReceipts(const std::string& department)
{
    // Department and status are both set, so receipts of other departments and receipts that are
    // pending, voided, returned or imported stay out of the run. Seed relies on this when it saves
    // its later receipts, and the tests that deposit department 6 rely on it to leave 1004 alone.
    TCRMRWSearchCriteria selection;
    selection.DepartmentList = department;
    selection.StatusList = drStatus(TCrReceiptStatusEnum::esNotDeposited);
    TCRProcessDeposits run(selection);
    run.DepositDate = qor::DateTime::fromDate(2026, 3, 3);
    // The selection is checked before anything is processed. The ids are read from the run
    // afterwards, so a caller learns from the size of the list how many deposits were made.
    run.CheckSelection();
    run.ProcessAll();
    return run.CreatedDepositIds;
}

// Finds the column by name and formats the cell as text, so a test does not depend on the position
// of a field in the row set.
std::string drText(const TQorReportRowSet& rows, int row, const std::string& field)
{
    return FormatValue(rows.value(row, rows.fieldIndex(field)));
}

// The rows of a totals table as "code|upper|descr|count|amount" lines.
std::vector<std::string> drTotals(const TQorReportRowSet& rows, const std::string& code, const std::string& upper,
                                  const std::string& descr)
{
    // The lines keep the order of the table's rows, so a test that compares them directly also
    // fixes that order. The amount is taken as Money and not as formatted text, which shows its
    // four decimals: 10.00 - 4.25 + 7.1234 appears as 12.8734. A cell of another type makes
    // std::get throw.
    std::vector<std::string> lines;
    for (int i = 0; i < rows.rowCount(); ++i)
        lines.push_back(drText(rows, i, code) + "|" + drText(rows, i, upper) + "|" + drText(rows, i, descr) + "|" +
                        drText(rows, i, "Count") + "|" +
                        std::get<qor::Money>(rows.value(i, rows.fieldIndex("Amount"))).toString());
    return lines;
}

// Receipts saved through the receipt rules on two bank accounts (GEN of
// First National, SEW of Second Federal): cash, checks and a card, in two
// cash drawers' payment types (Cash, Check) and a credit card (Visa); one
// voided, one returned, one imported; receipts 1001 and 1002 deposited to
// GEN by a deposit run. Their lines use the codes "ab" (WATER, FEES), "cd"
// (WATER, no reporting category) and "sew" (SEWER, Licenses) of department
// 5 and "AB" (SEWER, Licenses) of department 6. ANNE took them all but
// 1003 and 1004, which CARL took.
class CrDepositReports : public crtest::CrFilterFormsDb {
protected:
    // The order matters: the options file must be set before an option is written, the rights must
    // be in the table before the user who holds them is made, and Seed comes last because it works
    // on the finished database and options. A fatal failure in here keeps the test body from
    // running.
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        crtest::CrFilterFormsDb::SetUp();
        // The user options live in the test's own temporary folder, so the endorsement settings
        // one test writes do not reach the next test or the options of the person running it.
        user_ = std::make_unique<TVelnorIniFile>(dir_.file("user.ini"), "Usr");
        // The option class is given a bare pointer, while user_ keeps the ownership. TearDown must
        // therefore take the pointer back before the fixture is destroyed.
        TCRUserOption::SetFile(user_.get());
        TCRUserOption::WriteDefaultDepartment("Clerk");
        // "Update or insert" lets the two rights be there already. A plain insert would fail on a
        // database whose script had put them in.
        for (const char* right : {"cr_print_receipts", "cr_view_reports"})
            Exec(std::string("update or insert into SY_ATH_RIGHTS (RIGHT_CODE) values ('") + right + "')");
        // Held by pointer so that a test can end this user early and put one with fewer rights in
        // her place, as the rights test of the endorsement does.
        clerk_ = std::make_unique<qortest::UserWithRights>(
            db, "clerk", std::vector<std::string>{"cr_print_receipts", "cr_view_reports"});
        Seed();
    }
    // Undoes what outlives the fixture: the static pointer to the options file and the static
    // printer check. The user goes first because she was made on the database that the base class
    // takes down last.
    void TearDown() override
    {
        clerk_.reset();
        TCRUserOption::SetFile(nullptr);
        TCRRptCheckEndorsementExec::PrinterInstalled() = defaultPrinters_;
        crtest::CrFilterFormsDb::TearDown();
    }

    // A transaction code with one row of that summary code and reporting
    // category ("null": none).
    void Code(int id, int dept, const std::string& code, const std::string& descr, int summary,
              const std::string& category)
    {
        // The upper-case column is worked out by the database from the same code, so "ab" in
        // department 5 and "AB" in department 6 share the upper code AB and differ only in
        // TRANS_CODE. The transaction summary must keep such a pair apart.
        Exec(
            "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
            "TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (" +
            std::to_string(id) + ", " + std::to_string(dept) + ", 3, " + QuotedSql(code) + ", " + QuotedSql(descr) +
            ", 'y', upper(" + QuotedSql(code) + "))");
        // The category goes into the statement unquoted, so the text "null" becomes an SQL null
        // and "1" a key. The detail's key is the code's id times ten plus one, 501 for code 50, so
        // it stays unique as long as the ids passed in are.
        Exec(
            "insert into CR_TRANSACTION_CODE_DETAILS (CR_TRANSACTION_CODE_DETAIL_ID, CR_TRANSACTION_CODE_ID, "
            "CR_REPORTING_CAT_ID, CR_SUMMARY_ID, DESCR, AMT_PCT) values (" +
            std::to_string(id * 10 + 1) + ", " + std::to_string(id) + ", " + category + ", " + std::to_string(summary) +
            ", 'row', 0)");
    }

    // What the payer handed over, as amounts in text. The check amount is not worked out from the
    // list of checks, so whoever fills it in must make the two agree: "60" goes with checks of 20
    // and 40. Change is counted apart and does not lower the amounts paid.
    struct Tender {
        const char* cash = "0";
        const char* check = "0";
        const char* card = "0";
        std::vector<std::pair<std::string, const char*>> checks;  // number, amount
        const char* change = "0";                                 // handed back from the drawer
    };
    // The other parts keep their default of "0". A caller that needs change or a second kind of
    // money sets it on the returned copy.
    static Tender Cash(const char* amount)
    {
        Tender tender;
        tender.cash = amount;
        return tender;
    }
    static Tender Card(const char* amount)
    {
        Tender tender;
        tender.card = amount;
        return tender;
    }
    // The list may be empty: receipt 1007 is paid by a check of 20 whose number nobody entered,
    // which is how the endorsement comes to ask about a check without a number.
    static Tender Checks(const char* amount, std::vector<std::pair<std::string, const char*>> checks)
    {
        Tender tender;
        tender.check = amount;
        tender.checks = std::move(checks);
        return tender;
    }
    // A receipt numbered `number`, saved by the receipt rules and applied:
    // its detail, distribution, bank and check rows are the save's.
    void Receipt(int number, int dept, const std::string& payer, int paymentType, TCrReceiptStatusEnum status,
                 const std::vector<std::pair<const char*, const char*>>& lines, const Tender& tender,
                 qor::DateTime paid = qor::DateTime::fromDate(2026, 3, 2), const std::string& clerk = "ANNE")
    {
        // NewReceipt makes the object and its key, and the rest of the method fills it in as the
        // receipt window would. The lines go in before the amounts paid, since setting a check
        // amount works from what is due.
        TCRReceipt& receipt = NewReceipt(status);
        receipt.SetCrDeptId(dept);
        // The number is left at zero here, because the save takes it from the department's next
        // number, which is set further down.
        receipt.SetReceiptNum(0);
        receipt.SetCustomerName(payer);
        receipt.SetCrPaymentTypeId(paymentType);
        receipt.SetPaymentDate(paid.days());
        receipt.SetTransactionDate(paid.days());
        receipt.SetModifiedby(clerk);
        // The name goes unchanged into the upper-case column too, so a clerk must be passed in
        // capitals, as ANNE and CARL are, for the by-user filter to find her.
        receipt.SetModifiedbyUpper(clerk);
        for (const auto& [code, amount] : lines) AddLine(receipt, code, crtest::CrMoney(amount));
        // The total is what was handed over, change included. For 20.00 in cash with 2.50 back the
        // total paid is 20.00 and the amount due is set to 17.50.
        const qor::Money total =
            crtest::CrMoney(tender.cash) + crtest::CrMoney(tender.check) + crtest::CrMoney(tender.card);
        // The check first: a check amount sets the cash to the rest of
        // what is due, and the cash then stands as given.
        receipt.SetCheckAmountPaid(crtest::CrMoney(tender.check));
        // Must follow the check amount. In the other order a receipt of 60.00 due, paid by 60.00
        // in cash, would have its cash worked out anew by the check's setter.
        receipt.SetCashAmountPaid(crtest::CrMoney(tender.cash));
        receipt.SetElectronicAmountPaid(crtest::CrMoney(tender.card));
        receipt.SetTotalAmountPaid(total);
        receipt.SetChangeDue(crtest::CrMoney(tender.change));
        receipt.SetAmountDue(total - crtest::CrMoney(tender.change));
        // The receipt itself carries the check numbers as one text, "501, 502" for two checks.
        // With no checks the text stays empty.
        std::string numbers;
        for (const auto& check : tender.checks) numbers += (numbers.empty() ? "" : ", ") + check.first;
        receipt.SetCheckNumbers(numbers);
        // Kept before the save, since the key is already there and only the number is still to
        // come. A test names receipts by number and gets the key through Id, which throws for a
        // number that was not made here.
        ids_[number] = receipt.CrReceiptId();
        // The save numbers the receipt from its department.
        TCRDepartment::FindByKey(dept)->SetNextRcptNum(number);
        // The save runs through the same rules class as the program, with a test rule passed in
        // for the dates, so the bank and distribution rows are real results and not rows written
        // by hand.
        TCRReceiptBusinessRules rules(receipt, std::make_unique<crtest::ConsolidationTestDateRule>());
        // One check is fully described by the receipt's check amount and number. Only with two or
        // more does the rules class need to be told how the amount divides among them, and it must
        // be told before SaveData.
        if (tender.checks.size() > 1) {
            TReceiptPayments payments;
            for (const auto& [checkNumber, amount] : tender.checks)
                payments.Add(std::make_unique<TReceiptPayment>(checkNumber, crtest::CrMoney(amount)));
            rules.StoreCheckPayments(payments);
        }
        rules.SaveData();
        // Sends the saved rows on to the database. The tests go straight on with SQL of their own
        // against CR_RECEIPTS and CR_RECEIPT_BANKS, and the reports query those tables too.
        storage.ApplyUpdates();
    }
    // The key of the receipt numbered `number`.
    int Id(int number) const { return ids_.at(number); }

    // Builds the data in a fixed order: banks and accounts, codes, the ledger segments and options
    // the deposit run checks, the two receipts to deposit, the run, and then the receipts that
    // must stay undeposited. A receipt moved ahead of the run would change what the deposit holds
    // and with it most figures in the tests below.
    void Seed()
    {
        Exec("update BB_BANKS set ROUTING_NBR = '071000013' where BANK_ID = 1");
        Exec("insert into BB_BANKS (BANK_ID, NAME, ROUTING_NBR) values (2, 'Second Federal', '081000210')");
        Exec("update BB_BANK_ACCOUNTS set BANK_ACCOUNT_NBR = '1234-5678' where BANK_ACCOUNT_CODE = 'GEN'");
        Exec(
            "update BB_BANK_ACCOUNTS set BANK_ID = 2, BANK_ACCOUNT_NBR = '9876-0001' where BANK_ACCOUNT_CODE = "
            "'SEW'");
        Exec("update CR_SUMMARY_CODES set BANK_ID = 2 where BANK_ACCOUNT_CODE = 'SEW'");
        // The prefix comes back in printed receipt numbers, as in C0001003. Department 6 gets none
        // here, so its receipt prints as 0001004 until a test gives it the prefix T. The caption
        // is the department line of the endorsement.
        Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'C', RECEIPT_CAPTION = 'Clerk of Courts' where CR_DEPT_ID = 5");
        // Matching on the name itself means the row is added only if it is not there. The
        // endorsement prints this name as its first line.
        Exec("update or insert into GL_CHT_OPTIONS (ORGANIZATION) values ('Velnor County') matching (ORGANIZATION)");
        // Summary code 1 pays into GEN and summary code 2 into SEW, so the code of a line decides
        // which bank account its money goes to. A receipt with both "ab" and "sew" lines is thus
        // split over two accounts.
        Code(50, 5, "ab", "Lower ab", 1, "1");
        Code(52, 5, "cd", "Uncategorized", 1, "null");
        Code(53, 5, "sew", "Sewer fees", 2, "2");
        // A department's codes are found whatever their case: "AB" lives in
        // the other department.
        Code(51, 6, "AB", "Upper AB", 2, "2");
        // The deposit run checks the due-to and due-from segments of the
        // preferences against the ledger.
        Exec("update or insert into GL_CHT_ACTIVITIES (ACTIVITY_CODE, DESCRIPTION) values ('100', 'Due')");
        // Both accounts must exist before the options below refer to them, or the deposit run
        // would find segments the ledger does not know.
        for (const char* account : {"130", "230"})
            Exec(std::string("update or insert into GL_CHT_ACCOUNTS (ACCOUNT_CODE, DESCRIPTION) values ('") + account +
                 "', 'Due')");
        TCROption* options = CurrentCrOption();
        options->SetDueFromActivityCodeStr("100");
        options->SetDueFromAccountCodeStr("130");
        options->SetDueToActivityCodeStr("100");
        options->SetDueToAccountCodeStr("230");
        using S = TCrReceiptStatusEnum;
        // Deposited by the run below.
        Receipt(1001, 5, "Abbott Farms", 6, S::esNotDeposited, {{"ab", "40"}}, Cash("40"));
        // Two lines of 100.00 and 25.50 paid by one check of 125.50. Both codes pay into GEN, so
        // the receipt has one bank row although it has two lines, and the endorsement need not ask
        // for an account.
        Receipt(1002, 5, "O'Brien Plumbing", 8, S::esNotDeposited, {{"cd", "100"}, {"ab", "25.50"}},
                Checks("125.50", {{"4410", "125.50"}}));
        // Only 1001 and 1002 exist at this point, so the run takes just these two. Both pay into
        // GEN, which is why a single deposit comes out.
        const std::vector<int32_t> deposits = drDepositOpenReceipts("5");
        // A failure here leaves Seed at once with deposit_ still 0. It is a fatal failure during
        // SetUp, so the test body is not run on half the data.
        ASSERT_EQ(deposits.size(), 1u);
        deposit_ = deposits[0];

        // The split receipt of the suite: 50 - 5 = 45.00 goes to GEN and 15.00 to SEW, paid by
        // checks of 20.00 and 40.00. It was paid a day before its neighbours, which lets the cash
        // drawer tests tell order by date from order by number.
        Receipt(1003, 5, "Cole Hardware", 8, S::esNotDeposited, {{"ab", "50"}, {"sew", "15"}, {"ab", "-5"}},
                Checks("60", {{"501", "20"}, {"502", "40"}}), qor::DateTime::fromDate(2026, 3, 1), "CARL");
        // A card payment in the other department. It belongs in the bank deposit, under SEW, but
        // not in the cash drawer, whose payment types are cash and check.
        Receipt(1004, 6, "Baker, Susan", 7, S::esPending, {{"AB", "35"}}, Card("35"),
                qor::DateTime::fromDate(2026, 2, 27), "CARL");
        // Voided and returned receipts are there to be told apart: the bank deposit leaves the
        // voided one out and lists the returned one, while the cash drawer with every status lists
        // both.
        Receipt(1005, 5, "Voided Payer", 6, S::esVoided, {{"ab", "10"}}, Cash("10"));
        Receipt(1006, 5, "Returned Payer", 8, S::esReturned, {{"ab", "15"}}, Checks("15", {{"7001", "15"}}));
        // Paid at the drawer by a check without its number.
        Receipt(1007, 5, "Imported Payer", 6, S::esImported, {{"ab", "20"}}, Checks("20", {}));
        // The receipts procedure the cash drawer and the endorsement call;
        // a stand-in of its columns where the schema has none.
        if (Value("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'CR_RPT_RECEIPTS_EXEC'") == "0")
            Exec(
                "create procedure CR_RPT_RECEIPTS_EXEC (COUNTONLYYN varchar(1), WHERESQL varchar(16000), "
                "TRANCODESQL varchar(16000)) returns (NBROFRECORDS integer, CR_RECEIPT_ID integer, RECEIPT_NUM "
                "integer, PAYMENT_DATE date, TRANSACTION_DATE date, PAYMENT_TYPE_CODE varchar(25), CUSTOMER_NAME "
                "varchar(30), TOTAL_AMOUNT_PAID numeric(18,4)) as declare variable cond varchar(16100); begin "
                "cond = ''; if (trim(coalesce(WHERESQL, '')) <> '') then cond = ' where ' || WHERESQL; "
                "if (COUNTONLYYN = 'y') then begin execute statement 'select count(*) from CR_LIST_RECEIPTS "
                "CR_RECEIPTS' || cond into :NBROFRECORDS; suspend; exit; end "
                "for execute statement 'select CR_RECEIPT_ID, RECEIPT_NUM, PAYMENT_DATE, TRANSACTION_DATE, "
                "PAYMENT_TYPE_CODE, CUSTOMER_NAME, TOTAL_AMOUNT_PAID from CR_LIST_RECEIPTS CR_RECEIPTS' || cond "
                "into :CR_RECEIPT_ID, :RECEIPT_NUM, :PAYMENT_DATE, :TRANSACTION_DATE, :PAYMENT_TYPE_CODE, "
                ":CUSTOMER_NAME, :TOTAL_AMOUNT_PAID do suspend; end");
    }

    // Call this before the runner's Preview. It turns off the print dialog, so nothing waits for
    // an answer, and sends the pages to the given file. A template is used because the runner
    // classes of the four report kinds are passed in as they are.
    template <class Runner>
    void ToPdf(Runner& runner, const std::string& pdf)
    {
        runner.OutputDevice = kPdfDevice;
        runner.ReportModule().SetPrintDialogShown(false);
        runner.ReportModule().SetTextFileName(pdf);
        // The date is printed on the pages, so it is fixed. With the real clock the comparison
        // with the committed pictures would fail from one day to the next.
        runner.ReportModule().SetPrintDateTime(qor::DateTime::fromDate(2026, 3, 4));
    }
    std::string PdfText(const std::string& pdf) { return drTool("pdftotext -layout '" + pdf + "' -"); }
    // Every page of the PDF looks like the committed picture of that page.
    void ExpectPagesLikePictures(const std::string& pdf, const std::string& reference)
    {
        // The page count is read from the PDF and handed to the comparison, so a report that grows
        // or loses a page is noticed as well as one whose pages look different.
        const std::string info = drTool("pdfinfo '" + pdf + "'");
        std::smatch pages;
        // If pdfinfo gave nothing, the pattern does not match and the check stops here, before
        // pages[1] is read. The assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+([0-9]+)"))) << info;
        qortest::ExpectPdfPagesLikePictures(pdf, dir_.file(reference), reference, std::stoi(pages[1]));
    }

    // Declared before the options file on purpose of lifetime: members are destroyed in reverse
    // order, so the file object is gone before the folder it lives in.
    qortest::TempDir dir_;
    std::unique_ptr<TVelnorIniFile> user_;
    std::unique_ptr<qortest::UserWithRights> clerk_;
    // Copied when the fixture is made, before a test can put its own function in place. TearDown
    // writes this copy back, so each test starts with the usual printer check.
    std::function<bool(const std::string&)> defaultPrinters_ = TCRRptCheckEndorsementExec::PrinterInstalled();
    // From the receipt number a test knows to the key the storage gave the receipt. Receipt fills
    // it and Id reads it.
    std::map<int, int> ids_;
    // The deposit of receipts 1001 and 1002 made in Seed, 40.00 + 125.50 = 165.50 on GEN.
    int deposit_ = 0;
};

// ---------------------------------------------------------------------------
// Transaction summary

// Main rows as the procedure gives them.
struct TsRow {
    const char* amount;  // nullptr: a row whose amount is not a number
    const char* code;
    const char* descr;
    // A null pointer becomes an empty value for both the category and its description, whereas
    // blanks stay a text of blanks. The totals have to leave out both.
    const char* category;
    const char* summary;
};

// Puts rows straight into the runner's main data, so the totals can be tried on amounts and codes
// the receipt rules would not produce. Rows are added by position, so the values below must keep
// the order of the fields above them.
void drFillSummaryRows(TCRRptTransactionSummaryExec& runner, const std::vector<TsRow>& rows)
{
    TQorReportRowSet set;
    set.addField("AMOUNT", ReportFieldType::Money);
    set.addField("TRANS_CODE", ReportFieldType::Text);
    set.addField("TRANS_DESCR", ReportFieldType::Text);
    set.addField("REPORTING_CAT_CODE", ReportFieldType::Text);
    set.addField("REPORTING_CAT_DESCR", ReportFieldType::Text);
    set.addField("SUMMARY_CODE", ReportFieldType::Text);
    set.addField("SUMMARY_DESCR", ReportFieldType::Text);
    for (const TsRow& r : rows) {
        std::vector<ReportValue> values;
        // Text in a money column is how a test makes a row that cannot be added up, which is the
        // way to break off ComputeTotals in the middle.
        values.emplace_back(r.amount ? ReportValue(qor::Money::parse(r.amount)) : ReportValue(std::string("n/a")));
        values.emplace_back(std::string(r.code));
        values.emplace_back(std::string(r.descr));
        values.emplace_back(r.category ? ReportValue(std::string(r.category)) : ReportValue());
        values.emplace_back(r.category ? ReportValue(std::string(r.category) + " descr") : ReportValue());
        values.emplace_back(std::string(r.summary));
        values.emplace_back(std::string(r.summary) + " descr");
        set.appendRow(std::move(values));
    }
    runner.ReportData() = std::move(set);
}

TEST_F(CrDepositReports, TransactionSummaryTotalsByExactCodeWithoutCategoryAndWithNegativeAmounts)
{
    TCRRptTransactionSummaryExec runner(drTemplate("receiptrpts/TransactionSummary.rtm"));
    drFillSummaryRows(runner, {{"10.00", "ab", "first ab", "LIC", "S1"},
                               {"2.50", "AB", "upper AB", nullptr, "S1"},
                               {"-4.25", "ab", "second ab", "LIC", ""},
                               {"7.1234", "ab", "last ab", "  ", "S2"},
                               {"1.00", "XY", "xy", "lic", "S2"}});
    runner.ComputeTotals();
    // Not sorted before comparing: the totals stand in the order in which each code first appears
    // in the rows.
    EXPECT_EQ(drTotals(runner.TranCodeTotals(), "TransCode", "TransCodeUpper", "TransDescr"),
              (std::vector<std::string>{"ab|AB|last ab|3|12.8734", "AB|AB|upper AB|1|2.5000", "XY|XY|xy|1|1.0000"}));
    // Blank categories are left out; "LIC" and "lic" stay apart.
    EXPECT_EQ(drTotals(runner.ReportingCatTotals(), "ReportingCatCode", "ReportingCatCodeUpper", "ReportingCatDescr"),
              (std::vector<std::string>{"LIC|LIC|LIC descr|2|5.7500", "lic|LIC|lic descr|1|1.0000"}));
    // A blank summary code forms its own total.
    EXPECT_EQ(drTotals(runner.SummaryTotals(), "SummaryCode", "SummaryCodeUpper", "SummaryDescr"),
              (std::vector<std::string>{"S1|S1|S1 descr|2|12.5000", "|| descr|1|-4.2500", "S2|S2|S2 descr|2|8.1234"}));
}

// The third row's amount cannot be added, so the pass stops there. The two rows before it remain
// in the totals as 10.00 + 5.00 = 15.00 under "second", and code ZZ behind it is not reached.
TEST_F(CrDepositReports, TransactionSummaryKeepsThePartialTotalsOfAFailedPass)
{
    TCRRptTransactionSummaryExec runner(drTemplate("receiptrpts/TransactionSummary.rtm"));
    drFillSummaryRows(runner, {{"10.00", "ab", "first", "LIC", "S1"},
                               {"5.00", "ab", "second", "LIC", "S1"},
                               {nullptr, "ab", "broken", "LIC", "S1"},
                               {"99.00", "ZZ", "never", "LIC", "S1"}});
    // The error must come out as the program's own exception type, not as a standard library one,
    // or this expectation fails.
    EXPECT_THROW(runner.ComputeTotals(), qor::Exception);
    EXPECT_EQ(drTotals(runner.TranCodeTotals(), "TransCode", "TransCodeUpper", "TransDescr"),
              (std::vector<std::string>{"ab|AB|second|2|15.0000"}));
    EXPECT_EQ(runner.SummaryTotals().rowCount(), 1);
    EXPECT_EQ(runner.ReportingCatTotals().rowCount(), 1);
}

TEST_F(CrDepositReports, TransactionSummaryReFilterFindingNothingShowsThePreviousTotals)
{
    // Declared outside the block, because the file names are needed after the runner has been
    // destroyed.
    std::vector<std::string> kept;
    {
        TCRRptTransactionSummaryExec runner(drTemplate("receiptrpts/TransactionSummary.rtm"));
        drFillSummaryRows(runner, {{"10.00", "ab", "first", "LIC", "S1"}});
        runner.ComputeTotals();
        // Writes the current data and criteria away before the new choices are tried. Everything
        // from here to RestoreKeptResults plays out a new filter that finds nothing.
        runner.KeepResultsBeforeRefilter();
        // The new choices find nothing: the fetch empties the tables.
        drFillSummaryRows(runner, {});
        runner.ClearTotalTables();
        runner.ComputeTotals();
        // Shows that the totals really were emptied, so that the row found after restoring can
        // only come from the kept results.
        EXPECT_EQ(runner.TranCodeTotals().rowCount(), 0);
        runner.RestoreKeptResults();
        EXPECT_EQ(drTotals(runner.TranCodeTotals(), "TransCode", "TransCodeUpper", "TransDescr"),
                  (std::vector<std::string>{"ab|AB|first|1|10.0000"}));
        EXPECT_EQ(runner.SummaryTotals().rowCount(), 1);
        // Kept again, then discarded with the runner: no file stays behind.
        runner.KeepResultsBeforeRefilter();
        // The names are taken after the second call, so they are those of the files still on disk
        // when the runner goes. Its destruction at the end of the block has to remove them.
        kept = {runner.KeptDataFile, runner.KeptCriteriaFile};
    }
    for (const std::string& file : kept) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

// The full path: the runner fetches the rows through its criteria, builds the totals and prints
// them. Receipts 1001 to 1004 add up to 40.00 + 125.50 + 60.00 + 35.00 = 260.50, the grand total
// looked for on the page.
TEST_F(CrDepositReports, TransactionSummaryReadsTheDistributionsAndPrintsTheTotals)
{
    // Receipts 1005 and beyond are outside the chosen receipt numbers.
    const std::string pdf = dir_.file("summary.pdf");
    TCRRptTransactionSummaryExec runner(drTemplate("receiptrpts/TransactionSummary.rtm"));
    ToPdf(runner, pdf);
    runner.Criteria().EndReceiptNbr = 1004;
    runner.Preview();
    ASSERT_TRUE(runner.RunCompleted);
    // One row for each receipt line: one for 1001, two for 1002, three for 1003 and one for 1004.
    EXPECT_EQ(runner.ReportData().rowCount(), 7);
    // The totals follow the order of the fetched rows, which this test does not mean to fix, so
    // both sides are compared sorted. Capitals sort before small letters, which puts "AB" ahead of
    // "ab".
    auto sorted = [](std::vector<std::string> lines) {
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // "ab" comes from four lines: 40.00 + 25.50 + 50.00 - 5.00 = 110.50. The line without a
    // category shows up in the category totals as n/a, since here the fetch supplies that text and
    // the value is not blank.
    EXPECT_EQ(sorted(drTotals(runner.TranCodeTotals(), "TransCode", "TransCodeUpper", "TransDescr")),
              (std::vector<std::string>{"AB|AB|Upper AB|1|35.0000", "ab|AB|Lower ab|4|110.5000",
                                        "cd|CD|Uncategorized|1|100.0000", "sew|SEW|Sewer fees|1|15.0000"}));
    EXPECT_EQ(
        sorted(drTotals(runner.ReportingCatTotals(), "ReportingCatCode", "ReportingCatCodeUpper", "ReportingCatDescr")),
        (std::vector<std::string>{"Fees|FEES|Fees and permits|4|110.5000", "Licenses|LICENSES|Licenses|2|50.0000",
                                  "n/a|N/A|(None)|1|100.0000"}));
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Transaction Summary"), std::string::npos) << text;
    EXPECT_NE(text.find("By Transaction Code"), std::string::npos) << text;
    EXPECT_NE(text.find("110.50"), std::string::npos) << text;
    EXPECT_NE(text.find("$260.50"), std::string::npos) << text;
    ExpectPagesLikePictures(pdf, "TransactionSummary");
}

// ---------------------------------------------------------------------------
// Check endorsement

// Records each endorsement instead of printing it.
class TDrEndorsement : public TCRRptCheckEndorsementExec {
public:
    using TCRRptCheckEndorsementExec::TCRRptCheckEndorsementExec;
    // One map for each endorsement, from field name to formatted text. Its size tells how many
    // checks were answered with Yes.
    std::vector<std::map<std::string, std::string>> Printed;
    // Only the output step is replaced. PrintForReceipt still reads the checks, asks the questions
    // and builds the text, and it calls this with the one check that is to be printed, hence the
    // expectation of a single row.
    void Preview() override
    {
        ASSERT_EQ(Checks().rowCount(), 1);
        std::map<std::string, std::string> row;
        for (const ReportField& field : Checks().fields()) row[field.name] = drText(Checks(), 0, field.name);
        Printed.push_back(std::move(row));
    }
};

// Sets every print option the same way, so a test starts from a known state and then turns single
// options on or off. The closing text is written in both cases, which is why an endorsement with
// all options off still has one line.
void drEndorseOptions(bool all)
{
    TCRUserOption::WriteEndorsePrintOrganization(all);
    TCRUserOption::WriteEndorsePrintDeptDepositName(all);
    TCRUserOption::WriteEndorsePrintReceiptNbr(all);
    TCRUserOption::WriteEndorsePrintBankName(all);
    TCRUserOption::WriteEndorsePrintBankAccount(all);
    TCRUserOption::WriteEndorsePrintDateTime(all);
    TCRUserOption::WriteEndorsementText("FOR DEPOSIT ONLY");
}

// A split receipt normally needs to be asked for its account, but with bank name and bank number
// both off no account is printed, so the short question is enough. This test holds that path, and
// the one on the split receipt holds the other.
TEST_F(CrDepositReports, EndorsementAsksEachCheckAndPrintsOnePerYes)
{
    drEndorseOptions(true);
    TDrEndorsement runner(drTemplate("receiptfrms/CheckEndorsement.rtm"));
    // 1003: two checks (501, 502) on GEN and SEW; bank options off: plain questions.
    TCRUserOption::WriteEndorsePrintBankName(false);
    // Both bank options have to be off. With either one on, the receipt's two accounts would bring
    // up the form with the account list instead of a message.
    TCRUserOption::WriteEndorsePrintBankAccount(false);
    // Answers are used in the order they are queued: Yes for check 501, No for check 502. They
    // must be in place before PrintForReceipt, which asks as it goes.
    presenter.QueueAnswer(mrYes);
    presenter.QueueAnswer(mrNo);
    runner.PrintForReceipt(Id(1003));
    ASSERT_EQ(presenter.Messages.size(), 2u);
    EXPECT_EQ(presenter.Messages[0].Text, "Do you wish to print an endorsement for Check, Check # 501, amount $20.00?");
    EXPECT_EQ(presenter.Messages[1].Text, "Do you wish to print an endorsement for Check, Check # 502, amount $40.00?");
    EXPECT_TRUE(presenter.Dialogs.empty());
    ASSERT_EQ(runner.Printed.size(), 1u);
    const auto& row = runner.Printed[0];
    // The first bank row's account, though the receipt has two.
    EXPECT_EQ(row.at("EndorseBankAccountCode"), "GEN");
    // The bank fields are filled in even with their options off. The options decide only what goes
    // into EndorseText.
    EXPECT_EQ(row.at("EndorseBankName"), "First National");
    EXPECT_EQ(row.at("EndorseBankAccountNbr"), "1234-5678");
    EXPECT_EQ(row.at("EndorseOrganization"), "Velnor County");
    EXPECT_EQ(row.at("EndorseDeptDepositName"), "Clerk of Courts");
    EXPECT_EQ(row.at("Receipt_Num"), "1003");
    // The text is checked in two parts because it holds the current time. The start is compared
    // exactly, and the receipt number and time only by their form, so a number such as C0001003
    // passes.
    const std::string text = row.at("EndorseText");
    EXPECT_EQ(text.substr(0, text.find("Receipt: ")), "Velnor County\r\nClerk of Courts\r\n");
    EXPECT_TRUE(
        std::regex_search(text, std::regex("\r\nReceipt: [A-Z]?0*1003\r\n[0-9]+/[0-9]+/[0-9]{4} [0-9]+:[0-9]{2} "
                                           "(am|pm)\r\nFOR DEPOSIT ONLY\r\n$")))
        << text;
}

TEST_F(CrDepositReports, EndorsementCases)
{
    // Each case sets its options or data, names the receipt, and gives the questions expected in
    // order. The table has at most one endorsement for each case, so one text is enough.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int receipt;
        std::vector<std::string> questions;
        std::string endorseText;  // of the one endorsement printed, or "" for none
    };
    const Case cases[] = {
        {"one check, one bank row, every option off",
         [] { drEndorseOptions(false); },
         1002,
         {"Do you wish to print an endorsement for Check, Check # 4410, amount $125.50?"},
         "FOR DEPOSIT ONLY\r\n"},
        {"a blank check number asks the two-placeholder question",
         [] { drEndorseOptions(false); },
         1007,
         {"Do you wish to print an endorsement for Cash, amount $20.00?"},
         "FOR DEPOSIT ONLY\r\n"},
        {"an unknown bank account leaves bank name and number blank",
         [this] {
             drEndorseOptions(false);
             // With the bank options on and an account code nobody knows, the two bank lines are
             // still printed but empty. The expected text therefore starts with two line ends
             // before the closing text.
             TCRUserOption::WriteEndorsePrintBankName(true);
             TCRUserOption::WriteEndorsePrintBankAccount(true);
             // Done on receipt 1006, which has only one bank row, so no account has to be chosen
             // and the failed lookup is all that is tried.
             Exec("update CR_RECEIPT_BANKS set BANK_ACCOUNT_CODE = 'ZZZ' where CR_RECEIPT_ID = " +
                  std::to_string(Id(1006)));
         },
         1006,
         {"Do you wish to print an endorsement for Check, Check # 7001, amount $15.00?"},
         "\r\n\r\nFOR DEPOSIT ONLY\r\n"},
        {"a receipt without checks asks nothing", [] { drEndorseOptions(true); }, 1004, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presenter gathers messages over the whole test, so the questions of the case before
        // would otherwise be counted again.
        presenter.Messages.clear();
        // The options and data are arranged before the runner is made, so whatever it reads when
        // created already fits the case.
        c.arrange();
        TDrEndorsement runner(drTemplate("receiptfrms/CheckEndorsement.rtm"));
        // One Yes for each question expected. If more were asked, the comparison of the questions
        // below would show the extra one.
        for (size_t i = 0; i < c.questions.size(); ++i) presenter.QueueAnswer(mrYes);
        runner.PrintForReceipt(Id(c.receipt));
        std::vector<std::string> asked;
        for (const TMsgDlgRequest& m : presenter.Messages) asked.push_back(m.Text);
        EXPECT_EQ(asked, c.questions);
        if (c.endorseText.empty()) {
            EXPECT_TRUE(runner.Printed.empty());
        } else {
            ASSERT_EQ(runner.Printed.size(), 1u);
            EXPECT_EQ(runner.Printed[0].at("EndorseText"), c.endorseText);
        }
    }
}

// With the bank name wanted and two accounts on the receipt, the program cannot tell which bank to
// print and shows the form with a list of accounts in place of the plain question, once for each
// check.
TEST_F(CrDepositReports, EndorsementAsksForTheBankAccountOfASplitReceipt)
{
    drEndorseOptions(false);
    TCRUserOption::WriteEndorsePrintBankName(true);
    TDrEndorsement runner(drTemplate("receiptfrms/CheckEndorsement.rtm"));
    // Check 501: Yes with a blank account is refused, then SEW; check 502: No.
    presenter.QueueDialog([](QDialog& dialog) {
        // The cast to a reference throws if another dialog turns up here, so the test cannot go on
        // with the wrong form.
        auto& form = dynamic_cast<TCRRptCheckEndorsementAskForm&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Confirm");
        // The list holds the receipt's own accounts, GEN first and SEW second, so index 1 used
        // below is SEW.
        EXPECT_EQ(form.cbBankAccountToPrint()->count(), 2);
        EXPECT_EQ(form.cbBankAccountToPrint()->itemData(1).toString(), "2");
        form.show();
        EXPECT_FALSE(qortest::saveScreenshot(form, "CRRptCheckEndorsementAskForm").empty());
        // Index -1 leaves the list without a choice. The first click on Yes must then bring the
        // message and keep the form open, since the second choice and click act on the same form.
        form.cbBankAccountToPrint()->setCurrentIndex(-1);
        form.btnYes()->click();
        form.cbBankAccountToPrint()->setCurrentIndex(1);
        form.btnYes()->click();
    });
    presenter.QueueDialog(
        [](QDialog& dialog) { dynamic_cast<TCRRptCheckEndorsementAskForm&>(dialog).btnNo()->click(); });
    runner.PrintForReceipt(Id(1003));
    // The one message is the refusal. The questions were asked by the two forms, so they do not
    // appear among the messages.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, kCrEndorseNeedAccount);
    ASSERT_EQ(runner.Printed.size(), 1u);
    // The account chosen on the form wins over the receipt's first bank row, which would have been
    // GEN.
    EXPECT_EQ(runner.Printed[0].at("EndorseBankAccountCode"), "SEW");
    EXPECT_EQ(runner.Printed[0].at("EndorseText"), "Second Federal\r\nFOR DEPOSIT ONLY\r\n");
}

TEST_F(CrDepositReports, EndorsementRefusesWithoutTheRightAndWithoutItsPrinter)
{
    // The clerk with the print right has to go before the viewer is made, so that the runner sees
    // a user who may view reports but not print receipts.
    clerk_.reset();
    qortest::UserWithRights viewer(db, "viewer", {"cr_view_reports"});
    try {
        // The right is checked in the constructor, so the refusal comes before a receipt is read
        // or a question asked. Reaching the next line means that no exception came.
        TDrEndorsement runner(drTemplate("receiptfrms/CheckEndorsement.rtm"));
        ADD_FAILURE() << "no rights message";
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), kCrEndorseRights);
    }
}

TEST_F(CrDepositReports, EndorsementPrinterThisMachineLacksPrintsNothing)
{
    drEndorseOptions(false);
    TCRUserOption::WriteEndorsementPrinter("Endorser 9000");
    // Stands for a machine without the chosen printer. The check is a replaceable function, so the
    // test does not depend on the printers of the machine it runs on.
    TCRRptCheckEndorsementExec::PrinterInstalled() = [](const std::string&) { return false; };
    const std::string pdf = dir_.file("endorse.pdf");
    TCRRptCheckEndorsementExec runner(drTemplate("receiptfrms/CheckEndorsement.rtm"));
    // Given although nothing should be printed: if a page did go out it would land in this file,
    // and the last expectation would see it.
    runner.ReportModule().SetPrinterOutputFile(pdf);
    try {
        runner.UseEndorsementPrinter();
        ADD_FAILURE() << "no printer message";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The endorsement printer Endorser 9000 is not installed on this computer.  Nothing was printed.");
    }
    // The refusal has to come before the runner is switched to direct printing, so that a later
    // call cannot send the endorsement to some other printer.
    EXPECT_FALSE(runner.PrintDirect);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(CrDepositReports, EndorsementPrintsInsideItsBoxOnTheEndorsementPrinter)
{
    drEndorseOptions(true);
    // Long enough that it has to be broken over several lines inside the box. A short text would
    // fit whether or not it is wrapped.
    TCRUserOption::WriteEndorsementText("FOR DEPOSIT ONLY TO THE ACCOUNT OF VELNOR COUNTY TREASURER, GENERAL FUND");
    TCRUserOption::WriteEndorsementPrinter("Endorser 9000");
    // Says yes to the one printer named in the options, so a runner that asked for another name
    // would be refused.
    TCRRptCheckEndorsementExec::PrinterInstalled() = [](const std::string& name) { return name == "Endorser 9000"; };
    const std::string pdf = dir_.file("endorse.pdf");
    TCRRptCheckEndorsementExec runner(drTemplate("receiptfrms/CheckEndorsement.rtm"));
    runner.ReportModule().SetPrinterOutputFile(pdf);
    runner.UseEndorsementPrinter();
    // The runner now prints without a preview. The single answer queued below is for the question
    // about check 4410, the only dialog to come.
    EXPECT_TRUE(runner.PrintDirect);
    presenter.QueueAnswer(mrYes);
    runner.PrintForReceipt(Id(1002));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // Words and their boxes in points (1/72 in).
    const std::string xml = drTool("pdftotext -bbox '" + pdf + "' -");
    // Takes the four edges and the text of each word from the tool's output. The text part stops
    // at the next angle bracket, which is the word's closing tag.
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<");
    // Points in a millimetre, 72 / 25.4 or about 2.83. Dividing by it turns the tool's points into
    // the millimetres in which the box is given.
    const double mm = 72.0 / 25.4;
    int words = 0;
    double firstX = -1, firstY = -1;
    std::string all;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it) {
        const double x0 = std::stod((*it)[1]) / mm, y0 = std::stod((*it)[2]) / mm;
        const double x1 = std::stod((*it)[3]) / mm, y1 = std::stod((*it)[4]) / mm;
        // The first word is kept on its own to show where the text begins. The limits in the loop
        // alone would also pass for text that sits too low or too far right in the box.
        if (words++ == 0) firstX = x0, firstY = y0;
        all += (*it)[5].str() + " ";
        // The box starts 6.35 mm from the left and top edges and is 57 mm wide and high, so words
        // must end by 63.35 mm in both directions. The top limit is half a millimetre looser than
        // the others.
        EXPECT_GE(x0, 6.35 - 0.01) << (*it)[5];
        EXPECT_GE(y0, 6.35 - 0.5) << (*it)[5];
        EXPECT_LE(x1, 6.35 + 57 + 0.01) << (*it)[5];
        EXPECT_LE(y1, 6.35 + 57 + 0.01) << (*it)[5];
    }
    // Without a count an empty page would pass, because the limits are checked only for words that
    // were found.
    EXPECT_GE(words, 10) << xml;
    EXPECT_NEAR(firstX, 6.35, 0.5);
    EXPECT_NEAR(firstY, 6.35, 0.5);
    EXPECT_NE(all.find("Velnor County"), std::string::npos) << all;
    // A word close to the end of the long closing text. It shows that the text was wrapped and not
    // cut off at the edge of the box.
    EXPECT_NE(all.find("GENERAL"), std::string::npos) << all;
    // The check's 6 x 2 3/4 in paper, lying on its long side.
    const std::string size = drTool("pdfinfo '" + pdf + "' | grep 'Page size'");
    // In points, 6 in is 6 x 72 = 432 and 2 3/4 in is 2.75 x 72 = 198. The wider side comes first
    // because the check lies on its long side.
    EXPECT_NE(size.find("432 x 198 pts"), std::string::npos) << size;
}

TEST_F(CrDepositReports, EndorsementPageLooksLikeItsPicture)
{
    drEndorseOptions(true);
    TCRUserOption::WriteEndorsePrintDateTime(false);  // the server's clock would change the page
    TCRUserOption::WriteEndorsementPrinter("Endorser 9000");
    TCRRptCheckEndorsementExec::PrinterInstalled() = [](const std::string& name) { return name == "Endorser 9000"; };
    const std::string pdf = dir_.file("endorse.pdf");
    TCRRptCheckEndorsementExec runner(drTemplate("receiptfrms/CheckEndorsement.rtm"));
    runner.ReportModule().SetPrinterOutputFile(pdf);
    runner.UseEndorsementPrinter();
    presenter.QueueAnswer(mrYes);
    runner.PrintForReceipt(Id(1002));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    ExpectPagesLikePictures(pdf, "CheckEndorsement");
}

// ---------------------------------------------------------------------------
// Deposit slip, bank deposit, cash drawer

TEST_F(CrDepositReports, DepositSlipOfADepositListsItsReceiptsWithTheBank)
{
    // The seeded deposit is printed by its key. The bank's name, account and numbers are passed in
    // by the caller, and the test then finds them again both in the filter information and on the
    // page.
    const std::string pdf = dir_.file("slip.pdf");
    TCRRptDepositSlipExec runner(drTemplate("receiptfrms/DepositSlip.rtm"));
    ToPdf(runner, pdf);
    runner.PrintForDeposit(deposit_, "First National", "GEN", "071000013", "1234-5678");
    // The condition is compared letter for letter, with the blank at its end, so any change to how
    // the runner builds it is noticed here.
    EXPECT_EQ(runner.QueryParams().Value("WhereSQL"),
              "cr_receipts.cr_receipt_id in (select cr_receipt_id from cr_deposit_details where "
              "cr_deposit_details.cr_deposit_id in (" +
                  std::to_string(deposit_) + ")) ");
    const TQorReportRowSet& info = runner.FilterInfo();
    ASSERT_EQ(info.rowCount(), 1);
    EXPECT_EQ(drText(info, 0, "BankName") + "|" + drText(info, 0, "BankAccountCode") + "|" +
                  drText(info, 0, "BankRoutingNbr") + "|" + drText(info, 0, "BankAccountNbr"),
              "First National|GEN|071000013|1234-5678");
    // Receipts 1001 and 1002. Receipt 1003 also pays into GEN but was saved after the deposit run,
    // so it must not be on the slip.
    ASSERT_EQ(runner.ReportData().rowCount(), 2);
    const std::string text = PdfText(pdf);
    for (const char* expected : {"Deposit Slip", "First National", "071000013", "1234-5678", "1001", "Abbott Farms",
                                 "1002", "O'Brien Plumbing", "4410", "40.00", "125.50", "$165.50"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Both names are known to be in the text from the loop above, so comparing their places
    // compares the order of the two lines.
    EXPECT_LT(text.find("Abbott Farms"), text.find("O'Brien Plumbing"));
    EXPECT_EQ(text.find("Cole Hardware"), std::string::npos);
    ExpectPagesLikePictures(pdf, "DepositSlip");
}

// A slip of the day's drawer: cash with change, a check with change out
// of the drawer, a plain check. The slip counts the cash the drawer kept, so
// its columns add up to what goes to the bank, and it prints the numbers
// the clerk wrote on the receipts under its heading.
TEST_F(CrDepositReports, DepositSlipCashIsWhatTheDrawerKeptAndItsColumnsAddUp)
{
    using S = TCrReceiptStatusEnum;
    // Department 6 has no prefix in the seed, so one is given here to make the printed numbers
    // recognisable, as in T0002001.
    Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'T' where CR_DEPT_ID = 6");
    // Handed over 20.00 for 17.50, so the drawer keeps 17.50.
    Tender cashWithChange = Cash("20");
    cashWithChange.change = "2.50";
    // A check of 50.00 for 40.00 due. The 10.00 of change leaves the drawer as cash, so this
    // receipt's cash share is -10.00 and its check share the full 50.00.
    Tender checkWithChange = Checks("50", {{"8812", "50"}});
    checkWithChange.change = "10";
    Receipt(2001, 6, "Dawson Feed", 6, S::esNotDeposited, {{"AB", "17.50"}}, cashWithChange);
    Receipt(2002, 6, "Ellis Bakery", 8, S::esNotDeposited, {{"AB", "40"}}, checkWithChange);
    Receipt(2003, 6, "Fisk Lumber", 8, S::esNotDeposited, {{"AB", "25"}}, Checks("25", {{"8813", "25"}}));
    // Code "AB" pays into SEW alone, so one deposit is made. Receipt 1004 of the same department
    // is pending and stays out of it.
    const std::vector<int32_t> deposits = drDepositOpenReceipts("6");
    ASSERT_EQ(deposits.size(), 1u);

    const std::string pdf = dir_.file("drawer-slip.pdf");
    TCRRptDepositSlipExec runner(drTemplate("receiptfrms/DepositSlip.rtm"));
    ToPdf(runner, pdf);
    runner.PrintForDeposit(deposits[0], "Second Federal", "SEW", "081000210", "9876-0001");
    const std::string text = PdfText(pdf);
    // Totals  <cash>  <checks> / Deposit Total  $<total>
    std::smatch totals, deposit;
    ASSERT_TRUE(std::regex_search(text, totals, std::regex("Totals\\s+(-?[0-9,.]+)\\s+(-?[0-9,.]+)"))) << text;
    ASSERT_TRUE(std::regex_search(text, deposit, std::regex("Deposit Total\\s+\\$([0-9,.]+)"))) << text;
    // Strips the thousands separators so that the printed figure can be parsed.
    const auto money = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ','), s.end());
        return qor::Money::parse(s);
    };
    // Cash is 17.50 - 10.00 = 7.50 and checks are 50.00 + 25.00 = 75.00, together 82.50. The same
    // sum comes from the amounts due, 17.50 + 40.00 + 25.00.
    EXPECT_EQ(money(totals[1]).toString(), "7.5000") << text;  // 17.50 kept, 10.00 given back for a check
    EXPECT_EQ(money(totals[2]).toString(), "75.0000") << text;
    EXPECT_EQ(money(deposit[1]).toString(), "82.5000") << text;
    EXPECT_EQ((money(totals[1]) + money(totals[2])).toString(), money(deposit[1]).toString()) << text;
    for (const char* number : {"T0002001", "T0002002", "T0002003"})
        EXPECT_NE(text.find(number), std::string::npos) << number << "\n" << text;
    qortest::ExpectInOrder(text, {"Deposit Slip", "Second Federal", "Receipt", "Payer", "Check Numbers",
                                  "T0002001", "Dawson Feed", "T0002003", "Deposit Total"});
}

// What a printed slip says: its receipts' lines, their count and its
// totals, read from the PDF.
struct DrSlip {
    std::string text;
    // Stays at -1 when the slip shows no count, so that a missing line is not taken for a slip
    // with no receipts.
    int receipts = -1;
    qor::Money cash, checks, total;
};

// Printed amounts may have thousands separators, so "1,234.50" is turned into "1234.50" before
// parsing. Text that is not an amount is left to the parser to deal with.
qor::Money drMoney(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return qor::Money::parse(text);
}

// Cash and checks come from the Totals line in that order, the total and the count from lines of
// their own. Each is looked for separately, so a line that is missing leaves only its own field at
// its starting value, and the text is kept for the failure messages.
DrSlip drReadSlip(const std::string& text)
{
    DrSlip slip;
    slip.text = text;
    std::smatch m;
    if (std::regex_search(text, m, std::regex("Totals\\s+(-?[0-9,.]+)\\s+(-?[0-9,.]+)"))) {
        slip.cash = drMoney(m[1]);
        slip.checks = drMoney(m[2]);
    }
    if (std::regex_search(text, m, std::regex("Deposit Total\\s+\\$(-?[0-9,.]+)"))) slip.total = drMoney(m[1]);
    if (std::regex_search(text, m, std::regex("Receipts:\\s+([0-9]+)"))) slip.receipts = std::stoi(m[1]);
    return slip;
}

// Used to prove that a receipt number is on a slip once and not twice. The search goes on one
// character after each find, so overlapping finds would count too.
size_t drOccurrences(const std::string& text, const std::string& word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// Receipts split over the two funds' bank accounts (code "ge" of department
// 6 pays into GEN, "AB" into SEW), deposited by one run: each account's slip
// lists, counts and totals only its own bank rows, and on each slip the cash
// and the checks make the deposit total. A split receipt's cash (what the
// drawer kept) is shared among its accounts in proportion to their amounts,
// to the cent; the rest of each account's amount is checks.
TEST_F(CrDepositReports, EachDepositSlipOfASplitReceiptHoldsOnlyItsOwnShareAndAddsUp)
{
    using S = TCrReceiptStatusEnum;
    Exec("update CR_DEPARTMENTS set DEPT_PREFIX = 'T' where CR_DEPT_ID = 6");
    // Summary code 1 sends "ge" to GEN, while "AB" of the same department goes to SEW. A receipt
    // with both codes is split over two deposits though a single department took it.
    Code(54, 6, "ge", "General fees", 1, "1");
    struct SlipReceipt {
        int number;
        const char* payer;
        int paymentType;
        std::vector<std::pair<const char*, const char*>> lines;
        Tender tender;
    };
    struct Expected {
        int receipts;
        const char* cash;
        const char* checks;
        const char* total;
    };
    // Starts from a tender with one check and adds the cash to it. The check's own amount is the
    // whole check amount, so the two agree.
    const auto cashAndCheck = [](const char* cash, const char* check, const char* number) {
        Tender tender = Checks(check, {{number, check}});
        tender.cash = cash;
        return tender;
    };
    // The expected figures are given for each account's slip. The receipts are made inside the
    // loop, not up front, since the run takes whatever is open in the department.
    struct Case {
        const char* name;
        std::vector<SlipReceipt> receipts;
        Expected gen, sew;
    };
    // In the second case cash is 30.00 of 100.00, so GEN with 60.00 gets 30 x 60 / 100 = 18.00 and
    // its checks are 60.00 - 18.00 = 42.00. In the third, GEN's share is 10 x 10 / 30 = 3.33 after
    // rounding and SEW takes the remaining 6.67, so the cent is not lost.
    const Case cases[] = {
        {"a check split 30/30 beside a cash receipt of 100.00",
         {{3001, "Hale Supply", 6, {{"ge", "100"}}, Cash("100")},
          {3002, "Irwin Mills", 8, {{"ge", "30"}, {"AB", "30"}}, Checks("60", {{"9001", "60"}})}},
         {2, "100.00", "30.00", "130.00"},
         {1, "0.00", "30.00", "30.00"}},
        {"cash 30.00 and a check of 70.00 split 60/40",
         {{3003, "Jory Feed", 8, {{"ge", "60"}, {"AB", "40"}}, cashAndCheck("30", "70", "9002")}},
         {1, "18.00", "42.00", "60.00"},
         {1, "12.00", "28.00", "40.00"}},
        {"cash 10.00 and a check of 20.00 split 10/20: a third of the cash rounded, the rest to SEW",
         {{3004, "Kemp Oils", 8, {{"ge", "10"}, {"AB", "20"}}, cashAndCheck("10", "20", "9003")}},
         {1, "3.33", "6.67", "10.00"},
         {1, "6.67", "13.33", "20.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SlipReceipt& r : c.receipts)
            Receipt(r.number, 6, r.payer, r.paymentType, S::esNotDeposited, r.lines, r.tender);
        // The case before has already deposited its receipts, so this run finds only the ones just
        // saved. The order of save, run and print within the loop has to stay.
        const std::vector<int32_t> deposits = drDepositOpenReceipts("6");
        // One deposit for each bank account, in no order the test relies on. The account is read
        // from the deposit below and used as the key for its slip.
        ASSERT_EQ(deposits.size(), 2u);
        std::map<std::string, DrSlip> slips;
        for (int deposit : deposits) {
            const std::string account =
                Value("select BANK_ACCOUNT_CODE from CR_DEPOSITS where CR_DEPOSIT_ID = " + std::to_string(deposit));
            const std::string pdf = dir_.file("split-" + account + "-" + std::to_string(deposit) + ".pdf");
            TCRRptDepositSlipExec runner(drTemplate("receiptfrms/DepositSlip.rtm"));
            ToPdf(runner, pdf);
            // The bank details are passed in by the caller and not looked up by the runner, so
            // they have to be picked to fit the account.
            if (account == "GEN")
                runner.PrintForDeposit(deposit, "First National", "GEN", "071000013", "1234-5678");
            else
                runner.PrintForDeposit(deposit, "Second Federal", "SEW", "081000210", "9876-0001");
            // The slip for a deposit still sends the deposit test alone.
            EXPECT_EQ(runner.QueryParams().Value("WhereSQL"),
                      "cr_receipts.cr_receipt_id in (select cr_receipt_id from cr_deposit_details where "
                      "cr_deposit_details.cr_deposit_id in (" +
                          std::to_string(deposit) + ")) ");
            slips[account] = drReadSlip(PdfText(pdf));
            // Ties the printed total to the amount the deposit run stored, so a slip cannot add up
            // within itself and still differ from what was deposited.
            EXPECT_EQ(drMoney(Value("select CR_DEPOSIT_AMOUNT from CR_DEPOSITS where CR_DEPOSIT_ID = " +
                                    std::to_string(deposit)))
                          .toString(),
                      slips[account].total.toString())
                << account << "\n"
                << slips[account].text;
        }
        for (const auto& [account, expected] : {std::pair{"GEN", c.gen}, std::pair{"SEW", c.sew}}) {
            SCOPED_TRACE(account);
            const DrSlip& slip = slips[account];
            EXPECT_EQ(slip.receipts, expected.receipts) << slip.text;
            EXPECT_EQ(slip.cash.toString(), qor::Money::parse(expected.cash).toString()) << slip.text;
            EXPECT_EQ(slip.checks.toString(), qor::Money::parse(expected.checks).toString()) << slip.text;
            EXPECT_EQ(slip.total.toString(), qor::Money::parse(expected.total).toString()) << slip.text;
            // Checked apart from the fixed figures, as this is the rule the slip has to keep: its
            // cash and check columns make its total.
            EXPECT_EQ((slip.cash + slip.checks).toString(), slip.total.toString()) << slip.text;
        }
        // A split receipt is on each account's slip once.
        for (const SlipReceipt& r : c.receipts) {
            // The prefix T and seven digits, which works because the numbers used here have four
            // digits: 3001 becomes T0003001.
            const std::string number = "T000" + std::to_string(r.number);
            EXPECT_EQ(drOccurrences(slips["GEN"].text, number), 1u) << number << "\n" << slips["GEN"].text;
            // Receipts with two lines in this table are the split ones. A receipt with a single
            // line pays into GEN only, so its number must not be on the SEW slip at all.
            EXPECT_EQ(drOccurrences(slips["SEW"].text, number), r.lines.size() > 1 ? 1u : 0u) << number << "\n"
                                                                                              << slips["SEW"].text;
        }
    }
}

// Every status chosen, a receipt paid in cash with change among them: each
// account's row counts and totals the receipts its detail lists (the
// returned and imported ones too, never a voided one), by the numbers the
// receipts list shows, and the totals by payment type (paid less change)
// add up to the report's total.
TEST_F(CrDepositReports, BankDepositListsEveryReceiptItCountsAndItsTotalsAddUp)
{
    // Cash of 20.00 for 17.50 due. The bank row holds 17.50, so the totals by payment type agree
    // with the report only if they take off the change.
    Tender cashWithChange = Cash("20");
    cashWithChange.change = "2.50";
    Receipt(2001, 5, "Dawson Feed", 6, TCrReceiptStatusEnum::esNotDeposited, {{"ab", "17.50"}}, cashWithChange);
    // A returned item is money out of the bank: its line, and so its bank
    // row, is negative, and the rules store its amounts so (the seed gave
    // its tender as typed).
    Exec(
        "update CR_RECEIPTS set AMOUNT_DUE = -15, CHECK_AMOUNT_PAID = -15, TOTAL_AMOUNT_PAID = -15 where "
        "CR_RECEIPT_ID = " +
        std::to_string(Id(1006)));
    const std::string pdf = dir_.file("bank.pdf");
    TCRRptBanksDepositExec runner(drTemplate("deposits/BankDeposit.rtm"));
    ToPdf(runner, pdf);
    using S = TCrReceiptStatusEnum;
    TBankDepositSearchCriteria& criteria = runner.OutputOptions.Criteria;
    // The keys are joined by commas with none in front of the first. The voided status is chosen
    // along with the others, so its absence from the report is the report's own rule and not an
    // effect of the filter.
    for (S s : {S::esDeposited, S::esNotDeposited, S::esPending, S::esVoided, S::esReturned, S::esImported})
        criteria.StatusKeys += (criteria.StatusKeys.empty() ? "" : ",") + drStatus(s);
    // Asks for the lines under each account. The choice goes to the template as "Y" in the filter
    // information.
    runner.OutputOptions.DetailChecked = true;
    runner.Preview();
    ASSERT_TRUE(runner.RunCompleted);
    const TQorReportRowSet& banks = runner.ReportData();
    ASSERT_EQ(banks.rowCount(), 2);
    EXPECT_EQ(drText(banks, 0, "BANK_ACCOUNT_CODE"), "GEN");
    EXPECT_EQ(drText(runner.FilterInfo(), 0, "Detail"), "Y");
    // The detail of each account, read by its code.
    TQORRtmTable& detail = runner.ReportTables().TableByName("DepositDetail");
    std::map<std::string, std::vector<std::string>> listed;
    qor::Money reportTotal;
    for (int row = 0; row < banks.rowCount(); ++row) {
        const std::string account = drText(banks, row, "BANK_ACCOUNT_CODE");
        // The detail follows the current row of the main data. The main pipeline must be moved to
        // the account first and the detail then run through, or the rows read below would belong
        // to another account.
        runner.ReportPipeline().setCurrent(row);
        detail.Pipeline().traversal();
        qor::Money listedTotal;
        for (int i = 0; i < detail.Rows().rowCount(); ++i) {
            listed[account].push_back(drText(detail.Rows(), i, "UIRECEIPTNBR"));
            listedTotal =
                listedTotal + std::get<qor::Money>(detail.Rows().value(i, detail.Rows().fieldIndex("DEPOSIT_AMT")));
        }
        const qor::Money counted = std::get<qor::Money>(banks.value(row, banks.fieldIndex("DEPOSIT_AMT")));
        // The count on the account's row and the lines of its detail are fetched apart, so they
        // could drift. The loop holds them to each other by number and by amount.
        EXPECT_EQ(drText(banks, row, "RECEIPT_COUNT"), std::to_string(listed[account].size())) << account;
        EXPECT_EQ(listedTotal.toString(), counted.toString()) << account;
        reportTotal = reportTotal + counted;
    }
    // C0001005 is missing because it is voided. The amounts are 40.00 + 125.50 + 45.00 - 15.00 +
    // 20.00 + 17.50 = 233.00.
    EXPECT_EQ(listed["GEN"],
              (std::vector<std::string>{"C0001001", "C0001002", "C0001003", "C0001006", "C0001007", "C0002001"}));
    // Receipt 1003 appears here too, with its other 15.00. With the 35.00 of 1004, SEW has 50.00,
    // and 233.00 + 50.00 makes the 283.00 of the report. The second number has no letter because
    // department 6 has no prefix.
    EXPECT_EQ(listed["SEW"], (std::vector<std::string>{"C0001003", "0001004"}));
    EXPECT_EQ(reportTotal.toString(), "283.0000");
    const TQorReportRowSet& payTypes = runner.ReportTables().TableByName("PayTypeTotals").Rows();
    std::map<std::string, std::string> byType;
    qor::Money payTypeTotal;
    for (int i = 0; i < payTypes.rowCount(); ++i) {
        const qor::Money amount = std::get<qor::Money>(payTypes.value(i, payTypes.fieldIndex("AMOUNT")));
        // Kept only for the message: if the sums differ, it shows which payment type is off.
        byType[drText(payTypes, i, "PAYMENT_TYPE_DESCR")] = amount.toString();
        payTypeTotal = payTypeTotal + amount;
    }
    EXPECT_EQ(payTypeTotal.toString(), reportTotal.toString()) << ::testing::PrintToString(byType);
    const std::string text = PdfText(pdf);
    for (const char* expected : {"Bank Deposit Report", "GEN", "SEW", "Totals by Payment Type", "Checks", "C0001001",
                                 "C0001006", "Returned Payer", "C0001007", "Imported Payer", "C0002001", "$283.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Voided Payer"), std::string::npos) << text;
    ExpectPagesLikePictures(pdf, "BankDeposit");
}

// Receipts without a transaction date (a void and its reversal deposited
// before either was posted) are listed without a date by each bank deposit
// report; the other receipts keep theirs.
TEST_F(CrDepositReports, BankDepositsPrintNoDateForAReceiptWithoutOne)
{
    // 30 December 1899 is the value the table holds for a receipt that has no transaction date. It
    // must come out as an empty place on the page, not as 12/30/1899.
    Exec("update CR_RECEIPTS set TRANSACTION_DATE = '1899-12-30' where CR_RECEIPT_ID in (" + std::to_string(Id(1001)) +
         ", " + std::to_string(Id(1003)) + ")");
    for (const char* templatePath :
         {"deposits/BankDeposit.rtm", "deposits/BankDepositDeposited.rtm", "deposits/BankDepositByUser.rtm"}) {
        SCOPED_TRACE(templatePath);
        const std::string pdf = dir_.file("dateless.pdf");
        // The three templates write to the same file name, so the old file is removed first. A
        // template that printed nothing would otherwise be judged by the pages of the one before.
        std::filesystem::remove(pdf);
        TCRRptBanksDepositExec runner(drTemplate(templatePath));
        ToPdf(runner, pdf);
        using S = TCrReceiptStatusEnum;
        TBankDepositSearchCriteria& criteria = runner.OutputOptions.Criteria;
        for (S s : {S::esDeposited, S::esNotDeposited, S::esPending})
            criteria.StatusKeys += (criteria.StatusKeys.empty() ? "" : ",") + drStatus(s);
        runner.OutputOptions.DetailChecked = true;
        runner.Preview();
        ASSERT_TRUE(runner.RunCompleted);
        const std::string text = PdfText(pdf);
        // Receipt 1001 has lost its date, so the first date in the GEN part is that of 1002. The
        // dates of 1002 and 1004 show that only the missing ones are left out.
        qortest::ExpectInOrder(text, {"GEN", "1001", "1002", "03/02/2026", "SEW", "1004", "02/27/2026"});
        EXPECT_EQ(text.find("12/30/1899"), std::string::npos) << text;
    }
}

TEST_F(CrDepositReports, BankDepositDepartmentKeysAreIntegersOnly)
{
    TCRRptBanksDepositExec runner(drTemplate("deposits/BankDeposit.rtm"));
    // A blank after the comma is accepted. The keys are put into the text of the statement, which
    // is why the list has to be made up of whole numbers.
    runner.OutputOptions.DepartmentKeys = "5, 6";
    EXPECT_NE(runner.DepositDetailSQL().find(" and cr_receipts.cr_dept_id in (5,"), std::string::npos)
        << runner.DepositDetailSQL();
    // Each text begins with or contains a number but is not a list of numbers. It must raise the
    // list error while the statement is being built, and no part of it may be dropped quietly to
    // make the rest fit.
    for (const char* hostile : {"5) or (1=1", "5; delete from cr_receipts", "'5'--"}) {
        runner.OutputOptions.DepartmentKeys = hostile;
        EXPECT_THROW(runner.DepositDetailSQL(), ECrMRWListError) << hostile;
    }
}

TEST_F(CrDepositReports, CashDrawerOrdersByDateEvenAfterACancelAndSendsNoTranCodeSQL)
{
    {
        TCRRptCashDrawerExec runner(drTemplate("deposits/CashDrawerByDate.rtm"));
        // The keyword has to be set before the filter is shown, as it decides the sort order. The
        // cancelled dialog then shows that the order is in place whether or not choices were
        // taken.
        runner.SetExtraOptions("ORDERBYDATE");
        presenter.QueueDialog([](QDialog& dialog) { dialog.reject(); });
        EXPECT_FALSE(runner.TakeFilterChoices());
        EXPECT_EQ(runner.SortFields, "Payment_Date,Receipt_Num");
    }
    const std::string pdf = dir_.file("drawer.pdf");
    TCRRptCashDrawerExec runner(drTemplate("deposits/CashDrawer.rtm"));
    // Without the keyword the runner sorts by payment type first, then by date and number. The
    // semicolon parts the grouping field from the rest.
    EXPECT_EQ(runner.SortFields, "payment_type_code;Transaction_Date,Receipt_Num");
    ToPdf(runner, pdf);
    runner.OutputOptions.Criteria.PaymentMethod = -1;  // every cash drawer type
    runner.OutputOptions.SubTotalChecked = true;
    runner.Preview();
    ASSERT_TRUE(runner.RunCompleted);
    // The procedure has a third parameter for a condition on transaction codes. This report has no
    // such choice, so an empty text is sent.
    EXPECT_EQ(runner.QueryParams().Value("trancodesql"), std::string());
    EXPECT_EQ(drText(runner.FilterInfo(), 0, "SubTotalBy") + drText(runner.FilterInfo(), 0, "TotalsOnly"), "YN");
    std::vector<std::string> order;
    for (int i = 0; i < runner.ReportData().rowCount(); ++i)
        order.push_back(drText(runner.ReportData(), i, "RECEIPT_NUM"));
    // Cash comes first with 1001, 1005 and 1007, all of March 2 and so by number, then checks,
    // where 1003 of March 1 comes before 1002 and 1006. The card receipt 1004 is not in the list.
    EXPECT_EQ(order, (std::vector<std::string>{"1001", "1005", "1007", "1003", "1002", "1006"}));
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Cash Drawer Report"), std::string::npos) << text;
    EXPECT_LT(text.find("Abbott Farms"), text.find("Cole Hardware")) << text;
    EXPECT_EQ(text.find("Baker, Susan"), std::string::npos) << text;
    ExpectPagesLikePictures(pdf, "CashDrawer");
}

// The line of the laid-out text that holds `word` ("" when none does).
std::string drLineWith(const std::string& layout, const std::string& word)
{
    // Gives the first line that holds the word, so a word that also stands in a heading finds the
    // heading.
    std::istringstream lines(layout);
    for (std::string line; std::getline(lines, line);)
        if (line.find(word) != std::string::npos) return line;
    return "";
}

// The line after the one holding `word` is not blank: what follows a
// heading prints right below it.
void drExpectNoGapAfter(const std::string& layout, const std::string& word)
{
    std::istringstream lines(layout);
    for (std::string line; std::getline(lines, line);)
        if (line.find(word) != std::string::npos) {
            std::string next;
            // If the word is on the last line, nothing is read and the text stays empty, which
            // counts as a gap. A form feed is treated as blank too, since it marks a page break in
            // the laid-out text.
            std::getline(lines, next);
            EXPECT_NE(next.find_first_not_of(" \f\r"), std::string::npos) << "blank line after " << word << "\n"
                                                                          << layout;
            // Only the first line with the word is judged, and later ones are not looked at.
            return;
        }
    ADD_FAILURE() << word << " not found\n" << layout;
}

TEST_F(CrDepositReports, BankDepositVariantsPresetTheirFiltersAndPrintTheirPages)
{
    // Each case gives the keyword the report tree would pass, the template that goes with it and
    // how the clerk answers the form. The figures follow from the choice: 40.00 + 125.50 = 165.50
    // for the deposited receipts, and 60.00 + 35.00 = 95.00 for those CARL took.
    struct Case {
        const char* keyword;
        const char* templatePath;
        std::function<void(TCRBankDepositFilterForm&)> choose;
        std::vector<std::string> printed;  // in this order
        std::vector<std::string> absent;
        const char* picture;
    };
    const Case cases[] = {
        {"STATUSDEPOSIT",
         "deposits/BankDepositDeposited.rtm",
         [](TCRBankDepositFilterForm& form) {
             EXPECT_FALSE(form.frameUsers()->isVisible());
             // The keyword alone has to set the status list to deposited. The case changes nothing
             // there, so the printed receipts depend on this preset.
             EXPECT_EQ(Checked(*form.frameStatus()),
                       std::vector<std::string>{drStatus(TCrReceiptStatusEnum::esDeposited)});
             form.rbDetail()->setChecked(true);
         },
         {"Deposited Receipts by Bank", "GEN", "1001", "Abbott Farms", "1002", "O'Brien Plumbing", "Total Deposits",
          "$165.50", "Totals by Payment Type", "Cash", "40.00", "Checks", "125.50"},
         {"SEW", "Cole Hardware", "Baker, Susan"},
         "BankDepositDeposited"},
        {"SHOWUSERLIST",
         "deposits/BankDepositByUser.rtm",
         [](TCRBankDepositFilterForm& form) {
             EXPECT_TRUE(form.frameUsers()->isVisible());
             Check(*form.frameUsers(), {"CARL"});
             // Receipt 1003 is not deposited and 1004 is pending and in department 6, so statuses
             // and departments are opened up for both to be found.
             form.frameStatus()->ResetToAll();
             form.frameDepartments()->ResetToAll();
             form.rbDetail()->setChecked(true);
         },
         {"Bank Deposit Report by User", "GEN", "1003", "Cole Hardware", "SEW", "1003", "1004", "Baker, Susan",
          "Total Deposits", "$95.00", "Totals by Payment Type", "CARL"},
         {"Abbott Farms", "O'Brien Plumbing"},
         "BankDepositByUser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        const std::string pdf = dir_.file(std::string(c.picture) + ".pdf");
        TCRRptBanksDepositExec runner(drTemplate(c.templatePath));
        // Must come before TakeFilterChoices, because the form is set up from the keyword as it
        // opens.
        runner.SetExtraOptions(c.keyword);
        ToPdf(runner, pdf);
        presenter.QueueDialog([&c](QDialog& dialog) {
            auto& form = dynamic_cast<TCRBankDepositFilterForm&>(dialog);
            form.FormCore().RunPendingStartup();
            // A widget counts as visible only while its window is shown, so without this the check
            // that the user list is visible would fail.
            form.show();
            c.choose(form);
            form.OKButton()->click();
        });
        ASSERT_TRUE(runner.TakeFilterChoices());
        runner.Preview();
        ASSERT_TRUE(runner.RunCompleted);
        const std::string text = PdfText(pdf);
        qortest::ExpectInOrder(text, c.printed);
        for (const std::string& absent : c.absent) EXPECT_EQ(text.find(absent), std::string::npos) << absent;
        // Each account on one line with its bank and number; the totals by
        // payment type right below their heading.
        EXPECT_NE(drLineWith(text, "GEN").find("First National"), std::string::npos) << text;
        EXPECT_NE(drLineWith(text, "GEN").find("1234-5678"), std::string::npos) << text;
        // Guards the layout of the group and summary bands: the amounts must stand right under
        // their headings.
        drExpectNoGapAfter(text, "Total Deposits");
        drExpectNoGapAfter(text, "Totals by Payment Type");
        ExpectPagesLikePictures(pdf, c.picture);
    }
}

TEST_F(CrDepositReports, CashDrawerByDateListsTheDrawersReceiptsByPaymentDate)
{
    const std::string pdf = dir_.file("drawerbydate.pdf");
    TCRRptCashDrawerExec runner(drTemplate("deposits/CashDrawerByDate.rtm"));
    // Selects the order by payment date, which goes with this template. The filter form opened
    // below does not offer the order itself.
    runner.SetExtraOptions("ORDERBYDATE");
    ToPdf(runner, pdf);
    presenter.QueueDialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TCRCashDrawerReportFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        form.frameStatus()->ResetToAll();
        form.frameDepartments()->ResetToAll();
        form.cbPayMethod()->SelectByKey("-1");  // every cash drawer type
        form.OKButton()->click();
    });
    ASSERT_TRUE(runner.TakeFilterChoices());
    EXPECT_EQ(runner.SortFields, "Payment_Date,Receipt_Num");
    runner.Preview();
    ASSERT_TRUE(runner.RunCompleted);
    const std::string text = PdfText(pdf);
    // Paid on March 1 first, then March 2 by number; the card payment is
    // not the drawer's.
    qortest::ExpectInOrder(text, {"Cash Drawer Report by Date", "1003", "03/01/2026", "Cole Hardware", "1001",
                                  "Abbott Farms", "1002", "O'Brien Plumbing", "1005", "Voided Payer", "1006",
                                  "Returned Payer", "1007", "Imported Payer", "Total", "$270.50"});
    // Choosing every drawer type and every status still leaves the card payment out. The six
    // others make 60.00 + 40.00 + 125.50 + 10.00 + 15.00 + 20.00 = 270.50.
    EXPECT_EQ(text.find("Baker, Susan"), std::string::npos) << text;
    for (const char* receipt : {"1001", "1003", "1007"})
        EXPECT_NE(drLineWith(text, std::string(" ") + receipt + " ").find("03/0"), std::string::npos) << receipt << "\n"
                                                                                                      << text;
    ExpectPagesLikePictures(pdf, "CashDrawerByDate");
}

TEST_F(CrDepositReports, ReceiptPaymentsIsAnEmptyTableWithItsFields)
{
    TCRRptCashDrawerExec runner(drTemplate("deposits/CashDrawer.rtm"));
    TQORRtmTable& payments = runner.ReportTables().TableByName("ReceiptPayments");
    // The table comes with the template and is there before any data is fetched. Its fields must
    // exist although it has no rows, since the template refers to them by name.
    EXPECT_TRUE(payments.IsMemoryTable());
    EXPECT_EQ(payments.Rows().rowCount(), 0);
    EXPECT_GE(payments.Rows().fieldIndex("Amount"), 0);
}

// ---------------------------------------------------------------------------
// From the report tree: the dispatcher makes the runner by the template's
// key, the clerk answers its filter, the preview opens and prints.

struct DrTreeCase {
    const char* name;
    const char* templatePath;              // below the standard tree
    std::function<void(QDialog&)> filter;  // answers the filter form; empty: none is shown
    std::vector<std::string> printed;      // in this order on the printed pages; empty: nothing printed
    const char* refused;                   // the message instead of a preview
};

// OK on the filter form once its lists are loaded, after `choose`.
std::function<void(QDialog&)> drFilterOk(std::function<void(TKYSTabbedFilterForm&)> choose = {})
{
    // The choice is captured by value because the returned function runs later, when the argument
    // is gone. The form is cast only to the base class shared by the filters, and a choice that
    // needs one report's own form casts further.
    return [choose](QDialog& dialog) {
        auto& form = dynamic_cast<TKYSTabbedFilterForm&>(dialog);
        form.FormCore().RunPendingStartup();
        if (choose) choose(form);
        form.OKButton()->click();
    };
}

TEST_F(CrDepositReports, EachStandardTemplatePreviewsAndPrintsFromTheReportTreeWithItsFilter)
{
    // The registration is global, so the test removes the runners again at its end. From here on
    // the reports are started by template path alone, as the report tree does it.
    RegisterCRDepositReportRunners();
    const std::string pdf = dir_.file("tree.pdf");
    // The runners are made by the dispatcher and out of the test's reach, so the output file is
    // set through the static default. It is cleared at the end, as the temporary folder goes with
    // the test.
    TQorReportBuilderDataModule::DefaultPrinterOutputFile() = pdf;
    // No statuses are chosen for the summary, so its preset of open, pending and voided applies:
    // in the clerk's department that is 1003 with 60.00 and 1005 with 10.00, together 70.00. The
    // deposit slip shows only the GEN share of 1003, 50.00 - 5.00 = 45.00.
    const DrTreeCase cases[] = {
        {"transaction summary: the clerk's department's open, pending and voided receipts",
         "receiptrpts/TransactionSummary.rtm",
         drFilterOk(),
         {"Transaction Summary", "1003", "sew", "1005", "Total Distributions", "$70.00", "By Transaction Code",
          "By Summary Code", "Departments:", "Clerk", "Status:", "Open,Pending,Voided"},
         nullptr},
        {"deposit slip: the account chosen in the filter",
         "receiptfrms/DepositSlip.rtm",
         drFilterOk([](TKYSTabbedFilterForm& form) {
             dynamic_cast<TCRDepositSlipFilterForm&>(form).cbBankAccount()->AssignText("GEN");
         }),
         {"Deposit Slip", "First National", "071000013", "1234-5678", "1003", "Cole Hardware", "$45.00"},
         nullptr},
        {"bank deposit: the clerk's department's receipts, by account",
         "deposits/BankDeposit.rtm",
         drFilterOk(),
         {"Bank Deposit Report", "GEN", "1001", "SEW", "1003", "Total Deposits", "Totals by Payment Type",
          "Departments:", "Clerk"},
         nullptr},
        {"cash drawer: the drawer's receipts by payment type",
         "deposits/CashDrawer.rtm",
         drFilterOk(),
         {"Cash Drawer Report", "Cash", "Voided Payer", "Check", "Cole Hardware", "Total", "Status:"},
         nullptr},
        {"check endorsement: only from the receipts window",
         "receiptfrms/CheckEndorsement.rtm",
         {},
         {},
         "A check endorsement must be done from the Manage Receipts task."},
    };
    for (const DrTreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file, and for the refused endorsement the test is that no file
        // exists afterwards.
        std::filesystem::remove(pdf);
        presenter.Messages.clear();
        presenter.Dialogs.clear();
        int pages = 0;
        // Dialogs are answered in the order they are queued, so this must follow the order on
        // screen: the filter, then the preview, then the print dialog that the preview opens from
        // its print button.
        if (c.filter) presenter.QueueDialog(c.filter);
        if (c.refused) presenter.QueueAnswer(mrOk);
        if (!c.printed.empty()) {
            presenter.QueueDialog([&pages](QDialog& dialog) {
                auto& preview = dynamic_cast<TQorReportPreviewForm&>(dialog);
                // Read inside the dialog, since the preview form is gone by the time RunReportFile
                // returns.
                pages = preview.pageCount();
                preview.onPrint();
            });
            presenter.QueueDialog([](QDialog& dialog) {
                ASSERT_NE(dynamic_cast<TQorReportPrintDialog*>(&dialog), nullptr);
                dialog.accept();
            });
        }
        RunReportFile(drTemplate(c.templatePath), "VIEW", false, false);
        // Catches a dialog or question that nobody had queued an answer for, which could otherwise
        // pass for a cancelled report.
        EXPECT_EQ(presenter.Unanswered, 0);
        if (c.refused) {
            ASSERT_EQ(presenter.Messages.size(), 1u);
            EXPECT_EQ(presenter.Messages[0].Text, c.refused);
            EXPECT_FALSE(std::filesystem::exists(pdf));
            // A refused report has no pages, so the checks on the preview and the file do not
            // apply to it.
            continue;
        }
        // The message text is evaluated only if the expectation fails, which is when there is a
        // first message to read.
        EXPECT_TRUE(presenter.Messages.empty()) << presenter.Messages[0].Text;
        EXPECT_GE(pages, 1);
        ASSERT_TRUE(std::filesystem::exists(pdf));
        qortest::ExpectInOrder(PdfText(pdf), c.printed);
    }
    TQorReportBuilderDataModule::DefaultPrinterOutputFile().clear();
    for (const std::string& key : RegisteredReportRunnerKeys()) UnregisterReportRunner(key);
}

// The cash drawer report from the report tree, as a clerk counts the drawer
// by it: each receipt's amount is what it left in the drawer (paid less the
// change handed back), the total is the drawer's takings, and a receipt
// without a transaction date shows no date.
TEST_F(CrDepositReports, CashDrawerAmountsAreWhatStayedInTheDrawer)
{
    // 50.00 in cash for 42.50 due: 7.50 handed back.
    Tender change = Cash("50");
    // The change is set after the tender is made, since Cash fills in only the cash amount. What
    // is due becomes 50.00 - 7.50 = 42.50, the amount of the one line.
    change.change = "7.50";
    Receipt(1008, 5, "Walk-in Payer", 6, TCrReceiptStatusEnum::esNotDeposited, {{"ab", "42.50"}}, change);
    Exec("update CR_RECEIPTS set TRANSACTION_DATE = '1899-12-30' where CR_RECEIPT_ID = " + std::to_string(Id(1003)));
    // The cash drawer's payment types (Cash and Check), every status.
    const std::string drawer = " from CR_RECEIPTS where CR_PAYMENT_TYPE_ID in (6, 8)";
    // The two sums are fixed in the database first, 320.50 paid and 320.50 - 7.50 = 313.00 kept.
    // They differ, so the total on the report tells which of them it prints.
    EXPECT_EQ(Value("select cast(sum(TOTAL_AMOUNT_PAID) as numeric(18,2))" + drawer), "320.5");
    EXPECT_EQ(Value("select cast(sum(TOTAL_AMOUNT_PAID - CHANGE_DUE) as numeric(18,2))" + drawer), "313");
    RegisterCRDepositReportRunners();
    for (const char* templatePath : {"deposits/CashDrawer.rtm", "deposits/CashDrawerByDate.rtm"}) {
        SCOPED_TRACE(templatePath);
        presenter.QueueDialog(drFilterOk([](TKYSTabbedFilterForm& form) {
            auto& drawerForm = dynamic_cast<TCRCashDrawerReportFilterForm&>(form);
            drawerForm.frameStatus()->ResetToAll();
            drawerForm.frameDepartments()->ResetToAll();
            drawerForm.cbPayMethod()->SelectByKey("-1");  // every cash drawer type
        }));
        // What the pages print, read while the preview shows them: their
        // components go with the report.
        struct Printed {
            // Name and text are copied, not pointed to, because the vector is read after the
            // report and its components have been destroyed.
            std::string component, text;
            int band = 0;
        };
        std::vector<Printed> items;
        presenter.QueueDialog([&items](QDialog& dialog) {
            auto& preview = dynamic_cast<TQorReportPreviewForm&>(dialog);
            for (int page = 1; page <= preview.pageCount(); ++page)
                for (const PageItem& item : preview.page(page).items)
                    if (item.component) items.push_back({item.component->name, item.text, item.band});
            // Closes the preview without printing. The page items have all been copied by then, so
            // no print dialog needs to be queued.
            dialog.reject();
        });
        RunReportFile(drTemplate(templatePath), "VIEW", false, false);
        EXPECT_EQ(presenter.Unanswered, 0);
        // The result points into items, which is not changed after the preview has closed, so the
        // pointers stay good for the rest of the loop.
        const auto named = [&items](const char* component) {
            std::vector<const Printed*> found;
            for (const Printed& item : items)
                if (item.component == component) found.push_back(&item);
            return found;
        };
        const std::vector<const Printed*> total = named("calcAmount");
        ASSERT_EQ(total.size(), 1u);
        EXPECT_EQ(total[0]->text, "$313.00");
        // The walk-in payer's line: 42.50, not the 50.00 paid.
        std::string walkIn;
        // A receipt's number and its amount are separate items on the page. They are matched by
        // the band they were printed in, so the amount found is the one on the same line as 1008.
        for (const Printed* receipt : named("txtReceipt"))
            if (receipt->text == "1008")
                for (const Printed* amount : named("txtAmount"))
                    if (amount->band == receipt->band) walkIn = amount->text;
        EXPECT_EQ(walkIn, "42.50");
        // Receipt 1003 was given the empty date above and is in the list, so its date item is
        // among those looked at.
        for (const Printed* date : named("txtDate")) EXPECT_NE(date->text, "12/30/1899");
    }
    // Takes the runners out of the global register again, so that a test that runs later starts
    // without them.
    for (const std::string& key : RegisteredReportRunnerKeys()) UnregisterReportRunner(key);
}

}  // namespace
