#pragma once
// The deposit slip: the receipts going to one bank account, chosen in its
// filter or those of one processed deposit, with the bank's name, routing
// number and the account's number (FilterInfo).
#include <string>
#include <vector>

#include "CRDepositSlipFilterFrm.h"
#include "CRRptDepositCommon.h"

class TCRRptDepositSlipExec : public TCRRptCountedExec {
public:
    explicit TCRRptDepositSlipExec(std::string templateFile);

    TCRDepositSlipInputOptions InputOptions;
    TCRDepositSlipOutputOptions OutputOptions;

    void AssignQueryParams() override;
    bool TakeFilterChoices() override;
    // The slip of one deposit: its receipts in the account, printed as the
    // report preferences of the print forms say, without the filter.
    void PrintForDeposit(int depositKey, const std::string& bankName, const std::string& bankAccountCode,
                         const std::string& routingNumber, const std::string& bankAccountNumber);

    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
};
