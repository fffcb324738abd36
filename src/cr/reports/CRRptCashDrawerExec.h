#pragma once
// The cash drawer report: the receipts of the receipts procedure by payment
// type (or, with the template keyword "ORDERBYDATE", by payment date), with
// subtotals and totals only as chosen (FilterInfo). Its amounts are what
// each receipt left in the drawer, so that its total is the drawer's takings.
#include <string>
#include <vector>

#include "CRCashDrawerReportFilterFrm.h"
#include "CRRptDepositCommon.h"

inline constexpr const char* kCrCashDrawerOrder = "payment_type_code;Transaction_Date,Receipt_Num";
inline constexpr const char* kCrCashDrawerDateOrder = "Payment_Date,Receipt_Num";
// The column the runner adds to its rows: the amount paid less the change
// given back (the amount paid alone when the row has no change column).
inline constexpr const char* kCrCashDrawerNetField = "NET_AMOUNT_PAID";

class TCRRptCashDrawerExec : public TCRRptCountedExec {
public:
    explicit TCRRptCashDrawerExec(std::string templateFile);

    TCRCashDrawerInputOptions InputOptions;
    TCRCashDrawerOutputOptions OutputOptions;

    void AssignQueryParams() override;
    void RunDetailQueries() override;
    bool TakeFilterChoices() override;

    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
};
