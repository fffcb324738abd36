#pragma once
// The base of every cash-receipts report runner: its own transaction and
// query on the suite database, the side tables every cash-receipts template
// may print (FilterInfo, Options, ReportMessages, ReportLabels), one
// criteria row per criterion, and the kept result of a re-filter in private
// temporary files.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QorReportExec.h"

class TQorIbxQuery;

namespace qor::reports {
class TQORRtmTables;
}

class TCRRptMainCommonExec : public qor::reports::TQorMainCommonExec {
public:
    explicit TCRRptMainCommonExec(std::string templateFile);
    ~TCRRptMainCommonExec() override;

    std::string ExtraOptions;
    bool SkipFilterForm = false;
    bool AllowPrinterChoice = true;
    std::string KeptDataFile;
    std::string KeptCriteriaFile;

    // The runner's filter choices as the template sees them ("FilterInfo"):
    // each runner defines its fields and appends a row.
    qor::reports::TQorReportRowSet& FilterInfo() const { return *filterInfo_; }
    qor::reports::TQorReportRowSet& Options() const { return *options_; }
    qor::reports::TQorReportRowSet& ReportMessages() const { return *reportMessages_; }
    qor::reports::TQorReportPipeline& ReportMessagesPipeline() const { return *reportMessagesPipeline_; }
    qor::reports::TQORRtmTables& ReportTables() const { return *reportTables_; }

    // The FilterInfo fields: strings of the given widths, defined by the
    // runner's constructor on the empty table.
    void DefineFilterInfoFields(const std::vector<std::pair<std::string, int>>& fields);
    // Appends and posts one row of the runner's current choices, in field
    // order, each cut to its field's width. Rows accumulate for the runner's
    // life (one per parameter assignment); templates print the last one.
    void PostFilterInfoRow(const std::vector<std::string>& values);

    virtual void SetExtraOptions(const std::string& options);
    // Shows the runner's filter form (unless SkipFilterForm) and takes its
    // choices; false stops the run. None here.
    virtual bool TakeFilterChoices() { return false; }

    void KeepResultsBeforeRefilter() override;
    void RestoreKeptResults() override;
    void DiscardKeptResults() override;
    void FetchReportData() override;
    bool AskFilterChoices() override { return TakeFilterChoices(); }

    // The template's file name under which its report messages are kept:
    // relative to the reports root for a standard template, in lower case.
    static std::string ReportMessageFileName(const std::string& templateFile);

private:
    void FillOptionsTable();
    void FillReportMessages(const std::string& templateFile);
    void FillReportLabels();

    std::unique_ptr<fb::Transaction> runTransaction_;
    std::unique_ptr<TQorIbxQuery> mainQuery_;
    std::shared_ptr<qor::reports::TQorReportRowSet> filterInfo_;
    std::shared_ptr<qor::reports::TQorReportRowSet> options_;
    std::shared_ptr<qor::reports::TQorReportRowSet> reportMessages_;
    qor::reports::TQorReportPipeline* filterInfoPipeline_ = nullptr;
    std::vector<int> filterInfoWidths_;
    qor::reports::TQorReportPipeline* optionsPipeline_ = nullptr;
    qor::reports::TQorReportPipeline* reportMessagesPipeline_ = nullptr;
    std::unique_ptr<qor::reports::TQORRtmTables> reportTables_;
};
