#pragma once
// The transmittal report and the transmittal receipt: one transmittal
// deposit with the distributions of its bank account totalled by fund (the
// main rows, through the summary codes' debit accounts) and by bank account
// (BankTotals), the cash, checks and card sent with it (TransmitValues: of a
// receipt split over several bank accounts, this account's part) and the
// amounts the receiving department counted when it reconciled it
// (ReconcileValues). Each sheet so totals its own transmittal.
#include <string>

#include "CRRptMainCommonExec.h"
#include "CRSmallFilterFrms.h"

class TCRRptTransmittalExec : public TCRRptMainCommonExec {
public:
    explicit TCRRptTransmittalExec(std::string templateFile);

    TCRTransmittalInputOptions InputOptions;
    TCRTransmittalOutputOptions OutputOptions;

    void AssignQueryParams() override;
    void RunDetailQueries() override;
    bool TakeFilterChoices() override;
    // The report of one deposit, without the filter, printed as the report
    // preferences of the print forms say.
    void PrintForDeposit(int depositKey);
};

inline constexpr const char* kCrRptTransmittalKey = "CR_RPT_TRANSMITTAL_EXEC";

// The main statement: one row per fund of the deposit's distributions of its
// bank account.
extern const char* const kCrTransmittalMainSQL;
// The count: those distribution rows (more than the funds printed).
extern const char* const kCrTransmittalCountSQL;
extern const char* const kCrTransmittalBankTotalsSQL;
extern const char* const kCrTransmittalTransmitValuesSQL;
extern const char* const kCrTransmittalReconcileValuesSQL;

// The standard transmittal report, the default of the "Print Transmittal"
// task list.
inline constexpr const char* kCrTransmittalReportTemplate = "standard/deposits/TransmittalReport.rtm";
// Gives the application's "Print Transmittal" task list the standard
// transmittal report, once per metadata database and only while the list is
// empty; answers whether it was added.
bool SeedTransmittalReportList();

// Registers the runner under its key in the report dispatcher and as the
// fixed document of ShowTransmittalReport and ShowTransmittalReceipt, and
// seeds the task list after each database open.
void RegisterCRTransmittalReportRunner();
