/*
 * Reads event log entries for a report, using the user's choice of types, dates, process and
 * category. EntriesWhereClause turns that choice into one condition that both CountEntries and
 * OpenEntries use, so the count and the rows follow the same filter. Those two work in the
 * module's long-lived transaction, which they start when needed and leave open until
 * CommitIfActive or RestartTransaction ends it. The lookups of the last process and of the
 * category names each use a short transaction of their own.
 */
#include "QOREventEntriesReportDM.h"

#include "FbAttachment.h"
#include "FbStatement.h"
#include "QorDebug.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace qor::reports {

namespace {

std::shared_ptr<TQorReportRowSet> eventReportTitleTable()
{
    // AppendTitleRecord fills these columns by position, so their order must match the values
    // given there.
    return std::make_shared<TQorReportRowSet>(std::vector<ReportField>{{"Mode", ReportFieldType::Text},
                                                                       {"AsciiFileLocation", ReportFieldType::Text},
                                                                       {"ReportTitle", ReportFieldType::Text}});
}

}  // namespace

TQOREventEntriesReportDataModule::TQOREventEntriesReportDataModule(fb::Attachment* database)
    : database_(&ReportDatabase(database)),
      SYIBTransaction(*database_, ReportReadOnlyOptions()),
      entries_(std::make_shared<TQorReportRowSet>()),
      cdsReport_(eventReportTitleTable())
{
}

TQOREventEntriesReportDataModule::~TQOREventEntriesReportDataModule() = default;

void TQOREventEntriesReportDataModule::RestartTransaction()
{
    // The running transaction has to end before the same object can start a new one.
    if (SYIBTransaction.inTransaction()) SYIBTransaction.commit();
    SYIBTransaction.start();
}

void TQOREventEntriesReportDataModule::CommitIfActive()
{
    if (SYIBTransaction.inTransaction()) SYIBTransaction.commit();
}

std::string TQOREventEntriesReportDataModule::LastEntryProcess(const std::string& category, const std::string& source)
{
    // A separate transaction leaves the state of the module's own one untouched.
    fb::Transaction transaction(*database_, ReportReadOnlyOptions());
    std::string process;
    try {
        fb::Statement query(transaction);
        // The newest stamp comes first, so reading one row is enough. Category and source are
        // bound as parameters and need no quoting in the text.
        query.prepare(
            "Select * from\r\n"
            "  sy_evt_entries\r\n"
            "where Entry_Category = :EntryCategory\r\n"
            "   and Entry_Source = :EntrySource\r\n"
            "order by Entry_Stamp DESC",
            fb::ParamStyle::Named);
        query.param("EntryCategory").set(category);
        query.param("EntrySource").set(source);
        query.open();
        // With no matching entry the result stays empty.
        if (!query.eof()) process = query.field("ENTRY_PROCESS").asTrimmedString();
        query.close();
    } catch (...) {
        // The statement was local to the try block and is already destroyed here, so it is gone
        // before its transaction ends. The error then goes on to the caller.
        if (transaction.inTransaction()) transaction.commit();
        throw;
    }
    if (transaction.inTransaction()) transaction.commit();
    return process;
}

std::string TQOREventEntriesReportDataModule::EntriesWhereClause(const TEventEntriesChoice& choice)
{
    std::string types;
    // Puts a comma before each code but the first: errors and critical chosen together give the
    // quoted codes E and C with one comma between them.
    const auto addType = [&](bool chosen, const char* code) {
        if (!chosen) return;
        if (!types.empty()) types += ",";
        types += QuotedSql(code);
    };
    addType(choice.errors, "E");
    addType(choice.warnings, "W");
    addType(choice.information, "I");
    addType(choice.critical, "C");

    // Stamps keep fractions of a second: the end date's bound is the next
    // day's midnight, so entries of the day's last second are taken too.
    std::string dates;
    // A day number of 0 means that no date was chosen, and that side stays open. The date part
    // drops the time, so the range starts at the beginning of the day.
    if (choice.beginDate.days() != 0) dates = "Entry_Stamp >= " + TimeStampToSql(choice.beginDate.datePart());
    if (choice.endDate.days() != 0) {
        if (!dates.empty()) dates += " and ";
        dates += "Entry_Stamp < " + TimeStampToSql(choice.endDate.datePart() + 1);
    }
    // The leading "and" joins the dates to the type condition, and is left out when neither date
    // is set.
    if (!dates.empty()) dates = " and " + dates;

    std::string clause = " WHERE (Entry_Type in (" + types + ")) " + dates;
    // Blank text means no filter. Trimming serves only this test; the text itself enters the
    // clause as given, quoted because it is part of the SQL.
    if (!qor::TrimmedView(choice.process).empty())
        clause += " and (Entry_Process = " + QuotedSql(choice.process) + ") ";
    if (!qor::TrimmedView(choice.category).empty())
        clause += " and (Entry_Category = " + QuotedSql(choice.category) + ") ";
    SendTrace(clause, 0);
    return clause;
}

int64_t TQOREventEntriesReportDataModule::CountEntries(const TEventEntriesChoice& choice)
{
    SYIBTransaction.ensureStarted();
    fb::Statement query(SYIBTransaction);
    query.prepare("Select count(entry_id) from SY_EVT_ENTRIES " + EntriesWhereClause(choice));
    query.open();
    // An aggregate without grouping returns one row even when nothing matches, so the eof test is
    // only a guard.
    const int64_t count = query.eof() ? 0 : query.field(0u).asInt64();
    query.close();
    return count;
}

void TQOREventEntriesReportDataModule::OpenEntries(const TEventEntriesChoice& choice)
{
    SYIBTransaction.ensureStarted();
    fb::Statement query(SYIBTransaction);
    query.prepare("Select * from SY_EVT_ENTRIES " + EntriesWhereClause(choice) + " Order By Entry_ID");
    query.open();
    // The pipeline keeps its row set: the new rows replace the old ones.
    *entries_ = std::move(*ReadReportRows(query));
}

void TQOREventEntriesReportDataModule::LoadCategoryNames(qor::StringList& list)
{
    // The list is emptied before the query runs, so after an error it holds no names from an
    // earlier call.
    list.clear();
    fb::Transaction trnCategories(*database_, ReportReadOnlyOptions());
    try {
        fb::Statement qryCategories(trnCategories);
        qryCategories.prepare("Select distinct entry_category from sy_evt_entries order by entry_category");
        for (qryCategories.open(); !qryCategories.eof(); qryCategories.next()) {
            const fb::Field field = qryCategories.field(0u);
            // Null and blank categories are left out, since a blank category means no filter in
            // EntriesWhereClause.
            if (field.isNull() || qor::TrimmedView(field.asString()).empty()) continue;
            list.add(field.asString());
        }
        qryCategories.close();
    } catch (...) {
        if (trnCategories.inTransaction()) trnCategories.commit();
        throw;
    }
    trnCategories.commit();
}

void TQOREventEntriesReportDataModule::AppendTitleRecord(const std::string& title)
{
    // Mode and AsciiFileLocation stay empty, and the title goes into the third column. Each call
    // appends another row.
    cdsReport_->appendRow({std::string(), std::string(), title});
}

}  // namespace qor::reports
