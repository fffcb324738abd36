#pragma once
// The criteria table of a report run: the filter choices a runner publishes,
// as rows a template prints through the pipeline "ppFilters" (user name
// "Filters"). One row holds every criterion, or (the cash-receipts runners)
// one row each.
#include <memory>
#include <string>
#include <vector>

#include "StringList.h"

namespace qor::reports {

class TQorReportBuilderDataModule;
class TQorReportPipeline;
class TQorReportRowSet;

// One published property of a runner, its value as text.
struct TQorPublishedProperty {
    std::string name;
    std::string value;
};

// What a runner publishes as its criteria: its properties in declaration
// order, the inherited ones first.
class IQorPublishedCriteria {
public:
    virtual ~IQorPublishedCriteria() = default;
    virtual std::vector<TQorPublishedProperty> PublishedProperties() const = 0;
};

class TQorReportFilters {
public:
    static constexpr int FieldValuesWidth = 2000;

    // The table and its pipeline live in the report module's pipelines.
    explicit TQorReportFilters(TQorReportBuilderDataModule& reportModule);
    ~TQorReportFilters();
    TQorReportFilters(const TQorReportFilters&) = delete;
    TQorReportFilters& operator=(const TQorReportFilters&) = delete;

    // Refills the table from the runner's non-empty published properties;
    // "Receipt_Date_Range" prints as "Receipt Date Range:", a trailing "_In"
    // is dropped.
    void CollectCriteria(const IQorPublishedCriteria* runner);

    // Keep the rows across a re-filter; a missing file loads nothing.
    void SaveSnapshot(const std::string& fileName) const;
    void LoadSnapshot(const std::string& fileName);

    // "" when both are blank, else "from to to", each trimmed.
    static std::string FormatRange(const std::string& from, const std::string& to);

    // True: one row with every criterion (CR LF between them); false: a row each.
    bool JoinedRow() const { return joinedRow_; }
    void SetJoinedRow(bool value) { joinedRow_ = value; }

    TQorReportRowSet& Table() const { return *table_; }
    TQorReportPipeline& Pipeline() const { return *pipeline_; }
    // The collected criteria, name=value.
    const qor::StringList& Criteria() const { return criteria_; }

    // "Receipt_Date_Range" -> "Receipt Date Range:".
    static std::string CriterionCaption(const std::string& propertyName);

private:
    TQorReportBuilderDataModule& module_;
    std::shared_ptr<TQorReportRowSet> table_;
    TQorReportPipeline* pipeline_;
    qor::StringList criteria_;
    bool joinedRow_ = true;
};

}  // namespace qor::reports
