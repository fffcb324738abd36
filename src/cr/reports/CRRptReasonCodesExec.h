#pragma once
// The reason code report: the reason codes the reason code filter selects,
// by name, with their type, ledger account and active flag.
#include <string>
#include <vector>

#include "CRSmallFilterFrms.h"
#include "CrReportProcedure.h"

inline constexpr const char* kCrRptReasonCodeKey = "CR_RPT_REASONCODE_EXEC";

class TCRRptReasonCodeExec : public TCrRptProcedureExec {
public:
    explicit TCRRptReasonCodeExec(std::string templateFile);

    TCRReasonCodeInputOptions InputOptions;
    // WhereText is the condition the report runs with.
    TCRReasonCodeOutputOptions OutputOptions;

    bool TakeFilterChoices() override;
    void AssignQueryParams() override;
    // Reason_Code_Range, Active_Or_Inactive.
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
};
