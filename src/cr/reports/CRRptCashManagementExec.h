#pragma once
// The cash management report: the deposits the cash management filter
// selects (report procedure cr_rpt_cashmanage_exec), newest first or in the
// filter's order, each with its receipts (CrDepositDetails) for the detail
// print. FilterInfo tells the template whether to print the receipts
// (Detail "Y"/"N") and whether the deposits are sorted first by bank account
// (OrderByBankYn "y"/"n"), so that it groups them by account.
#include <string>
#include <vector>

#include "CRCMWFilterFrm.h"
#include "CRCMWSearchCriteria.h"
#include "CrReportProcedure.h"

inline constexpr const char* kCrRptCashManageKey = "CR_RPT_CASHMANAGE_EXEC";
// Newest deposits first unless the filter chooses an order.
inline constexpr const char* kCrRptCashManageOrder = "cr_deposit_date desc";
// The receipts of the current deposit.
inline constexpr const char* kCrRptCashManageDetailSql =
    "Select * from CR_LIST_DEPOSIT_RECEIPTS where cr_deposit_id = :cr_deposit_id ";

class TCRRptCashManageExec : public TCrRptProcedureExec {
public:
    explicit TCRRptCashManageExec(std::string templateFile);

    TCRCMWInputOptions InputOptions;
    // Its Criteria is the runner's own.
    TCRCMWOutputOptions OutputOptions;
    TCRCMWSearchCriteria& Criteria() { return criteria_; }
    const TCRCMWSearchCriteria& Criteria() const { return criteria_; }

    bool TakeFilterChoices() override;
    void AssignQueryParams() override;
    void RunDetailQueries() override;

    // "y" when the first sort level is the bank account, else "n".
    std::string OrderByBankYn() const;

    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;

private:
    TCRCMWSearchCriteria criteria_;
};

// Registers the runner under its key in the report dispatcher.
void RegisterCRCashManagementReportRunner();
