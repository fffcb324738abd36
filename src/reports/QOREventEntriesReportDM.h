#pragma once
// The queries of the event entries report over the database event log
// SY_EVT_ENTRIES: the shared where clause, the count the dialog shows, the
// entries the template prints ("SYEntry"), the title record ("Transfer"), the
// category names and the process of an import's last run.
#include <cstdint>
#include <memory>
#include <string>

#include "FbTransaction.h"
#include "QorDateTime.h"
#include "QorReportData.h"
#include "StringList.h"

namespace fb {
class Attachment;
class Statement;
}  // namespace fb

namespace qor::reports {

// Which entries a report or a count takes. Dates are day values (0: no
// bound); an empty process or category takes all.
struct TEventEntriesChoice {
    std::string process;
    std::string category;
    qor::DateTime beginDate;
    qor::DateTime endDate;
    bool errors = true;
    bool warnings = true;
    bool information = true;
    bool critical = true;
};

class TQOREventEntriesReportDataModule {
public:
    // On the connection module's database unless another is given.
    explicit TQOREventEntriesReportDataModule(fb::Attachment* database = nullptr);
    ~TQOREventEntriesReportDataModule();
    TQOREventEntriesReportDataModule(const TQOREventEntriesReportDataModule&) = delete;
    TQOREventEntriesReportDataModule& operator=(const TQOREventEntriesReportDataModule&) = delete;

    fb::Attachment& Database() const { return *database_; }

    // The transaction of the count and of the report's entries.
    void RestartTransaction();
    void CommitIfActive();

    // The process of the newest entry of that category and source; empty
    // when there is none.
    std::string LastEntryProcess(const std::string& category, const std::string& source);
    // Reads the matching entries, in Entry_ID order, into the "SYEntry" rows.
    void OpenEntries(const TEventEntriesChoice& choice);
    int64_t CountEntries(const TEventEntriesChoice& choice);
    static std::string EntriesWhereClause(const TEventEntriesChoice& choice);
    // The distinct non-blank categories, in order.
    void LoadCategoryNames(qor::StringList& list);

    // Appends a title record (Mode and AsciiFileLocation empty); it becomes
    // the one the "Transfer" pipeline offers.
    void AppendTitleRecord(const std::string& title);

    // The rows of the pipelines "SYEntry" (the entries) and "Transfer"
    // (cdsReport: Mode, AsciiFileLocation, ReportTitle).
    const std::shared_ptr<TQorReportRowSet>& EntryRows() const { return entries_; }
    const std::shared_ptr<TQorReportRowSet>& TitleRows() const { return cdsReport_; }

private:
    fb::Attachment* database_;
    fb::Transaction SYIBTransaction;
    std::shared_ptr<TQorReportRowSet> entries_;
    std::shared_ptr<TQorReportRowSet> cdsReport_;
};

}  // namespace qor::reports
