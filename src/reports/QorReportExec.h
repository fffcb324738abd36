#pragma once
// The bases of every report runner. A runner lives for one run: it asks for
// its filter choices, counts the rows of its report procedure, reads them in
// about 200 packets into the report's row set (a progress window with Cancel
// in between), sorts them, and previews, prints or designs the template over
// them. From the preview the filter button runs it again with new choices;
// the previous rows come back when the new choices find nothing or the
// fetch is cancelled.
//
// Report procedures are selectable stored procedures. With the parameter
// CountOnlyYn "y" they return one row holding the number of rows; with "n"
// the rows. Every parameter is bound as a string: runners build their
// condition texts (WhereSQL ...) from column names and the SQL literal
// writers only, and nothing is pasted into the statements.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QorReportData.h"
#include "QorReportFilters.h"

namespace fb {
class Statement;
class Transaction;
}  // namespace fb

class TQorReportProgressForm;

namespace qor::reports {

class TQorReportBuilderDataModule;

// The parameters of a report statement: every one a string (or null), in
// the order the statement names them, spelled as written there.
class TQorReportQueryParams {
public:
    struct Item {
        std::string name;
        std::optional<std::string> value;
    };
    // The ":NAME" markers of an SQL text outside literals, each once.
    static std::vector<std::string> NamesIn(const std::string& sql);
    void Reset(const std::string& sql);
    // Raises for a name the statement does not have (without case).
    void Set(const std::string& name, std::string value);
    void SetNull(const std::string& name);
    const std::vector<Item>& Items() const { return items_; }
    std::optional<std::string> Value(const std::string& name) const;
    // Binds every value to the (named-style) statement.
    void BindTo(fb::Statement& statement) const;

private:
    Item& find(const std::string& name);
    std::vector<Item> items_;
};

class TQorReport : public IQorPublishedCriteria {
public:
    explicit TQorReport(std::string templateFile);
    ~TQorReport() override;
    TQorReport(const TQorReport&) = delete;
    TQorReport& operator=(const TQorReport&) = delete;

    std::string TemplateFile;
    bool PrintDirect = false;
    std::string OutputDevice = "Screen";
    int Copies = 1;
    bool SkipNextAutoSearch = true;
    bool RunCompleted = false;

    TQorReportBuilderDataModule& ReportModule() const { return *reportModule_; }
    TQorReportFilters& CriteriaTable() const { return *criteriaTable_; }

    bool AllowAutoSearch() const { return allowAutoSearch_; }
    void SetAllowAutoSearch(bool value);

    // Every parameter of the statement a string input without a value.
    void ResetQueryParams(fb::Statement& query);
    TQorReportQueryParams& QueryParams() { return queryParams_; }
    const TQorReportQueryParams& QueryParams() const { return queryParams_; }

    // The report engine's before-auto-search event: the first of a run does
    // nothing (the runner's own filter form took the choices); each later
    // one keeps the result, asks again and falls back to the kept result.
    void HandleAutoSearchRefilter();

    virtual void KeepResultsBeforeRefilter() = 0;
    virtual void RestoreKeptResults() = 0;
    virtual void DiscardKeptResults() = 0;
    virtual void RunRefilter(bool& accepted) = 0;
    virtual void Preview();
    virtual void Design();

    // The runner's criteria (none here); runners list theirs after the
    // inherited ones.
    std::vector<TQorPublishedProperty> PublishedProperties() const override { return {}; }

    // Whether the template is to be saved as a template file (set by
    // Preview and Design).
    bool SaveAsTemplate() const { return saveAsTemplate_; }

protected:
    // The preview shows the report's current rows again from page 1.
    void ResetReportEngine();

private:
    std::unique_ptr<TQorReportBuilderDataModule> reportModule_;
    std::unique_ptr<TQorReportFilters> criteriaTable_;
    TQorReportQueryParams queryParams_;
    bool allowAutoSearch_ = true;
    bool saveAsTemplate_ = false;
};

class TQorMainCommonExec : public TQorReport {
public:
    explicit TQorMainCommonExec(std::string templateFile);
    ~TQorMainCommonExec() override;

    std::string ProcedureName;
    std::string ProcedureParams;
    std::string CountField = "count(*)";
    std::string OwnMainSQL;
    std::string OwnCountSQL;
    std::string SortFields;
    std::string DataName = "DBREPORT";
    int RecordCount = 0;
    bool NoRecords = false;

    // The query both statements run on and its transaction; the runner's
    // base makes them (named parameters).
    fb::Statement* MainQuery = nullptr;
    fb::Transaction* RunTransaction = nullptr;

    // The main data chain: the row set "cdsReport" and its pipeline
    // "ppDBReport" (user name DataName once the parameters are assigned).
    TQorReportRowSet& ReportData() const { return *reportData_; }
    const std::shared_ptr<TQorReportRowSet>& ReportDataRows() const { return reportData_; }
    TQorReportPipeline& ReportPipeline() const { return *reportPipeline_; }
    TQorReportProgressForm* ProgressForm() const { return progressForm_.get(); }

    // The statements of the protocol.
    std::string CountStatement() const;
    std::string MainStatement() const;
    // Rows per packet: the count / 200 rounded half to even, at least 1.
    static int PacketSize(int recordCount);

    // The index of the last ApplySortOrder, as index fields and descending
    // fields joined by ";".
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    const std::string& IndexDescFields() const { return indexDescFields_; }
    const std::vector<IndexField>& SortIndex() const { return sortIndex_; }

    void TraceReportSQL(const std::string& caption, const fb::Statement& query) const;
    // The statement with every parameter replaced by its value ('text' or null).
    std::string TracedSQL(const fb::Statement& query) const;
    void OpenProgress();
    void CloseProgress();
    void ShowRecordTotal();
    void ApplySortOrder();

    void RunRefilter(bool& accepted) override;
    void Preview() override;
    void Design() override;

    virtual void PrepareMainQuery();
    virtual void AssignQueryParams();
    virtual void ApplyReportOptions();
    virtual void RunDetailQueries() {}
    virtual void FetchReportData();
    virtual int CountReportRecords();
    virtual bool AskFilterChoices() = 0;
    virtual void RunAsSubReport();

private:
    // OpenProgress .. FetchReportData; the progress window closes in every case.
    void fetchWithProgress();
    // The fetch between opening the progress window and `end`, which also
    // runs when the fetch fails.
    void fetchWithProgress(const std::function<void()>& end);
    // The next packet of rows into the row set; the number read.
    int fetchPacket(int rows);
    void defineReportFields();

    std::shared_ptr<TQorReportRowSet> reportData_;
    TQorReportPipeline* reportPipeline_ = nullptr;
    std::unique_ptr<TQorReportProgressForm> progressForm_;
    std::string indexFieldNames_;
    std::string indexDescFields_;
    std::vector<IndexField> sortIndex_;
    std::vector<ReportFieldType> fieldTypes_;
};

}  // namespace qor::reports
