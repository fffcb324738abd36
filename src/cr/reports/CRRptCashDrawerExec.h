#pragma once
// The cash drawer report: the receipts of the receipts procedure by payment
// type (or, with the template keyword "ORDERBYDATE", by payment date), with
// subtotals and totals only as chosen (FilterInfo).
#include <string>
#include <vector>

#include "CRCashDrawerReportFilterFrm.h"
#include "CRRptDepositCommon.h"

inline constexpr const char* kCrCashDrawerOrder = "payment_type_code;Transaction_Date,Receipt_Num";
inline constexpr const char* kCrCashDrawerDateOrder = "Payment_Date,Receipt_Num";

class TCRRptCashDrawerExec : public TCRRptCountedExec {
public:
    explicit TCRRptCashDrawerExec(std::string templateFile);

    TCRCashDrawerInputOptions InputOptions;
    TCRCashDrawerOutputOptions OutputOptions;

    void AssignQueryParams() override;
    bool TakeFilterChoices() override;

    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
};
