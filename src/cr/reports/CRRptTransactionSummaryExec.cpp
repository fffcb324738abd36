/*
 * Runs the transaction summary through a stored procedure and totals the returned rows in memory.
 * The filter dialog works on OutputOptions, which points at the criteria object owned here;
 * AssignQueryParams turns that object into the procedure's where clause. FetchReportData then
 * loads the rows, empties the three totals tables and has ComputeTotals fill them. The constructor
 * must create those tables first, because the later steps look them up by name. Around a refilter
 * the totals are saved to temporary files, then loaded back or deleted along with whatever the
 * base class keeps.
 */
#include "CRRptTransactionSummaryExec.h"

#include <unistd.h>

#include <QString>
#include <iterator>
#include <unordered_map>

#include "CRMRWSearchCriteria.h"
#include "CrCodeTableSupport.h"
#include "Money.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorReportProgressFrm.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

const char* const kTsSummaryTotals = "SummaryTotals";
const char* const kTsReportingCatTotals = "ReportingCatTotals";
const char* const kTsTranCodeTotals = "TranCodeTotals";

// The field names of one totals table: code, description, upper-case code.
struct TsTableNames {
    const char* table;
    const char* code;
    const char* descr;
    const char* upper;
};

// The order matters: ComputeTotals writes work[t] to entry t, so summary codes must stay at 0,
// reporting categories at 1 and transaction codes at 2.
const TsTableNames kTsTables[] = {
    {kTsSummaryTotals, "SummaryCode", "SummaryDescr", "SummaryCodeUpper"},
    {kTsReportingCatTotals, "ReportingCatCode", "ReportingCatDescr", "ReportingCatCodeUpper"},
    {kTsTranCodeTotals, "TransCode", "TransDescr", "TransCodeUpper"},
};

// One work table: a row per exact code, found through the hash.
struct TsWorkTotals {
    struct Row {
        std::string code;
        std::string descr;
        int64_t count = 0;
        qor::Money amount;
    };
    std::vector<Row> rows;
    // Holds positions in rows rather than pointers, since a growing vector moves its elements.
    std::unordered_map<std::string, size_t> byCode;

    // Adds one distribution to the row of its code. Amounts of 5.00 for A, 2.00 for B and 3.00 for
    // A give A a count of 2 and 8.00, and B a count of 1 and 2.00, in order of first appearance.
    // Codes differing in case or spaces get separate rows, and the last description seen for a
    // code wins.
    void add(const std::string& code, const std::string& descr, qor::Money amount)
    {
        // rows.size() is the position the new row is about to take; for a known code try_emplace
        // leaves the stored position alone.
        auto [found, added] = byCode.try_emplace(code, rows.size());
        if (added) rows.push_back({code, {}, 0, {}});
        Row& row = rows[found->second];
        row.descr = descr;
        ++row.count;
        row.amount += amount;
    }
};

// Null becomes empty text, so null and empty codes are totalled in the same row.
std::string tsText(const ReportValue& value)
{
    if (IsNullValue(value)) return {};
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return FormatValue(value);
}

// A null amount is zero, yet its row is still counted. An integer is taken as whole units, and a
// value of another type, text included, throws. The row index is zero-based, while the message
// counts from 1.
qor::Money tsAmount(const ReportValue& value, int row)
{
    if (IsNullValue(value)) return {};
    if (const auto* money = std::get_if<qor::Money>(&value)) return *money;
    if (const auto* whole = std::get_if<int64_t>(&value)) return qor::Money::fromUnits(*whole);
    throw qor::Exception("The amount of row " + std::to_string(row + 1) + " of the transaction summary is not a number.");
}

// Clearing the name marks the file as gone, so a second call does nothing. The result of unlink is
// ignored, as the file may never have been written.
void tsDeleteFile(std::string& fileName)
{
    if (!qor::Trimmed(fileName).empty()) ::unlink(fileName.c_str());
    fileName.clear();
}

}  // namespace

TCRRptTransactionSummaryExec::TCRRptTransactionSummaryExec(std::string templateFile)
    : TCRRptCountedExec(std::move(templateFile)), criteria_(std::make_unique<TCRMRWSearchCriteria>())
{
    ProcedureName = "cr_rpt_transsmry_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL";
    DataName = "TransSmry";
    // OutputOptions only borrows the criteria; criteria_ keeps ownership.
    OutputOptions.Criteria = criteria_.get();
    CreateTotalTables();
}

TCRRptTransactionSummaryExec::~TCRRptTransactionSummaryExec()
{
    // Inside a destructor this call resolves to this class's own version, which removes temporary
    // files that were neither restored nor discarded.
    DiscardKeptResults();
}

void TCRRptTransactionSummaryExec::CreateTotalTables()
{
    for (const TsTableNames& names : kTsTables) {
        TQORRtmTable& table = ReportTables().AddMemoryTable(names.table);
        TQorReportRowSet& rows = table.Rows();
        rows = TQorReportRowSet();
        // This compares pointers, not letters, and works because kTsTables holds the same
        // constant. The transaction code table has its upper-case code before the description, the
        // other two after it; ComputeTotals must append its values in the same order.
        if (names.table == kTsTranCodeTotals) {
            rows.addField(names.code, ReportFieldType::Text);
            rows.addField(names.upper, ReportFieldType::Text);
            rows.addField(names.descr, ReportFieldType::Text);
        } else {
            rows.addField(names.code, ReportFieldType::Text);
            rows.addField(names.descr, ReportFieldType::Text);
            rows.addField(names.upper, ReportFieldType::Text);
        }
        rows.addField("Count", ReportFieldType::Integer);
        rows.addField("Amount", ReportFieldType::Money);
        table.SetVisible(true);
    }
}

TQorReportRowSet& TCRRptTransactionSummaryExec::SummaryTotals() const
{
    return ReportTables().TableByName(kTsSummaryTotals).Rows();
}

TQorReportRowSet& TCRRptTransactionSummaryExec::ReportingCatTotals() const
{
    return ReportTables().TableByName(kTsReportingCatTotals).Rows();
}

TQorReportRowSet& TCRRptTransactionSummaryExec::TranCodeTotals() const
{
    return ReportTables().TableByName(kTsTranCodeTotals).Rows();
}

void TCRRptTransactionSummaryExec::ClearTotalTables()
{
    for (const TsTableNames& names : kTsTables) ReportTables().TableByName(names.table).Rows().clearRows();
}

bool TCRRptTransactionSummaryExec::TakeFilterChoices()
{
    InputOptions.AllowToPrinter = AllowPrinterChoice;
    InputOptions.ShowOrderPage = false;
    InputOptions.ShowSubTotal = false;
    InputOptions.ShowTotalsOnly = false;
    InputOptions.PresetStatus1 = TCrReceiptStatusEnum::esNotDeposited;
    InputOptions.PresetStatus2 = TCrReceiptStatusEnum::esPending;
    InputOptions.PresetStatus3 = TCrReceiptStatusEnum::esVoided;
    OutputOptions.Criteria = criteria_.get();
    return RunReceiptFilterDialog(InputOptions, OutputOptions);
}

// The parameter names must match those listed in ProcedureParams. The where clause is built anew
// from the criteria on each call, so it follows the latest filter choices.
void TCRRptTransactionSummaryExec::AssignQueryParams()
{
    TCRRptCountedExec::AssignQueryParams();
    PrintDirect = OutputOptions.ToPrinter;
    QueryParams().Set("CountOnlyYn", CountFlag());
    QueryParams().Set("WhereSQL", criteria_->WhereClause("cr_receipts"));
}

void TCRRptTransactionSummaryExec::FetchReportData()
{
    TCRRptCountedExec::FetchReportData();
    // ComputeTotals appends, so without this step a second fetch would print the old totals beside
    // the new ones.
    ClearTotalTables();
    ComputeTotals();
}

// Collects the totals in work first and copies them to the report tables at the end, through
// finish. It does not empty the tables itself; a caller other than FetchReportData must do that.
void TCRRptTransactionSummaryExec::ComputeTotals()
{
    TQorReportProgressForm* progress = ProgressForm();
    const int savedStep = progress ? progress->BarStepSize() : 1;
    TsWorkTotals work[3];  // summary codes, reporting categories, transaction codes
    const TQorReportRowSet& rows = ReportData();
    const int count = rows.rowCount();
    // The bar steps about 200 times whatever the row count: a step brings
    // the window up to date, which costs more than totalling a row.
    const int stride = PacketSize(count);
    if (progress) {
        progress->setWindowTitle(QStringLiteral("Calculating Totals, please wait..."));
        progress->MoveBarTo(0);
        progress->SetBarStepSize(stride);
    }
    // Runs after success and after failure alike: it writes out the totals gathered so far, puts
    // the pipeline on the first row, or on -1 when there are no rows, and gives the progress bar
    // its former step size back.
    auto finish = [&] {
        for (size_t t = 0; t < std::size(kTsTables); ++t) {
            const TsTableNames& names = kTsTables[t];
            TQorReportRowSet& target = ReportTables().TableByName(names.table).Rows();
            const bool tranCodes = names.table == kTsTranCodeTotals;
            for (const TsWorkTotals::Row& row : work[t].rows) {
                const std::string upper = CrUpper(row.code);
                std::vector<ReportValue> values;
                if (tranCodes)
                    values = {row.code, upper, row.descr};
                else
                    values = {row.code, row.descr, upper};
                values.emplace_back(row.count);
                values.emplace_back(row.amount);
                target.appendRow(std::move(values));
            }
        }
        ReportPipeline().setCurrent(count > 0 ? 0 : -1);
        if (progress) progress->SetBarStepSize(savedStep);
    };
    try {
        const int amount = rows.fieldIndex("Amount");
        const int transCode = rows.fieldIndex("Trans_Code");
        const int transDescr = rows.fieldIndex("Trans_Descr");
        const int catCode = rows.fieldIndex("Reporting_Cat_Code");
        const int catDescr = rows.fieldIndex("Reporting_Cat_Descr");
        const int summaryCode = rows.fieldIndex("Summary_Code");
        const int summaryDescr = rows.fieldIndex("Summary_Descr");
        for (int i = 0; i < count; ++i) {
            // The amount is converted before any total takes the row. If the third row's amount is
            // text, the error names row 3 and the tables hold rows 1 and 2 only.
            const qor::Money value = tsAmount(rows.value(i, amount), i);
            work[2].add(tsText(rows.value(i, transCode)), tsText(rows.value(i, transDescr)), value);
            const std::string category = tsText(rows.value(i, catCode));
            // Rows with a blank category are left out here, so the category totals can come to
            // less than the other two tables. Blank transaction and summary codes do get a row.
            if (!qor::Trimmed(category).empty()) work[1].add(category, tsText(rows.value(i, catDescr)), value);
            work[0].add(tsText(rows.value(i, summaryCode)), tsText(rows.value(i, summaryDescr)), value);
            if (progress && (i + 1) % stride == 0) progress->StepBar();
        }
    } catch (...) {
        // The partial totals are stored before the original exception goes on to the caller.
        finish();
        throw;
    }
    finish();
}

void TCRRptTransactionSummaryExec::KeepResultsBeforeRefilter()
{
    TCRRptCountedExec::KeepResultsBeforeRefilter();
    // All three names are set before the first save, so if a save fails, DiscardKeptResults still
    // knows which files to delete.
    keptSummaryFile_ = NewTempFileName();
    keptReportingCatFile_ = NewTempFileName();
    keptTranCodeFile_ = NewTempFileName();
    SummaryTotals().SaveToFile(keptSummaryFile_);
    ReportingCatTotals().SaveToFile(keptReportingCatFile_);
    TranCodeTotals().SaveToFile(keptTranCodeFile_);
}

// An empty name means nothing was kept, and that table stays as it is. The files are deleted after
// the last load; should a load throw, they remain until the next discard or the destructor.
void TCRRptTransactionSummaryExec::RestoreKeptResults()
{
    TCRRptCountedExec::RestoreKeptResults();
    if (!keptSummaryFile_.empty()) SummaryTotals().LoadFromFile(keptSummaryFile_);
    if (!keptReportingCatFile_.empty()) ReportingCatTotals().LoadFromFile(keptReportingCatFile_);
    if (!keptTranCodeFile_.empty()) TranCodeTotals().LoadFromFile(keptTranCodeFile_);
    DiscardKeptResults();
}

void TCRRptTransactionSummaryExec::DiscardKeptResults()
{
    TCRRptCountedExec::DiscardKeptResults();
    tsDeleteFile(keptSummaryFile_);
    tsDeleteFile(keptReportingCatFile_);
    tsDeleteFile(keptTranCodeFile_);
}

// The texts come from the screen values in OutputOptions, not from the criteria, so the keys here
// must match the names under which the filter stores them.
std::vector<TQorPublishedProperty> TCRRptTransactionSummaryExec::PublishedProperties() const
{
    const qor::StringList& s = OutputOptions.ScreenValues;
    return {{"Payer_Name_Range", ScreenRange(s, "CBBEGINNAME", "CBENDNAME")},
            {"Receipt_Date_Range", ScreenRange(s, "EDTBEGINPAYDATE", "EDTENDPAYDATE")},
            {"Transaction_Date_Range", ScreenRange(s, "EDTBEGINTRANDATE", "EDTENDTRANDATE")},
            {"Receipt_Number_Range", ScreenRange(s, "EDTBEGINRECEIPTNBR", "EDTENDRECEIPTNBR")},
            {"Transaction_Code_Range", ScreenRange(s, "CBBEGINTRANCODE", "CBENDTRANCODE")},
            {"Users", ScreenValue(s, "USERNAMES")},
            {"Pay_Methods", ScreenValue(s, "PAYMETHODS")},
            {"Departments", ScreenValue(s, "DEPARTMENTNAMES")},
            {"Status", ScreenValue(s, "STATUSNAMES")},
            {"Reporting_Categories", ScreenValue(s, "REPORTINGCATNAMES")},
            {"Document_Nbr_Range", ScreenRange(s, "EDTBEGINDOCNBR", "EDTENDDOCNBR")}};
}
