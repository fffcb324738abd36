#pragma once
// The bank deposit report: the receipts a filter selects totalled by bank
// account (a main row per account), with the totals by payment type
// (PayTypeTotals) and, in detail, the receipts of each account
// (DepositDetail). Template keywords: "STATUSDEPOSIT" presets the deposited
// statuses, "SHOWUSERLIST" offers the users.
#include <string>
#include <vector>

#include "CRBankDepostFilterFrm.h"
#include "CRRptDepositCommon.h"

class TCRRptBanksDepositExec : public TCRRptCountedExec {
public:
    explicit TCRRptBanksDepositExec(std::string templateFile);

    TCRBankDepositInputOptions InputOptions;
    TCRBankDepositOutputOptions OutputOptions;

    void AssignQueryParams() override;
    void RunDetailQueries() override;
    bool TakeFilterChoices() override;

    // The two detail statements of the current choices.
    std::string PayTypeTotalsSQL() const;
    std::string DepositDetailSQL() const;

    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
};
