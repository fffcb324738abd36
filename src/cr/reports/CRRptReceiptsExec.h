#pragma once
// The receipt reports: the receipts report and its printed receipt forms,
// the voided and the returned receipts reports (receipts that reverse
// another), and the ledger distribution report. Each asks its criteria in
// its filter form, counts and reads its rows from its report procedure and
// gives the templates the receipts' lines, distributions, checks and
// warnings as detail tables that follow the current receipt.
//
// Printing one receipt (after a save, or a reprint) and the receipt
// exception report go through the same runners (PrintForReceipt,
// RunExceptionReport), registered by RegisterCRReceiptReportRunners.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CRLedgerDistFilterFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRReceiptFilterFrm.h"
#include "CrReportProcedure.h"

inline constexpr const char* kCrRptReceiptsKey = "CR_RPT_RECEIPT_EXEC";
inline constexpr const char* kCrRptReceiptFormsKey = "CR_RPT_RCPTFORMS_EXEC";
inline constexpr const char* kCrRptVoidedReceiptsKey = "CR_RPT_VOIDEDRCPTS_EXEC";
inline constexpr const char* kCrRptReturnedReceiptsKey = "CR_RPT_RETURNEDRCPTS_EXEC";
inline constexpr const char* kCrRptLedgerDistKey = "CR_RPT_LEDGERDIST_EXEC";

// Limits a receipts report to receipts with warnings.
inline constexpr const char* kCrRptWarningsClause =
    " cr_receipt_id in (select cr_receipt_id from cr_receipts_warnings  where cr_receipt_id = "
    "cr_receipts.cr_receipt_id) ";
// Limits the voided receipts report to receipts that reverse another.
inline constexpr const char* kCrRptReversingClause = " CR_ORIG_RECEIPT_RETURNED_ID is not null ";
inline constexpr const char* kCrRptNoPrintRight = "You to not have sufficient rights to print receipts.";
// %1: the receipt printer of the user's options.
inline constexpr const char* kCrRptReceiptPrinterMissing =
    "The receipt printer \"%1\" is not available on this computer. The receipt is shown in the preview; print it "
    "from there or choose another receipt printer in your preferences.";

// The column the receipts report adds to its rows: the value of the second
// sort level, or empty without the subtotal; templates group by it.
inline constexpr const char* kCrRptSubTotalValueField = "SUBTOTALVALUE";

class TCRRptReceiptsExec : public TCrRptProcedureExec {
public:
    explicit TCRRptReceiptsExec(std::string templateFile);
    ~TCRRptReceiptsExec() override;

    TReceiptInputOptions& InputOptions() { return input_; }
    TReceiptOutputOptions& OutputOptions() { return output_; }
    TCRMRWSearchCriteria& Criteria() { return *criteria_; }
    const std::string& ExplicitWhere() const { return explicitWhere_; }
    bool ExemptionsOnly() const { return exemptionsOnly_; }
    // The four detail tables, in the order they are opened.
    qor::reports::TQORRtmTables& DetailTables() { return *detailTables_; }

    void AssignQueryParams() override;
    void RunDetailQueries() override;
    bool TakeFilterChoices() override;
    virtual void PrintForReceipt(int receiptKey);
    virtual void UseReceiptPrinter() {}
    // Previews the receipts the where text selects that have warnings;
    // always false.
    bool RunExceptionReport(const std::string& where);

    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
    virtual std::string Status() const;

protected:
    std::string ScreenValue(const std::string& name) const;
    std::string ScreenRange(const std::string& from, const std::string& to) const;
    // The where text of the criteria (or the explicit where) with the
    // warnings clause when only exemptions are wanted.
    std::string ReceiptWhere() const;
    bool ShowReceiptFilter();

    TReceiptInputOptions input_;
    TReceiptOutputOptions output_;
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    std::string explicitWhere_;
    bool exemptionsOnly_ = false;
    std::unique_ptr<qor::reports::TQORRtmTables> detailTables_;

private:
    void addSubTotalValues();
};

class TCRRptReceiptFormsExec : public TCRRptReceiptsExec {
public:
    // Raises kCrRptNoPrintRight without the right to print receipts.
    explicit TCRRptReceiptFormsExec(std::string templateFile);

    void UseReceiptPrinter() override;
    void AssignQueryParams() override;

    // Whether the machine has the printer; the printers Qt knows by default.
    using PrinterCheck = std::function<bool(const std::string&)>;
    static PrinterCheck& PrinterAvailable();

private:
    // The receipt printer was named but is missing: the receipt is shown in
    // the preview whatever the preferences say.
    bool previewOnly_ = false;
};

class TCRRptVoidedReceiptsExec : public TCRRptReceiptsExec {
public:
    explicit TCRRptVoidedReceiptsExec(std::string templateFile);
    bool TakeFilterChoices() override;
    void AssignQueryParams() override;
    std::string Status() const override { return {}; }

protected:
    virtual void PresetStatus() { input_.PresetStatus1 = TCrReceiptStatusEnum::esVoided; }
    // The where text of the report: the criteria's, and the reversing clause.
    virtual std::string ReportWhere() const;
};

// Every returned receipt the criteria select, also a returned item entered
// as a receipt of its own, which reverses no receipt of the program.
class TCRRptReturnedReceiptsExec : public TCRRptVoidedReceiptsExec {
public:
    using TCRRptVoidedReceiptsExec::TCRRptVoidedReceiptsExec;

protected:
    void PresetStatus() override { input_.PresetStatus2 = TCrReceiptStatusEnum::esReturned; }
    std::string ReportWhere() const override;
};

class TCRRptLedgerDistExec : public TCrRptProcedureExec {
public:
    explicit TCRRptLedgerDistExec(std::string templateFile);

    TCRLedgerDistInputOptions& InputOptions() { return input_; }
    TCRLedgerDistOutputOptions& OutputOptions() { return output_; }

    void AssignQueryParams() override;
    bool TakeFilterChoices() override;
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;

private:
    TCRLedgerDistInputOptions input_;
    TCRLedgerDistOutputOptions output_;
};

// Registers the five runners under their keys with the report dispatcher,
// and the receipt printing and exception report under the fixed-document
// keys "CR_RPT_RECEIPT_EXEC" and "CR_RPT_RCPTFORMS_EXEC".
void RegisterCRReceiptReportRunners();

// The standard receipt templates in the application-wide report lists of
// the tasks (the reports tab, the print buttons of the receipts and
// process-deposits windows, the receipt form, the deposit slip and the check
// endorsement), for a new installation: once per metadata database, and only
// while the lists of these tasks are all empty, so that lists an
// administrator set up (and later changes) stay. An installation already in
// use is never seeded: its users' blank endorsement choice would otherwise
// be filled from the new list at their next open.
void SeedReceiptReportLists();
