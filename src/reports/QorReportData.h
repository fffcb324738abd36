#pragma once
// The data a report prints: typed values, a row set of our own (typed
// fields, an index with descending fields, a snapshot file) and the data
// pipelines that templates name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Money.h"
#include "QorDateTime.h"

namespace qor::reports {

enum class ReportFieldType { Integer, Float, Money, Text, Memo, Date, Boolean };

using ReportValue = std::variant<std::monostate, int64_t, double, qor::Money, std::string, qor::DateTime, bool>;

bool IsNullValue(const ReportValue& value);
bool IsNumericValue(const ReportValue& value);
double NumericValue(const ReportValue& value);
// Order of two values of one field (nulls first); texts without case.
int CompareValues(const ReportValue& a, const ReportValue& b);
// A value as printed when the template gives no display format: money and
// floats with two decimals and thousands separators, dates as MM/DD/YYYY,
// booleans as True/False. Independent of the process locale.
std::string FormatValue(const ReportValue& value, const std::string& displayFormat = {});
// The decimals a number prints with: its display format's (at most four),
// else none for integers and two for amounts and floats.
int PrintedDecimals(const ReportValue& value, const std::string& displayFormat = {});
// The number rounded half away from zero to `decimals` places and only
// then made a double (the nearest one): what a spreadsheet cell holds for
// a printed amount, never a sum of doubles.
double PrintedNumber(const ReportValue& value, int decimals);
// Whether two printed texts read as the same number: "1,234.50", "$1234.5"
// and "1234.50" do; "____", "1,234.50 CR" and "" are not numbers.
bool SameNumberText(const std::string& a, const std::string& b);

// Large blocks of report data on huge pages where the system offers them: a
// report of 100,000 rows fills tens of megabytes at once, and mapping those
// page by page can cost more than reading the rows.
void* AllocateReportBlock(size_t bytes);
void FreeReportBlock(void* block, size_t bytes);

template <typename T>
struct ReportBlockAllocator {
    using value_type = T;
    ReportBlockAllocator() = default;
    template <typename U>
    ReportBlockAllocator(const ReportBlockAllocator<U>&)
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(AllocateReportBlock(count * sizeof(T))); }
    void deallocate(T* block, size_t count) { FreeReportBlock(block, count * sizeof(T)); }
    template <typename U>
    bool operator==(const ReportBlockAllocator<U>&) const
    {
        return true;
    }
};

using ReportCells = std::vector<ReportValue, ReportBlockAllocator<ReportValue>>;

struct ReportField {
    std::string name;
    ReportFieldType type = ReportFieldType::Text;
};

struct IndexField {
    std::string name;
    bool descending = false;
};

class TQorReportRowSet {
public:
    TQorReportRowSet() = default;
    explicit TQorReportRowSet(std::vector<ReportField> fields) : fields_(std::move(fields)) {}

    const std::vector<ReportField>& fields() const { return fields_; }
    void addField(std::string name, ReportFieldType type);
    // -1 when absent; names compare without case.
    int fieldIndex(const std::string& name) const;

    int rowCount() const { return static_cast<int>(order_.size()); }
    // Room for this many rows, so a fetch of a known count does not regrow.
    void reserveRows(int rows);
    void appendRow(std::vector<ReportValue> values);
    // Appends a row of nulls and returns its cells (one per field) to be
    // filled in place; valid until the next change of the row set.
    ReportValue* appendNullRow();
    const ReportValue& value(int row, int field) const
    {
        return cells_[static_cast<size_t>(order_[static_cast<size_t>(row)]) * fields_.size() +
                      static_cast<size_t>(field)];
    }
    void setValue(int row, int field, ReportValue value)
    {
        cells_[static_cast<size_t>(order_[static_cast<size_t>(row)]) * fields_.size() + static_cast<size_t>(field)] =
            std::move(value);
    }
    void clearRows();

    // Orders the rows by the fields (stable; nulls first, texts without
    // case); raises for an unknown field.
    void sortBy(const std::vector<IndexField>& index);

    // A snapshot of fields and rows; LoadFromFile replaces both.
    void SaveToFile(const std::string& fileName) const;
    void LoadFromFile(const std::string& fileName);

private:
    std::vector<ReportField> fields_;
    // The cells of all rows, one row after another in the order they were
    // added; order_ gives the stored row of each row number, so a sort
    // moves row numbers instead of cells.
    ReportCells cells_;
    std::vector<uint32_t> order_;
};

// Which records a pipeline gives: all, or from/up to the current record.
enum class PipelineRangeBegin { First, CurrentRecord };
enum class PipelineRangeEnd { Last, CurrentRecord, Count };

// A pipeline over a row set. Templates name it by its component name
// (DataPipeline = ppReceipts); its user name is what the designer shows.
class TQorReportPipeline {
public:
    TQorReportPipeline(std::string name, std::string userName, std::shared_ptr<TQorReportRowSet> rows);

    const std::string& name() const { return name_; }
    const std::string& userName() const { return userName_; }
    void setUserName(std::string userName) { userName_ = std::move(userName); }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool skipWhenNoRecords() const { return skipWhenNoRecords_; }
    void setSkipWhenNoRecords(bool skip) { skipWhenNoRecords_ = skip; }
    void setRange(PipelineRangeBegin begin, PipelineRangeEnd end, int count = 0);

    // Called at the start of every traversal: a pipeline over a query that
    // follows a master fetches the master's current record's rows here.
    void setFetch(std::function<void()> fetch) { fetch_ = std::move(fetch); }

    TQorReportRowSet& rowSet() { return *rows_; }
    const std::shared_ptr<TQorReportRowSet>& rows() const { return rows_; }
    void setRows(std::shared_ptr<TQorReportRowSet> rows);

    // The records a traversal visits (row numbers), in order; a detail
    // traversal is restricted to rows whose fields equal the master values.
    std::vector<int> traversal(const std::vector<std::string>& masterFields = {},
                               const std::vector<ReportValue>& masterValues = {});
    int current() const { return current_; }
    void setCurrent(int row) { current_ = row; }
    // The current record's value of a field; null when there is none.
    ReportValue fieldValue(const std::string& field) const;
    ReportFieldType fieldType(const std::string& field) const;
    bool hasField(const std::string& field) const;

private:
    std::string name_;
    std::string userName_;
    std::shared_ptr<TQorReportRowSet> rows_;
    bool visible_ = true;
    bool skipWhenNoRecords_ = true;
    PipelineRangeBegin rangeBegin_ = PipelineRangeBegin::First;
    PipelineRangeEnd rangeEnd_ = PipelineRangeEnd::Last;
    int rangeCount_ = 0;
    int current_ = -1;
    std::function<void()> fetch_;
    // Master-detail index: key text of the master fields -> rows.
    std::string indexedFields_;
    std::map<std::string, std::vector<int>> detailIndex_;
};

// The pipelines one report run sees, found by component name (or user name).
class TQorReportPipelines {
public:
    TQorReportPipeline& add(std::string name, std::string userName, std::shared_ptr<TQorReportRowSet> rows);
    TQorReportPipeline* find(const std::string& name) const;
    // Frees the pipeline (nothing for one not in the list).
    void remove(const TQorReportPipeline* pipeline);
    int count() const { return static_cast<int>(items_.size()); }
    TQorReportPipeline& at(int index) { return *items_[static_cast<size_t>(index)]; }

private:
    std::vector<std::unique_ptr<TQorReportPipeline>> items_;
};

}  // namespace qor::reports
