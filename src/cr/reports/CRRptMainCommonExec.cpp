/*
 * Sets up what the cash-receipts runners have in common and takes it down again. The constructor
 * opens a transaction and query for the base class to use, then fills the side tables, which the
 * report module reaches through named pipelines. FilterInfo is left empty for the derived runner
 * to define and fill. Around a re-filter, the rows and criteria are saved to files, read back if
 * needed and the files deleted. The row sets are shared with their pipelines, so they are refilled
 * in place and never replaced by new objects.
 */
#include "CRRptMainCommonExec.h"

#include <unistd.h>

#include "FbTransaction.h"
#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYSAccountLabels.h"
#include "KYSReportMessageLookup.h"
#include "QorFileUtils.h"
#include "QorIbxModels.h"
#include "QorReportBuilderDM.h"
#include "QorReportTemplates.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

// Runs parallel to kCrRptOptionWidths: the entry at the same position is the width of the column.
// FillOptionsTable has values for the first eight; the three Endorse columns stay blank.
const char* const kCrRptOptionFields[] = {
    "Organization",      "CompanyAddress", "CompanyCity", "CompanyState",      "CompanyZipCode",
    "CompanyCitySTZip",  "Ledger_Flavor",  "School_FID",  "Endorse_Bank_Name", "Endorse_Received_Checked_Yn",
    "Endorse_Addnl_Text"};
const int kCrRptOptionWidths[] = {50, 30, 25, 10, 11, 50, 2, 5, 30, 1, 20};

// The captions array in FillReportLabels follows this order, eight short captions and then eight
// long ones.
const char* const kCrRptLabelFields[] = {"ShortFundCaption",
                                         "ShortDepartmentCaption",
                                         "ShortAccountCaption",
                                         "ShortSubAccountCaption",
                                         "ShortFundCaptionWithColon",
                                         "ShortDepartmentCaptionWithColon",
                                         "ShortAccountCaptionWithColon",
                                         "ShortSubAccountCaptionWithColon",
                                         "LongFundCaption",
                                         "LongDepartmentCaption",
                                         "LongAccountCaption",
                                         "LongSubAccountCaption",
                                         "LongFundCaptionWithColon",
                                         "LongDepartmentCaptionWithColon",
                                         "LongAccountCaptionWithColon",
                                         "LongSubAccountCaptionWithColon"};

std::string crRptCut(const std::string& text, int width)
{
    return LeftChars(text, width);
}

void crRptDeleteFile(std::string& fileName)
{
    // A blank name means no file was kept. Clearing the name after the delete makes a second call
    // harmless and lets the next re-filter take a new file name.
    if (qor::Trimmed(fileName).empty()) return;
    ::unlink(fileName.c_str());
    fileName.clear();
}

}  // namespace

TCRRptMainCommonExec::TCRRptMainCommonExec(std::string templateFile)
    : TQorMainCommonExec(std::move(templateFile)),
      filterInfo_(std::make_shared<TQorReportRowSet>()),
      options_(std::make_shared<TQorReportRowSet>()),
      reportMessages_(std::make_shared<TQorReportRowSet>())
{
    // The base class gets plain pointers to the transaction and the query, while this class owns
    // both; the destructor has to take the pointers back.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    runTransaction_ = storage.CreateTransaction();
    mainQuery_ = storage.CreateQuery(runTransaction_.get());
    RunTransaction = runTransaction_.get();
    MainQuery = mainQuery_.get();

    TQorReportPipelines& pipelines = ReportModule().Pipelines();
    filterInfoPipeline_ = &pipelines.add("ppDBFilterInfo", "FilterInfo", filterInfo_);
    optionsPipeline_ = &pipelines.add("ppDBCROptions", "Options", options_);
    reportMessagesPipeline_ = &pipelines.add("ppDBRptMsgs", "ReportMessages", reportMessages_);
    FillOptionsTable();
    // The templateFile argument was moved into the base and can no longer be relied on, so the
    // base's TemplateFile is read here.
    FillReportMessages(TemplateFile);

    reportTables_ = std::make_unique<TQORRtmTables>();
    reportTables_->SetDatabase(&storage.Database());
    reportTables_->SetReportModule(&pipelines);
    // FillReportLabels looks this table up by name, so it has to exist before that call.
    reportTables_->AddMemoryTable("ReportLabels").SetVisible(true);
    FillReportLabels();
    CriteriaTable().SetJoinedRow(false);
}

TCRRptMainCommonExec::~TCRRptMainCommonExec()
{
    // Inside a destructor this call reaches the version of this class, not an override in a
    // derived runner.
    DiscardKeptResults();
    // The members are destroyed before the base class is, so its pointers are cleared first. The
    // query goes before the transaction it was created on, and a transaction still open is
    // committed before it is released.
    MainQuery = nullptr;
    RunTransaction = nullptr;
    mainQuery_.reset();
    if (runTransaction_ && runTransaction_->inTransaction()) runTransaction_->commit();
    runTransaction_.reset();
    // The pipelines are kept by the report module, so they are taken out here; otherwise it would
    // go on listing the tables of a runner that is gone. The report tables were given the same
    // pipeline list and are released last.
    TQorReportPipelines& pipelines = ReportModule().Pipelines();
    pipelines.remove(filterInfoPipeline_);
    pipelines.remove(optionsPipeline_);
    pipelines.remove(reportMessagesPipeline_);
    reportTables_.reset();
}

void TCRRptMainCommonExec::DefineFilterInfoFields(const std::vector<std::pair<std::string, int>>& fields)
{
    *filterInfo_ = TQorReportRowSet();
    // The widths are rebuilt together with the fields, since PostFilterInfoRow pairs them by
    // position. The earlier rows are gone, so no row is current until the first post.
    filterInfoWidths_.clear();
    for (const auto& [name, width] : fields) {
        filterInfo_->addField(name, ReportFieldType::Text);
        filterInfoWidths_.push_back(width);
    }
    filterInfoPipeline_->setCurrent(-1);
}

void TCRRptMainCommonExec::PostFilterInfoRow(const std::vector<std::string>& values)
{
    // The row always has one value per field: missing values stay blank and surplus ones are
    // ignored. With four fields and three values, the fourth is an empty text.
    std::vector<ReportValue> row(filterInfoWidths_.size(), std::string());
    for (size_t i = 0; i < row.size() && i < values.size(); ++i)
        row[i] = crRptCut(values[i], filterInfoWidths_[i]);
    filterInfo_->appendRow(std::move(row));
    // The newest row becomes current, so a template prints the latest choices although older rows
    // remain.
    filterInfoPipeline_->setCurrent(filterInfo_->rowCount() - 1);
}

void TCRRptMainCommonExec::SetExtraOptions(const std::string& options)
{
    ExtraOptions = options;
}

void TCRRptMainCommonExec::FillOptionsTable()
{
    *options_ = TQorReportRowSet();
    for (const char* field : kCrRptOptionFields) options_->addField(field, ReportFieldType::Text);
    // Starts blank, and is appended even when there is no options record, so templates always find
    // one row.
    std::vector<ReportValue> row(std::size(kCrRptOptionFields), std::string());
    TGlChtOptions& rows = KYDao::SuiteStorage().LoadAllGlChtOptions();
    if (rows.Count() > 0) {
        const TCustomGlChtOption& first = *rows.ModelAt(0);
        const std::string city = qor::Trimmed(NAToEmpty(first.CompanyCity()));
        const std::string state = qor::Trimmed(NAToEmpty(first.CompanyState()));
        const std::string zip = qor::Trimmed(NAToEmpty(first.CompanyZipcode()));
        // The blank after the state is dropped again when the state is empty. "Springfield", "IL"
        // and "62701" give "Springfield, IL 62701"; with all three empty only the comma is left,
        // and that is cleared.
        std::string stateAndZip = state + " ";
        stateAndZip.erase(0, stateAndZip.find_first_not_of(' '));
        std::string cityStZip = qor::Trimmed(city + ", " + stateAndZip + zip);
        if (cityStZip == ",") cityStZip.clear();
        const std::string values[] = {
            first.Organization(), NAToEmpty(first.CompanyAddress()), city, state, zip, cityStZip, first.LedgerFlavor(),
            first.SchoolFid()};
        // Goes over the values, not the columns, so the columns without a value keep their blank
        // text.
        for (size_t i = 0; i < std::size(values); ++i) row[i] = crRptCut(values[i], kCrRptOptionWidths[i]);
    }
    options_->appendRow(std::move(row));
    // Templates print the one row from any band, as a data set stands on
    // its first record.
    optionsPipeline_->setCurrent(0);
}

std::string TCRRptMainCommonExec::ReportMessageFileName(const std::string& templateFile)
{
    // Both the path and the reports root are put in lower case, so the root is found whatever case
    // the path came in. A template outside the standard reports keeps its full path in the name.
    std::string name = qor::LowerAscii(SlashedPath(templateFile));
    if (IsStandardReportPath(name, true)) name = ReplaceEvery(name, qor::LowerAscii(ReportsRootFolder()), "");
    return name;
}

void TCRRptMainCommonExec::FillReportMessages(const std::string& templateFile)
{
    const bool hasMessages =
        MessagesForReport(LocateReportMessageHeader(ReportMessageFileName(templateFile)), *reportMessages_);
    // Without messages the pipeline is hidden and has no current row, so 0 is set only when there
    // is a row to stand on.
    reportMessagesPipeline_->setVisible(hasMessages);
    reportMessagesPipeline_->setCurrent(hasMessages ? 0 : -1);
}

void TCRRptMainCommonExec::FillReportLabels()
{
    TQORRtmTable& table = reportTables_->TableByName("ReportLabels");
    TQorReportRowSet& rows = table.Rows();
    rows = TQorReportRowSet();
    for (const char* field : kCrRptLabelFields) rows.addField(field, ReportFieldType::Text);
    std::vector<ReportValue> row(std::size(kCrRptLabelFields), std::string());
    // Without account labels the captions stay blank, but the row is still there.
    if (const TKYSAccountLabels* labels = KYSAccountLabels()) {
        const std::string* captions[] = {&labels->ShortFundCaption,
                                         &labels->ShortDepartmentCaption,
                                         &labels->ShortAccountCaption,
                                         &labels->ShortSubAccountCaption,
                                         &labels->ShortFundCaptionWithColon,
                                         &labels->ShortDepartmentCaptionWithColon,
                                         &labels->ShortAccountCaptionWithColon,
                                         &labels->ShortSubAccountCaptionWithColon,
                                         &labels->LongFundCaption,
                                         &labels->LongDepartmentCaption,
                                         &labels->LongAccountCaption,
                                         &labels->LongSubAccountCaption,
                                         &labels->LongFundCaptionWithColon,
                                         &labels->LongDepartmentCaptionWithColon,
                                         &labels->LongAccountCaptionWithColon,
                                         &labels->LongSubAccountCaptionWithColon};
        // The first eight captions, positions 0 to 7, are the short ones and are cut to 25
        // characters; the long ones from position 8 on are cut to 50.
        for (size_t i = 0; i < std::size(captions); ++i) row[i] = crRptCut(*captions[i], i < 8 ? 25 : 50);
    }
    rows.appendRow(std::move(row));
    table.Pipeline().setCurrent(0);
}

void TCRRptMainCommonExec::FetchReportData()
{
    // Runners that override this call it first, so their own changes to the outcome come after
    // both the fetch and the criteria.
    TQorMainCommonExec::FetchReportData();
    CriteriaTable().CollectCriteria(this);
}

// The kept result lives in private temporary files (created 0600) that
// DiscardKeptResults deletes, also after a failed re-filter.
void TCRRptMainCommonExec::KeepResultsBeforeRefilter()
{
    // Passed on by a runner's filter dialog, as the deposit slip does, so the form shown for a
    // re-filter does not offer the printer.
    AllowPrinterChoice = false;
    // An existing name is used again, so repeated re-filters overwrite one pair of files instead
    // of leaving more behind.
    if (qor::Trimmed(KeptDataFile).empty()) KeptDataFile = NewTempFileName();
    if (qor::Trimmed(KeptCriteriaFile).empty()) KeptCriteriaFile = NewTempFileName();
    ReportData().SaveToFile(KeptDataFile);
    // Cleared only after the save; the other way round, an empty result would be kept.
    ReportData().clearRows();
    CriteriaTable().SaveSnapshot(KeptCriteriaFile);
}

void TCRRptMainCommonExec::RestoreKeptResults()
{
    // Each part is read back only if it was kept, so a call without a kept result changes nothing.
    // The files stay until DiscardKeptResults.
    if (!qor::Trimmed(KeptDataFile).empty()) ReportData().LoadFromFile(KeptDataFile);
    if (!qor::Trimmed(KeptCriteriaFile).empty()) CriteriaTable().LoadSnapshot(KeptCriteriaFile);
}

void TCRRptMainCommonExec::DiscardKeptResults()
{
    crRptDeleteFile(KeptDataFile);
    crRptDeleteFile(KeptCriteriaFile);
}
