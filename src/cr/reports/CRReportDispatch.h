#pragma once
// The fixed documents of the daily work (receipt, deposit slip, transmittal,
// check endorsement, bank reconciliation, receipt exception report): each
// entry point finds the template the user chose in the report preferences,
// then hands it to the runner registered for the document's runner key.
// The runner issues register their document operations here; the
// cash-receipts main window reaches the report tree through
// RegisterCRReportEntryPoints.
#include <functional>
#include <string>
#include <string_view>

// What a fixed-document entry point asks of its runner.
struct TCRFixedDocumentCall {
    // "PrintForReceipt", "PrintForDeposit", "PreviewForReconciliation",
    // "DesignForReconciliation" or "RunExceptionReport".
    std::string Operation;
    bool UseReceiptPrinter = false;
    bool UseEndorsementPrinter = false;
    int Copies = 1;
    int ReceiptKey = 0;
    int DepositKey = 0;
    int ReconciliationKey = 0;
    std::string BankName, AccountCode, RoutingNumber, AccountNumber;
    // The receipts an exception report selects (an SQL condition).
    std::string Condition;
};

// Makes the runner of the template, runs the operation and frees the runner;
// the answer is the operation's result (only the exception report has one).
using TCRFixedDocumentRunner = std::function<bool(const std::string& templateFile, const TCRFixedDocumentCall& call)>;

// Registered by runner key (exact case), as the dispatcher's runners are.
void RegisterFixedDocumentRunner(std::string runnerKey, TCRFixedDocumentRunner runner);
void UnregisterFixedDocumentRunner(std::string_view runnerKey);

// The preferred template of a fixed-document task: key "Reports1" of the
// task's section in the user's option file of the metadata database.
std::string PreferredReportTemplate(const std::string& section);
// A stored template path made whole: a standard one below the reports root,
// any other below the custom reports folder.
std::string ResolvePreferredTemplatePath(const std::string& storedPath);

void PrintReceiptWithPreferredTemplate(int receiptKey, int copies);
// Points the receipt printing of the receipt rules (CrPrintReceiptHook) at
// PrintReceiptWithPreferredTemplate; while no receipt runner is registered a
// print shows the not-available notice. Part of RegisterCRReportEntryPoints.
void RegisterReceiptPrinting();
void PrintDepositSlip(int depositKey, const std::string& bankName, const std::string& accountCode,
                      const std::string& routingNumber, const std::string& accountNumber);
void ShowTransmittalReport(int depositKey);
void PrintCheckEndorsement(int receiptKey);
// Mode "VIEW" previews, any other designs.
void ShowBankRecReport(int reconciliationKey, const std::string& mode);
void ShowTransmittalReceipt(int depositKey);

// Gives an application-wide task list its standard template, once per
// metadata database: while the marker `markerKey` of `markerSection` is
// unset, `templatePath` becomes the task's first report when the task lists
// none, and the marker is set ("1" when written, "0" when the office already
// had a list). True when the template was written.
bool SeedTaskListOnce(const char* task, const char* templatePath, const char* markerSection, const char* markerKey);
bool ShowReceiptExceptionReport(const std::string& condition);

// The names under which the main window's report actions find the report
// tree and the dispatcher:
//   "ChooseReport": bool(const std::string& defaultNodeName, bool openDefault, std::string& templateFile)
//   "RunReportFile": void(const std::string& templateFile, const std::string& mode, bool skipFilterForm,
//                         bool printDirect)
inline constexpr const char* kChooseReportEntry = "ChooseReport";
inline constexpr const char* kRunReportFileEntry = "RunReportFile";
using TChooseReportEntry = bool(const std::string& defaultNodeName, bool openDefault, std::string& templateFile);
using TRunReportFileEntry = void(const std::string& templateFile, const std::string& mode, bool skipFilterForm,
                                 bool printDirect);
// Registers both entry points (the cash-receipts selection dialog and the
// dispatcher), the selection dialog's class and the report preference and
// report copy panels; the main window calls this once at start-up.
void RegisterCRReportEntryPoints();
// Sets the permit flags of the report preference panel ("cr_customize_reports")
// and of the report copy panel ("cr_copyrpt_setup") from the user's rights;
// the main window calls this at each rights refresh.
void ApplyReportPanelRights();
