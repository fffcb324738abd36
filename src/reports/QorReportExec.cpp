/*
 * Runs a report from its SQL to its output: counts and fetches the rows, sorts them and hands them
 * to the report module for preview, print or design. TQorReport holds the template, parameters and
 * re-filter handling; TQorMainCommonExec adds the query work. Preview, Design, RunRefilter and
 * RunAsSubReport share fetchWithProgress, whose steps must keep their order: prepare, set
 * parameters, then bind and fetch. RunCompleted and NoRecords carry the outcome to the caller, and
 * the pipeline shares reportData_, so rows fetched again show up under the same pipeline.
 */
#include "QorReportExec.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <exception>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorRapFunctions.h"
#include "QorReportBuilderDM.h"
#include "QorReportPreview.h"
#include "QorReportProgressFrm.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace qor::reports {

namespace {

constexpr const char* kReportExecNoRecords = "No records were found that match the specified criteria.";

bool reportExecBlank(const std::string& text)
{
    return qor::Trimmed(text).empty();
}

bool reportExecNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Window updates of the active form stay off while the report is handed to
// its device, so the form does not flicker behind the preview.
class ReportExecUpdateLock {
public:
    // Takes the form active at the first call; later calls change nothing, so the destructor
    // switches on the same form that was switched off.
    void lock()
    {
        if (QWidget* form = QApplication::activeWindow(); form && !form_) {
            form_ = form;
            form_->setUpdatesEnabled(false);
        }
    }
    ~ReportExecUpdateLock()
    {
        if (form_) form_->setUpdatesEnabled(true);
    }

private:
    // Turns null if the form is deleted while the report is shown, so the destructor does not
    // touch a dead window.
    QPointer<QWidget> form_;
};

void reportExecRefreshActiveForm()
{
    QCoreApplication::processEvents();
    if (QWidget* form = QApplication::activeWindow()) form->update();
}

}  // namespace

// ---------------------------------------------------------------------------
// Parameters

std::vector<std::string> TQorReportQueryParams::NamesIn(const std::string& sql)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // Quoted text is skipped as a whole. A doubled quote closes and reopens it, so 'it''s
            // :x' gives no name; an unclosed quote ends the scan.
            const size_t end = sql.find(c, i + 1);
            if (end == std::string::npos) break;
            i = end;
        } else if (c == ':' && i + 1 < sql.size() && reportExecNameChar(sql[i + 1])) {
            size_t j = i + 1;
            while (j < sql.size() && reportExecNameChar(sql[j])) ++j;
            std::string name = sql.substr(i + 1, j - i - 1);
            // Names are compared without case and the first spelling stays: ":Id or :ID" gives one
            // entry, "Id".
            bool known = false;
            for (const std::string& n : names) known = known || qor::UpperAscii(n) == qor::UpperAscii(name);
            if (!known) names.push_back(std::move(name));
            i = j - 1;
        }
    }
    return names;
}

void TQorReportQueryParams::Reset(const std::string& sql)
{
    items_.clear();
    for (std::string& name : NamesIn(sql)) items_.push_back({std::move(name), std::nullopt});
}

TQorReportQueryParams::Item& TQorReportQueryParams::find(const std::string& name)
{
    for (Item& item : items_)
        if (qor::UpperAscii(item.name) == qor::UpperAscii(name)) return item;
    // Setting a name the SQL lacks is an error, whereas Value answers nullopt for it, the same as
    // for a null.
    throw qor::Exception("Parameter \"" + name + "\" not found");
}

void TQorReportQueryParams::Set(const std::string& name, std::string value)
{
    find(name).value = std::move(value);
}

void TQorReportQueryParams::SetNull(const std::string& name)
{
    find(name).value.reset();
}

std::optional<std::string> TQorReportQueryParams::Value(const std::string& name) const
{
    for (const Item& item : items_)
        if (qor::UpperAscii(item.name) == qor::UpperAscii(name)) return item.value;
    return std::nullopt;
}

void TQorReportQueryParams::BindTo(fb::Statement& statement) const
{
    for (const Item& item : items_) {
        fb::Param param = statement.param(item.name);
        if (item.value)
            param.set(*item.value);
        else
            param.setNull();
    }
}

// ---------------------------------------------------------------------------
// TQorReport

TQorReport::TQorReport(std::string templateFile)
    : TemplateFile(std::move(templateFile)), reportModule_(std::make_unique<TQorReportBuilderDataModule>())
{
    Copies = 1;
    OutputDevice = "Screen";
    allowAutoSearch_ = true;
    // The first search dialog belongs to data just fetched, so it must not fetch again;
    // HandleAutoSearchRefilter clears the flag for the next one.
    SkipNextAutoSearch = true;
    reportModule_->SetAutoSearch(true);
    reportModule_->OnBeforeAutoSearchDialogCreate = [this] { HandleAutoSearchRefilter(); };
    criteriaTable_ = std::make_unique<TQorReportFilters>(*reportModule_);
}

TQorReport::~TQorReport()
{
    criteriaTable_.reset();
    reportModule_.reset();
}

void TQorReport::SetAllowAutoSearch(bool value)
{
    allowAutoSearch_ = value;
    reportModule_->SetAutoSearch(value);
}

void TQorReport::ResetQueryParams(fb::Statement& query)
{
    query.clearParams();
    queryParams_.Reset(query.sql());
}

void TQorReport::Preview()
{
    reportModule_->SetTemplateFile(TemplateFile);
    saveAsTemplate_ = true;
}

void TQorReport::Design()
{
    reportModule_->SetTemplateFile(TemplateFile);
    saveAsTemplate_ = true;
}

void TQorReport::ResetReportEngine()
{
    reportModule_->RegeneratePreview();
}

// Runs before the search dialog is created. The current result is kept, the query run again, and
// the kept result put back when the user refuses, cancels the fetch or finds no records; the
// preview is then rebuilt in each case. The kept copy is dropped on both the normal and the
// failing path.
void TQorReport::HandleAutoSearchRefilter()
{
    if (!SkipNextAutoSearch) {
        ResetNotationAskCount();
        try {
            KeepResultsBeforeRefilter();
            bool accepted = false;
            RunRefilter(accepted);
            if (!accepted || !RunCompleted) {
                // The notation given for the kept result prints again unasked.
                RapSharedState().ReuseNotation = true;
                RestoreKeptResults();
            }
            ResetReportEngine();
        } catch (...) {
            // A failed re-run shows the kept result again; the first failure
            // is the one reported.
            const std::exception_ptr error = std::current_exception();
            try {
                RapSharedState().ReuseNotation = true;
                RestoreKeptResults();
                ResetReportEngine();
            } catch (...) {
            }
            DiscardKeptResults();
            std::rethrow_exception(error);
        }
        DiscardKeptResults();
    }
    SkipNextAutoSearch = false;
}

// ---------------------------------------------------------------------------
// TQorMainCommonExec

TQorMainCommonExec::TQorMainCommonExec(std::string templateFile)
    : TQorReport(std::move(templateFile)), reportData_(std::make_shared<TQorReportRowSet>())
{
    reportPipeline_ = &ReportModule().Pipelines().add("ppDBReport", "DBREPORT", reportData_);
    DataName = "DBREPORT";
    CountField = "count(*)";
}

// The pipeline is removed while the module still lives; the base destructor frees the module
// afterwards.
TQorMainCommonExec::~TQorMainCommonExec()
{
    progressForm_.reset();
    ReportModule().Pipelines().remove(reportPipeline_);
    RapSharedState().ReportNotation.clear();
}

// A statement of the report's own wins; otherwise it is built from the procedure, with brackets
// only when there are parameters: "P" with ":A" gives "Select count(*) from P(:A) " under the
// default CountField.
std::string TQorMainCommonExec::CountStatement() const
{
    if (!reportExecBlank(OwnCountSQL)) return OwnCountSQL;
    if (!reportExecBlank(ProcedureParams))
        return "Select " + CountField + " from " + ProcedureName + "(" + ProcedureParams + ") ";
    return "Select " + CountField + " from " + ProcedureName + " ";
}

std::string TQorMainCommonExec::MainStatement() const
{
    if (!reportExecBlank(OwnMainSQL)) return OwnMainSQL;
    if (!reportExecBlank(ProcedureParams)) return "Select * from " + ProcedureName + "(" + ProcedureParams + ") ";
    return "Select * from " + ProcedureName;
}

// Aims at 200 packets, so the bar moves in small steps for large reports. 500 rows leave a rest of
// 100 on an even 2 and stay at 2; 700 leave 100 on an odd 3 and give 4; 50 give 0, raised to 1,
// since a packet of 0 would read nothing and end the fetch at once.
int TQorMainCommonExec::PacketSize(int recordCount)
{
    if (recordCount <= 0) return 1;
    int packet = recordCount / 200;
    const int rest = recordCount % 200;
    // Halves go to the even neighbour, as the packet count has always done.
    if (rest > 100 || (rest == 100 && packet % 2 == 1)) ++packet;
    return std::max(packet, 1);
}

std::string TQorMainCommonExec::TracedSQL(const fb::Statement& query) const
{
    std::string text = query.sql();
    for (const TQorReportQueryParams::Item& item : QueryParams().Items())
        text = ReplaceEvery(text, ":" + item.name, item.value ? "'" + *item.value + "'" : std::string("null"));
    return text;
}

void TQorMainCommonExec::TraceReportSQL(const std::string& caption, const fb::Statement& query) const
{
    SendTrace(caption + TracedSQL(query), 0);
}

void TQorMainCommonExec::OpenProgress()
{
    progressForm_ = std::make_unique<TQorReportProgressForm>();
    progressForm_->SetRecordTotal(TQorReportProgressForm::HiddenTotal);
    progressForm_->show();
    progressForm_->SetRecordTotal(TQorReportProgressForm::CalculatingTotal);
    // Cancel stays locked during the count and the opening, where RunState is not looked at;
    // FetchReportData unlocks it.
    progressForm_->LockCancel(true);
}

void TQorMainCommonExec::CloseProgress()
{
    progressForm_.reset();
    reportExecRefreshActiveForm();
}

void TQorMainCommonExec::ShowRecordTotal()
{
    if (!progressForm_) return;
    progressForm_->SetRecordTotal(RecordCount > 0 ? RecordCount + 2 : RecordCount);
    progressForm_->StepBar();
}

// Turns SortFields into the index used by sortBy. Commas part the items and a direction covers the
// whole item: "a;b desc,c" gives the fields a;b;c with a;b descending, so a and b sort down and c
// up.
void TQorMainCommonExec::ApplySortOrder()
{
    qor::StringList items;
    SplitList(SortFields, ",", items);
    std::vector<std::string> fields, descending;
    for (int i = 0; i < items.count(); ++i) {
        const std::string item = qor::Trimmed(items[i]);
        if (item.empty()) continue;
        const bool desc = item.size() >= 5 && item.compare(item.size() - 5, 5, " desc") == 0;
        // The name is all before the direction: "a; b desc" sorts on a, then b.
        const bool asc = item.size() >= 4 && item.compare(item.size() - 4, 4, " asc") == 0;
        qor::StringList parts;
        SplitList(desc ? item.substr(0, item.size() - 5) : asc ? item.substr(0, item.size() - 4) : item, ";", parts);
        std::vector<std::string> trimmed;
        for (int p = 0; p < parts.count(); ++p) trimmed.push_back(qor::Trimmed(parts[p]));
        const std::string name = JoinNonBlank(trimmed, ";");
        fields.push_back(name);
        if (desc) descending.push_back(name);
    }
    indexFieldNames_ = JoinNonBlank(fields, ";");
    indexDescFields_ = JoinNonBlank(descending, ";");
    // A name may itself hold "a;b": the index takes each part.
    qor::StringList descParts;
    SplitList(indexDescFields_, ";", descParts);
    qor::StringList fieldParts;
    SplitList(indexFieldNames_, ";", fieldParts);
    sortIndex_.clear();
    for (int i = 0; i < fieldParts.count(); ++i) {
        const std::string name = qor::Trimmed(fieldParts[i]);
        if (name.empty()) continue;
        sortIndex_.push_back({name, descParts.indexOf(name) >= 0});
    }
}

void TQorMainCommonExec::PrepareMainQuery()
{
    if (RunTransaction->inTransaction()) RunTransaction->commit();
    RunTransaction->start();
    const std::string sql = MainStatement();
    // The count uses MainQuery too, so it has to be done before the main statement is prepared in
    // it.
    RecordCount = CountReportRecords();
    MainQuery->close();
    MainQuery->unprepare();
    MainQuery->prepare(sql, fb::ParamStyle::Named);
}

int TQorMainCommonExec::CountReportRecords()
{
    if (RunTransaction->inTransaction()) RunTransaction->commit();
    RunTransaction->start();
    int count = 0;
    try {
        MainQuery->close();
        MainQuery->prepare(CountStatement(), fb::ParamStyle::Named);
        // Needs the prepared text to find the names, and must come before BindTo so the values
        // reach the count.
        AssignQueryParams();
        TraceReportSQL("RecCountSQL = ", *MainQuery);
        QueryParams().BindTo(*MainQuery);
        MainQuery->open();
        count = MainQuery->eof() ? 0 : MainQuery->field(0u).asInt32();
        MainQuery->close();
        MainQuery->unprepare();
    } catch (...) {
        if (RunTransaction->inTransaction()) RunTransaction->commit();
        throw;
    }
    if (RunTransaction->inTransaction()) RunTransaction->commit();
    return count;
}

// Runs once for the count and again for the main statement, as each has its own parameter list.
// Values have to be set after the reset, since it leaves each one null.
void TQorMainCommonExec::AssignQueryParams()
{
    ResetQueryParams(*MainQuery);
    // Renamed only while it bears the default name, so a name given elsewhere stays.
    if (reportPipeline_->userName() == "DBREPORT") reportPipeline_->setUserName(DataName);
}

// Needs the opened query. The row set is replaced inside the shared object, so the pipeline keeps
// its pointer, and fieldTypes_ runs parallel to the query's fields for fetchPacket.
void TQorMainCommonExec::defineReportFields()
{
    std::vector<ReportField> fields;
    fieldTypes_.clear();
    const unsigned count = MainQuery->fieldCount();
    for (unsigned i = 0; i < count; ++i) {
        const fb::Field field = MainQuery->field(i);
        fieldTypes_.push_back(ReportFieldTypeOf(field));
        fields.push_back({field.name(), fieldTypes_.back()});
    }
    *reportData_ = TQorReportRowSet(std::move(fields));
}

// Answers the rows really read: fewer than asked at the end of the data, then 0, which ends the
// caller's loop.
int TQorMainCommonExec::fetchPacket(int rows)
{
    int read = 0;
    const unsigned count = static_cast<unsigned>(fieldTypes_.size());
    while (read < rows && !MainQuery->eof()) {
        ReportValue* row = reportData_->appendNullRow();
        for (unsigned i = 0; i < count; ++i) row[i] = ReportValueOf(MainQuery->field(i), fieldTypes_[i]);
        ++read;
        MainQuery->next();
    }
    return read;
}

void TQorMainCommonExec::FetchReportData()
{
    TraceReportSQL("AddSQL = ", *MainQuery);
    THourglassScope hourglass;
    struct FetchEnd {
        ~FetchEnd() { reportExecRefreshActiveForm(); }
    } fetchEnd;
    // Opening reads the structure only; the rows come packet by packet.
    QueryParams().BindTo(*MainQuery);
    MainQuery->open();
    defineReportFields();
    // The count is only a hint (rows may change between the two calls).
    reportData_->reserveRows(std::min(RecordCount, 1 << 20));
    ApplySortOrder();
    NoRecords = MainQuery->eof();
    if (progressForm_) progressForm_->LockCancel(false);
    const int packet = PacketSize(RecordCount);
    if (progressForm_) {
        progressForm_->SetBarStepSize(packet);
        progressForm_->StepBar();
    }
    // Only a cancel seen in the loop takes this back; without a progress window the fetch runs to
    // its end.
    RunCompleted = true;
    // With 1000 records a packet is 5 rows: 200 packets, then an empty one that ends the loop.
    while (fetchPacket(packet) > 0) {
        if (!progressForm_) continue;
        progressForm_->StepBar();
        if (progressForm_->RunState() == TQorReportProgressForm::Cancelled) {
            RunCompleted = false;
            break;
        }
    }
    // Sorted once all packets are in. After a cancel the partial rows still pass through here, and
    // the caller goes by RunCompleted.
    reportData_->sortBy(sortIndex_);
    RunDetailQueries();
    MainQuery->close();
    if (RunTransaction->inTransaction()) RunTransaction->commit();
}

void TQorMainCommonExec::fetchWithProgress(const std::function<void()>& end)
{
    try {
        OpenProgress();
        PrepareMainQuery();
        ShowRecordTotal();
        AssignQueryParams();
        FetchReportData();
    } catch (...) {
        end();
        throw;
    }
    // Outside the try, so an error raised by end does not make it run twice.
    end();
}

void TQorMainCommonExec::fetchWithProgress()
{
    fetchWithProgress([this] { CloseProgress(); });
}

void TQorMainCommonExec::ApplyReportOptions()
{
    if (!AllowAutoSearch()) ReportModule().SetAutoSearch(false);
    ReportModule().PrintRequest().copies = Copies;
}

void TQorMainCommonExec::Preview()
{
    TQorReport::Preview();
    THourglassScope hourglass;
    ReportExecUpdateLock updates;
    // Locals end in reverse: pending events are handled first, and only then are window updates
    // switched on again.
    struct PreviewEnd {
        ~PreviewEnd() { QCoreApplication::processEvents(); }
    } previewEnd;
    fetchWithProgress();
    if (!RunCompleted) return;
    if (NoRecords) {
        ShowMsgDialog(kReportExecNoRecords, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return;
    }
    ReportModule().LoadTemplate();
    ApplyReportOptions();
    updates.lock();
    if (PrintDirect)
        ReportModule().PrintToPrinter();
    else
        ReportModule().PrintToDevice(OutputDevice);
}

void TQorMainCommonExec::Design()
{
    TQorReport::Design();
    THourglassScope hourglass;
    ReportExecUpdateLock updates;
    struct DesignEnd {
        ~DesignEnd() { QCoreApplication::processEvents(); }
    } designEnd;
    // Unlike in Preview, a cancelled or empty fetch still opens the designer, so a template can be
    // edited without data.
    fetchWithProgress();
    ReportModule().LoadTemplate();
    updates.lock();
    ReportModule().OpenDesigner();
}

void TQorMainCommonExec::RunRefilter(bool& accepted)
{
    accepted = AskFilterChoices();
    if (!accepted) return;
    // Closes the progress window before the message. Clearing accepted makes
    // HandleAutoSearchRefilter put the kept result back.
    auto refilterEnd = [&] {
        CloseProgress();
        if (NoRecords) {
            accepted = false;
            ShowMsgDialog(kReportExecNoRecords, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        }
    };
    fetchWithProgress(refilterEnd);
}

void TQorMainCommonExec::RunAsSubReport()
{
    // Hides the pipelines present so far, this report's own included; only the data is fetched
    // here, with no template loaded or printed.
    for (int i = 0; i < ReportModule().Pipelines().count(); ++i) ReportModule().Pipelines().at(i).setVisible(false);
    THourglassScope hourglass;
    fetchWithProgress();
}

}  // namespace qor::reports
