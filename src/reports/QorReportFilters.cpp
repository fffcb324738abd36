/*
 * Turns the filter choices a report runner publishes into rows that a template can print. The
 * constructor adds a two-field row set to the module's pipelines and the destructor takes it out
 * again, so the module must outlive this object. CollectCriteria refills the rows and makes the
 * pipeline visible, while the two snapshot methods carry the same rows through a file.
 */
#include "QorReportFilters.h"

#include <filesystem>

#include "QorReportBuilderDM.h"
#include "QorReportData.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace qor::reports {

namespace {

std::vector<ReportField> reportFiltersFields()
{
    return {{"FieldNames", ReportFieldType::Memo}, {"FieldValues", ReportFieldType::Text}};
}

void reportFiltersAppend(TQorReportRowSet& table, const std::string& names, const std::string& values)
{
    // The value is held to FieldValuesWidth (2000); the names go in uncut.
    table.appendRow({names, LeftChars(values, TQorReportFilters::FieldValuesWidth)});
}

}  // namespace

TQorReportFilters::TQorReportFilters(TQorReportBuilderDataModule& reportModule)
    : module_(reportModule), table_(std::make_shared<TQorReportRowSet>(reportFiltersFields()))
{
    pipeline_ = &module_.Pipelines().add("ppFilters", "Filters", table_);
    pipeline_->setVisible(false);
}

TQorReportFilters::~TQorReportFilters()
{
    module_.Pipelines().remove(pipeline_);
}

std::string TQorReportFilters::CriterionCaption(const std::string& propertyName)
{
    std::string name = propertyName;
    // The suffix goes before the underscores turn into blanks, or "_In" would no longer match:
    // "Status_In" becomes "Status" and then "Status:". The size test keeps size() - 3 from
    // wrapping on shorter names.
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, "_In") == 0) name.resize(name.size() - 3);
    name = ReplaceEvery(name, "_", " ");
    return qor::Trimmed(name) + ":";
}

void TQorReportFilters::CollectCriteria(const IQorPublishedCriteria* runner)
{
    // Emptied before the null check, so a null runner or one without values leaves an empty table
    // instead of the last run's rows.
    table_->clearRows();
    criteria_.clear();
    pipeline_->setVisible(true);
    if (!runner) return;
    for (const TQorPublishedProperty& property : runner->PublishedProperties())
        if (!property.value.empty()) criteria_.add(property.name + "=" + property.value);
    if (criteria_.empty()) return;
    if (joinedRow_) {
        std::string names, values;
        for (int i = 0; i < criteria_.count(); ++i) {
            if (i > 0) {
                names += "\r\n";
                values += "\r\n";
            }
            names += CriterionCaption(criteria_.nameAt(i));
            values += criteria_.valueFromIndex(i);
        }
        reportFiltersAppend(*table_, names, values);
        return;
    }
    for (int i = 0; i < criteria_.count(); ++i)
        reportFiltersAppend(*table_, CriterionCaption(criteria_.nameAt(i)), criteria_.valueFromIndex(i));
}

void TQorReportFilters::SaveSnapshot(const std::string& fileName) const
{
    if (qor::Trimmed(fileName).empty()) return;
    TQorReportRowSet snapshot(reportFiltersFields());
    CopyMatchingRows(*table_, snapshot);
    snapshot.SaveToFile(fileName);
}

void TQorReportFilters::LoadSnapshot(const std::string& fileName)
{
    std::error_code error;
    if (qor::Trimmed(fileName).empty() || !std::filesystem::exists(fileName, error)) return;
    TQorReportRowSet snapshot;
    snapshot.LoadFromFile(fileName);
    // Cleared after the file is read, so the old rows are still there if loading throws.
    table_->clearRows();
    CopyMatchingRows(snapshot, *table_);
}

std::string TQorReportFilters::FormatRange(const std::string& from, const std::string& to)
{
    if (qor::Trimmed(from + to).empty()) return {};
    return qor::Trimmed(from) + " to " + qor::Trimmed(to);
}

}  // namespace qor::reports
