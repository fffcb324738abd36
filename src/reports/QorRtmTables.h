#pragma once
// The named report tables through which runners hand detail data to
// templates: each a query on the database (or a memory table the owner
// fills) and a pipeline "ppDB" + name whose user name is the table's name,
// the name templates reach it by.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QorReportData.h"

namespace fb {
class Attachment;
class Field;
class Statement;
class Transaction;
struct TransactionOptions;
}  // namespace fb

namespace qor::reports {

class TQORRtmTable {
public:
    ~TQORRtmTable();
    TQORRtmTable(const TQORRtmTable&) = delete;
    TQORRtmTable& operator=(const TQORRtmTable&) = delete;

    // The statement as the only text of the query, its parameters (":NAME")
    // from the master's current record, read whole; the pipeline becomes
    // visible. With a master the query follows the master's record each time
    // the pipeline is traversed.
    void OpenWithSQL(const std::string& sql);
    // The same, with the parameters named in `given` (names without case)
    // bound to their values instead of the master's.
    void OpenWithSQL(const std::string& sql, std::vector<std::pair<std::string, ReportValue>> given);
    void SetSkipWhenEmpty(bool value);
    bool Visible() const;
    void SetVisible(bool value);
    const std::string& UserName() const;

    bool IsMemoryTable() const { return memory_; }
    // "qry" + name, or "mem" + name for a memory table.
    const std::string& DataSetName() const { return dataSetName_; }
    // The rows: the query's last result, or the memory table the owner
    // defines and fills.
    TQorReportRowSet& Rows() { return pipeline_->rowSet(); }
    TQorReportPipeline& Pipeline() { return *pipeline_; }

private:
    friend class TQORRtmTables;
    TQORRtmTable(class TQORRtmTables& owner, const std::string& name, bool memory, TQorReportPipeline* master);
    void fetch();
    void run(const std::vector<ReportValue>& masterValues);

    TQORRtmTables& owner_;
    bool memory_;
    std::string dataSetName_;
    TQorReportPipeline* pipeline_ = nullptr;  // owned by the report module's pipelines
    TQorReportPipeline* master_;
    std::unique_ptr<fb::Statement> query_;
    std::vector<std::string> params_;
    std::vector<std::pair<std::string, ReportValue>> given_;
    bool fetched_ = false;
    std::vector<ReportValue> fetchedFor_;
};

class TQORRtmTables {
public:
    TQORRtmTables();
    // Frees every table (and its pipeline).
    ~TQORRtmTables();
    TQORRtmTables(const TQORRtmTables&) = delete;
    TQORRtmTables& operator=(const TQORRtmTables&) = delete;

    // The connection detail queries run on; they read in a read-only
    // transaction of their own unless one is given.
    void SetDatabase(fb::Attachment* database, fb::Transaction* transaction = nullptr);
    fb::Attachment* Database() const { return database_; }
    // The pipelines of the report module that owns the created pipelines; it
    // must outlive the tables.
    void SetReportModule(TQorReportPipelines* pipelines) { module_ = pipelines; }
    TQorReportPipelines* ReportModule() const { return module_; }

    // A query table; master (optional) feeds the query's parameters.
    TQORRtmTable& AddTable(const std::string& name, TQorReportPipeline* masterSource = nullptr);
    TQORRtmTable& AddMemoryTable(const std::string& name);
    // By user name, upper-cased and trimmed; raises "Report Table <name> not
    // found".
    TQORRtmTable& TableByName(const std::string& name) const;
    int Count() const { return static_cast<int>(tables_.size()); }
    TQORRtmTable& Table(int index) const { return *tables_.at(static_cast<size_t>(index)); }

private:
    friend class TQORRtmTable;
    TQORRtmTable& add(const std::string& name, bool memory, TQorReportPipeline* master);
    fb::Attachment* database_ = nullptr;
    fb::Transaction* transaction_ = nullptr;
    std::unique_ptr<fb::Transaction> ownTransaction_;
    TQorReportPipelines* module_ = nullptr;
    std::vector<std::unique_ptr<TQORRtmTable>> tables_;
};

// The row-set type of a Firebird column (NUMERIC up to four decimals as
// money, text blobs as memo) and its value (CHAR without its padding).
ReportFieldType ReportFieldTypeOf(fb::Field field);
ReportValue ReportValueOf(fb::Field field, ReportFieldType type);

// Reports only read: read_committed, rec_version, nowait, read-only.
fb::TransactionOptions ReportReadOnlyOptions();
// The given database, else the connection module's; raises when neither is
// there.
fb::Attachment& ReportDatabase(fb::Attachment* given);

// Reads the open query to its end into a new row set (fields named and typed
// as the query's columns) and closes it.
std::shared_ptr<TQorReportRowSet> ReadReportRows(fb::Statement& query);

// Appends every row of source to target, copying each field for which target
// has a field of the same name (without case).
void CopyMatchingRows(const TQorReportRowSet& source, TQorReportRowSet& target);

}  // namespace qor::reports
