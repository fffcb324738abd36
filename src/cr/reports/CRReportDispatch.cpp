/*
 * Turns a request to print or show a daily document into a call of the runner registered for it.
 * The document functions share one path: the template is found and checked on disk, a
 * TCRFixedDocumentCall is filled with the operation and its keys, and both go to a runner looked
 * up in a process-wide registry. Runners must therefore be registered before a document is asked
 * for. A template that is not chosen or not on disk raises an exception before any runner is
 * reached. The rest wires printing, the selection dialog and the panels into the main program.
 */
#include "CRReportDispatch.h"

#include <filesystem>
#include <map>

#include "CRReceiptUtils.h"
#include "CRReportSelectionFrm.h"
#include "KYSUserRights.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorFormRegistry.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorRapFunctions.h"
#include "QorReportDispatch.h"
#include "QorReportPreferencesPanelUnit.h"
#include "QorReportTemplates.h"
#include "QorStrUtils.h"
#include "QorSysPrefReportCopyFrm.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

// The map lives inside the function so that it exists at the first registration, even one made
// while static objects elsewhere are still being built. std::less<> lets a string_view or a
// literal be looked up without building a string.
std::map<std::string, TCRFixedDocumentRunner, std::less<>>& fixedDocumentRegistry()
{
    static std::map<std::string, TCRFixedDocumentRunner, std::less<>> registry;
    return registry;
}

bool crDispatchFileExists(const std::string& path)
{
    // The error_code overload makes an unreadable path answer false instead of throwing; a folder
    // of that name answers false too.
    std::error_code ec;
    return std::filesystem::is_regular_file(ResolveTemplatePath(path), ec);
}

// The preference (or the default), made whole; a blank one raises the
// task's message, a missing file the file message.
std::string crPreferredFile(const std::string& section, const std::string& defaultPath, const std::string& blankMessage,
                            const std::string& missingMessage)
{
    // A preference of blanks counts as none, so the default steps in; blankMessage is reached only
    // by tasks whose default is empty.
    std::string stored = qor::Trimmed(PreferredReportTemplate(section));
    if (stored.empty()) stored = defaultPath;
    if (stored.empty()) throw qor::Exception(blankMessage);
    const std::string path = ResolvePreferredTemplatePath(stored);
    // The message names the path as it was before ResolveTemplatePath, while the caller receives
    // the resolved one.
    if (!crDispatchFileExists(path)) throw qor::Exception(FormatWinMessage(missingMessage, {path}));
    return ResolveTemplatePath(path);
}

// False can mean that the key has no runner, that the runner stored is an empty function, or that
// the operation itself answered false.
bool crRunFixedDocument(const std::string& key, const std::string& templateFile, const TCRFixedDocumentCall& call)
{
    auto& registry = fixedDocumentRegistry();
    auto found = registry.find(key);
    if (found == registry.end() || !found->second) return false;
    return found->second(templateFile, call);
}

}  // namespace

void RegisterFixedDocumentRunner(std::string runnerKey, TCRFixedDocumentRunner runner)
{
    // Registering a key again replaces its runner.
    fixedDocumentRegistry()[std::move(runnerKey)] = std::move(runner);
}

void UnregisterFixedDocumentRunner(std::string_view runnerKey)
{
    auto& registry = fixedDocumentRegistry();
    if (auto found = registry.find(runnerKey); found != registry.end()) registry.erase(found);
}

std::string PreferredReportTemplate(const std::string& section)
{
    return UserOptionsService().OptionFile().ReadString(section, "Reports1", "");
}

std::string ResolvePreferredTemplatePath(const std::string& storedPath)
{
    const std::string path = SlashedPath(storedPath);
    // Folder and path are joined without a separator, so both folders must end in a slash.
    if (IsStandardReportPath(path, false)) return ReportsRootFolder() + path;
    return CustomReportsFolder(DbFolderService(), "") + path;
}

void PrintReceiptWithPreferredTemplate(int receiptKey, int copies)
{
    const std::string file =
        crPreferredFile("Print Receipts", "",
                        "You must select the type of receipt to print from preferences before you may print a receipt.",
                        "Unable to find the receipt file %1.");
    // The template itself decides which runner prints it: only a first piece equal to
    // CR_RPT_RCPTFORMS_EXEC selects the forms runner, and a blank or any other setting falls to
    // CR_RPT_RECEIPT_EXEC.
    const std::string key = ReportTemplateSetting(file, "RTMDMNAME");
    qor::StringList items;
    SplitUrlQuery(qor::Trimmed(key), items);
    const bool forms = !items.empty() && items[0] == "CR_RPT_RCPTFORMS_EXEC";
    TCRFixedDocumentCall call;
    call.Operation = "PrintForReceipt";
    call.UseReceiptPrinter = true;
    call.Copies = copies;
    call.ReceiptKey = receiptKey;
    crRunFixedDocument(forms ? "CR_RPT_RCPTFORMS_EXEC" : "CR_RPT_RECEIPT_EXEC", file, call);
}

void RegisterReceiptPrinting()
{
    CrPrintReceiptHook() = [](int32_t receiptKey, int copies) {
        // The registry is looked at on each print, not when the hook is set, so runners may
        // register after this call. One of the two keys is enough to go on; which one the print
        // needs is known only once the template is read.
        const auto& registry = fixedDocumentRegistry();
        if (!registry.contains("CR_RPT_RECEIPT_EXEC") && !registry.contains("CR_RPT_RCPTFORMS_EXEC")) {
            ShowNotAvailable("Receipt printing");
            return;
        }
        PrintReceiptWithPreferredTemplate(receiptKey, copies);
    };
}

void PrintDepositSlip(int depositKey, const std::string& bankName, const std::string& accountCode,
                      const std::string& routingNumber, const std::string& accountNumber)
{
    const std::string file = crPreferredFile(
        "Process Deposits", "standard/receiptfrms/DepositSlip.rtm",
        "You must select the type of deposit slip to print from preferences before you may print a deposit slip.",
        "Unable to find the file %1.");
    TCRFixedDocumentCall call;
    call.Operation = "PrintForDeposit";
    call.DepositKey = depositKey;
    call.BankName = bankName;
    call.AccountCode = accountCode;
    call.RoutingNumber = routingNumber;
    call.AccountNumber = accountNumber;
    crRunFixedDocument("CR_RPT_DEPOSITSLIP_EXEC", file, call);
}

void ShowTransmittalReport(int depositKey)
{
    const std::string file = crPreferredFile("Print Transmittal", "standard/deposits/TransmittalReport.rtm",
                                             "You must select the type of transmittal to print from preferences "
                                             "before you may print a transmittal report.",
                                             "Unable to find the file %1.");
    TCRFixedDocumentCall call;
    call.Operation = "PrintForDeposit";
    call.DepositKey = depositKey;
    crRunFixedDocument("CR_RPT_TRANSMITTAL_EXEC", file, call);
}

void PrintCheckEndorsement(int receiptKey)
{
    const std::string file = crPreferredFile("Print Endorsement", "",
                                             "You must select the type of check endorsement to print from "
                                             "preferences before you may print a check endorsement.",
                                             "Unable to find the file %1.");
    TCRFixedDocumentCall call;
    call.Operation = "PrintForReceipt";
    call.UseEndorsementPrinter = true;
    call.ReceiptKey = receiptKey;
    crRunFixedDocument(kCheckEndorsementRunnerKey, file, call);
}

void ShowBankRecReport(int reconciliationKey, const std::string& mode)
{
    // Done before the template lookup, so both resets happen even when the lookup throws.
    ResetNotationAskCount();
    RapSharedState().ReuseNotation = false;
    const std::string file = crPreferredFile("Print BankRec", "",
                                             "You must select the type of bank reconciliation report to print from "
                                             "preferences before you may print the bank reconciliation report..",
                                             "Unable to find the file %1.");
    TCRFixedDocumentCall call;
    // The comparison is exact: "view" or an empty mode designs.
    call.Operation = mode == "VIEW" ? "PreviewForReconciliation" : "DesignForReconciliation";
    call.ReconciliationKey = reconciliationKey;
    crRunFixedDocument("CR_RPT_BANKREC_EXEC", file, call);
}

void ShowTransmittalReceipt(int depositKey)
{
    // No preference is read here: the template is fixed, and only it sets this call apart from
    // ShowTransmittalReport, which uses the same runner key and operation.
    const std::string path = ReportsRootFolder() + "standard/deposits/TransmittalReceipt.rtm";
    if (!crDispatchFileExists(path)) throw qor::Exception(FormatWinMessage("Unable to find the file %1.", {path}));
    TCRFixedDocumentCall call;
    call.Operation = "PrintForDeposit";
    call.DepositKey = depositKey;
    crRunFixedDocument("CR_RPT_TRANSMITTAL_EXEC", ResolveTemplatePath(path), call);
}

bool SeedTaskListOnce(const char* task, const char* templatePath, const char* markerSection, const char* markerKey)
{
    TQorMetadataINIFile& app = AppOptionsService().OptionFile();
    // Any nonblank marker ends the seeding, "0" as well as "1", so a list the office empties later
    // stays empty. With no marker and no list, Reports1 gets templatePath, the marker becomes "1"
    // and the answer is true; with one report listed, only the marker "0" is written, and the next
    // call returns here.
    if (!qor::Trimmed(app.ReadString(markerSection, markerKey, "")).empty()) return false;
    qor::StringList listed;
    app.ReadSectionValues(task, listed);
    const bool empty = listed.count() == 0;
    if (empty) app.WriteString(task, "Reports1", templatePath);
    app.WriteString(markerSection, markerKey, empty ? "1" : "0");
    app.UpdateFile();
    return empty;
}

bool ShowReceiptExceptionReport(const std::string& condition)
{
    const std::string path = ReportsRootFolder() + "standard/receiptrpts/RcptExpt.rtm";
    if (!crDispatchFileExists(path))
        throw qor::Exception(FormatWinMessage("Unable to find the report file %1.", {path}));
    TCRFixedDocumentCall call;
    call.Operation = "RunExceptionReport";
    call.Condition = condition;
    // The one document whose runner's answer reaches the caller; it is false also when no runner
    // is registered.
    return crRunFixedDocument("CR_RPT_RECEIPT_EXEC", ResolveTemplatePath(path), call);
}

void RegisterCRReportEntryPoints()
{
    RegisterEntryPoint<TChooseReportEntry>(kChooseReportEntry, std::function<TChooseReportEntry>(ChooseReport));
    RegisterEntryPoint<TRunReportFileEntry>(kRunReportFileEntry, std::function<TRunReportFileEntry>(RunReportFile));
    RegisterFormClass(QorFormClassOf<TCRReportSelectionForm>());
    RegisterReportPreferencePanels();
    RegisterReceiptPrinting();
}

void ApplyReportPanelRights()
{
    TQorReportPreferencesPanelForm::SetPanelPermitted(UserHasRight("cr_customize_reports"));
    TQorSysPrefReportCopyForm::SetPanelPermitted(UserHasRight("cr_copyrpt_setup"));
}
