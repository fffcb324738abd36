#pragma once
// The transaction summary report: the receipt distributions a receipt
// filter selects, totalled by transaction code, reporting category and
// summary code into three memory tables the template prints beside the rows
// (SummaryTotals, ReportingCatTotals, TranCodeTotals).
#include <memory>
#include <string>
#include <vector>

#include "CRReceiptFilterFrm.h"
#include "CRRptDepositCommon.h"

class TCRMRWSearchCriteria;

class TCRRptTransactionSummaryExec : public TCRRptCountedExec {
public:
    explicit TCRRptTransactionSummaryExec(std::string templateFile);
    ~TCRRptTransactionSummaryExec() override;

    TReceiptInputOptions InputOptions;
    TReceiptOutputOptions OutputOptions;
    TCRMRWSearchCriteria& Criteria() const { return *criteria_; }

    void KeepResultsBeforeRefilter() override;
    void RestoreKeptResults() override;
    void DiscardKeptResults() override;
    void AssignQueryParams() override;
    void FetchReportData() override;
    bool TakeFilterChoices() override;

    // Totals the main rows into the three memory tables. The totals of the
    // rows read so far reach the tables also when a row fails.
    void ComputeTotals();
    void CreateTotalTables();
    void ClearTotalTables();

    qor::reports::TQorReportRowSet& SummaryTotals() const;
    qor::reports::TQorReportRowSet& ReportingCatTotals() const;
    qor::reports::TQorReportRowSet& TranCodeTotals() const;

    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;

private:
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    std::string keptSummaryFile_;
    std::string keptReportingCatFile_;
    std::string keptTranCodeFile_;
};
