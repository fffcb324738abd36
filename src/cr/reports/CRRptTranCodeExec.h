#pragma once
// The transaction code report: the codes the transaction code filter
// selects, by department and code, each with its distribution lines
// (TranCodeDetails) when the filter asks for the detail. Registered with
// the reason code report by RegisterCRCodeListReportRunners.
#include <string>
#include <vector>

#include "CRMTWSearchCriteria.h"
#include "CRTransactionCodesFilterFrm.h"
#include "CrReportProcedure.h"

inline constexpr const char* kCrRptTranCodeKey = "CR_RPT_TRANCODE_EXEC";
// The distribution lines of the main row's code.
inline constexpr const char* kCrRptTranCodeDetailSql =
    "Select * from cr_rpt_trancode_dtl_exec(:cr_transaction_code_id)";

class TCRRptTranCodeCodeExec : public TCrRptProcedureExec {
public:
    explicit TCRRptTranCodeCodeExec(std::string templateFile);

    TCRTransactionCodesInputOptions InputOptions;
    // Its Criteria is the runner's.
    TCRTransactionCodesOutputOptions OutputOptions;
    TCRMTWSearchCriteria& Criteria() { return criteria_; }

    bool TakeFilterChoices() override;
    void AssignQueryParams() override;
    void RunDetailQueries() override;
    // Transaction_Code_Range, Departments, Summary_Codes,
    // Reporting_Categories, Calculation_Types, Active_Or_Inactive.
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;

private:
    TCRMTWSearchCriteria criteria_;
};

// Registers the transaction code and reason code reports under their keys.
void RegisterCRCodeListReportRunners();
