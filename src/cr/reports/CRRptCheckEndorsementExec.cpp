/*
 * Prints one endorsement for each check of a receipt that the user confirms. The template reads
 * its values from the one-row memory table Checks, while the main query is made to return nothing
 * and the run is still treated as having data. PrintForReceipt asks about each check, rebuilds
 * lines_ and the Checks row, then runs Preview, so a receipt with three confirmed checks makes
 * three separate runs. UseEndorsementPrinter, when wanted, has to come before PrintForReceipt,
 * because the first Preview already uses the printer settings.
 */
#include "CRRptCheckEndorsementExec.h"

#include <QPrinterInfo>
#include <algorithm>

#include "BBBanks.h"
#include "CRAuthenticationDefs.h"
#include "CRDepartmentBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRRptCheckEndorsementAskFrm.h"
#include "CRUserOption.h"
#include "KYDao.h"
#include "KYDao_Models.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorDateFormat.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorReportBuilderDM.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

namespace {

const char* const kCeChecks = "Checks";
const char* const kEndorseDateTimeFormat = "m/d/yyyy h:nn am/pm";
const char* const kEndorseSampleDepartment = "Sample Department";

// Column names and widths of Checks; a width of 0 marks an integer column instead of a text cut to
// that many characters. appendCheck fills the columns by position, so a change of order here needs
// the same change in its texts array.
const std::pair<const char*, int> kCeCheckFields[] = {
    {"EndorseAddnlText", 50},       {"EndorseBankName", 30},        {"EndorseBankAccountCode", 25},
    {"EndorseBankAccountNbr", 25},  {"EndorseDeptDepositName", 30}, {"EndorseOrganization", 50},
    {"Receipt_Num", 0},             {"Receipt_Num_wPrefix", 10},    {"EndorseText", 5000}};

std::string ceCut(const std::string& text, int width)
{
    return width > 0 ? LeftChars(text, width) : text;
}

// Name and number of the bank account with that code; blank when unknown.
void ceLookUpAccount(const std::string& code, std::string& bankName, std::string& accountNumber)
{
    // Cleared first, so an unknown code cannot leave the values of an earlier check behind. An
    // account without a bank gives its number but a blank bank name.
    bankName.clear();
    accountNumber.clear();
    if (const TBBBankAccount* account = TBBBankAccount::LookUpCode(code)) {
        accountNumber = account->BankAccountNumber();
        if (const TBBBank* bank = account->Bank()) bankName = bank->Name();
    }
}

}  // namespace

std::function<bool(const std::string&)>& TCRRptCheckEndorsementExec::PrinterInstalled()
{
    // The function is handed out by reference, so a caller can replace the test for the whole
    // process. The default compares the full name with case: "Laser1" does not match "LASER1".
    static std::function<bool(const std::string&)> installed = [](const std::string& name) {
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        return printers.contains(qor::ansiToQString(name));
    };
    return installed;
}

TCRRptCheckEndorsementExec::TCRRptCheckEndorsementExec(std::string templateFile)
    : TCRRptCountedExec(std::move(templateFile))
{
    // The base constructors have finished by now, so when this throws their destructors still
    // close the transaction and take out the pipelines.
    if (!UserCanPrintReceipts()) throw qor::Exception(kCrEndorseRights);
    ProcedureName = "cr_rpt_receipts_exec";
    ProcedureParams = ":CountOnlyYn, :WhereSQL, :trancodesql";
    DataName = "CheckEndorsement";
    // The template prints Checks only.
    ReportPipeline().setVisible(false);
    TQORRtmTable& checks = ReportTables().AddMemoryTable(kCeChecks);
    TQorReportRowSet& rows = checks.Rows();
    rows = TQorReportRowSet();
    // The columns are added in the array's order, which is the order appendCheck relies on.
    for (const auto& [name, width] : kCeCheckFields)
        rows.addField(name, width == 0 ? ReportFieldType::Integer : ReportFieldType::Text);
    checks.SetVisible(true);
}

TQorReportRowSet& TCRRptCheckEndorsementExec::Checks() const
{
    return ReportTables().TableByName(kCeChecks).Rows();
}

void TCRRptCheckEndorsementExec::ClearChecksTable()
{
    Checks().clearRows();
    // With no rows left, the pipeline must not go on pointing at a removed one; -1 stands for no
    // current row.
    ReportTables().TableByName(kCeChecks).Pipeline().setCurrent(-1);
}

void TCRRptCheckEndorsementExec::AssignQueryParams()
{
    TCRRptCountedExec::AssignQueryParams();
    // The names match the placeholders in ProcedureParams. The condition 1=0 is false for every
    // row, so the receipts procedure runs without finding anything; what gets printed comes from
    // Checks.
    QueryParams().Set("CountOnlyYn", "n");
    QueryParams().Set("WhereSQL", "1=0");
    QueryParams().Set("trancodesql", "1=0");
}

void TCRRptCheckEndorsementExec::FetchReportData()
{
    TCRRptCountedExec::FetchReportData();
    // Printed although the main data is empty.
    NoRecords = false;
}

void TCRRptCheckEndorsementExec::UseEndorsementPrinter()
{
    const std::string printer = qor::Trimmed(TCRUserOption::ReadEndorsementPrinter());
    // A blank option leaves the print settings as they are. The installed test comes before any
    // setting is changed, so a missing printer raises the message with the dialog and direct-print
    // settings untouched. An empty test function counts as not installed.
    if (printer.empty()) return;
    if (!PrinterInstalled() || !PrinterInstalled()(printer))
        throw qor::Exception(FormatWinMessage(kCrEndorsePrinterMissing, {printer}));
    ReportModule().SetPrintDialogShown(false);
    PrintDirect = true;
    ReportModule().SelectPrinter(printer);
}

void TCRRptCheckEndorsementExec::appendCheck(const std::string& addnlText, const std::string& bankName,
                                             const std::string& accountCode, const std::string& accountNumber,
                                             const std::string& deptName, const std::string& organization,
                                             int receiptNum, const std::string& receiptNumWithPrefix)
{
    std::string text;
    // Each line ends with a line break, the last one too: "A" and "B" give "A\r\nB\r\n". The
    // joined text is then cut to the 5000 characters of EndorseText.
    for (int i = 0; i < lines_.count(); ++i) text += lines_[i] + "\r\n";
    // Same order as kCeCheckFields. The empty string holds the place of Receipt_Num, which is
    // taken from the integer receiptNum, so the columns after it stay aligned.
    const std::string texts[] = {addnlText, bankName,     accountCode,          accountNumber, deptName,
                                 organization, std::string(), receiptNumWithPrefix, text};
    std::vector<ReportValue> row;
    for (size_t i = 0; i < std::size(kCeCheckFields); ++i) {
        if (kCeCheckFields[i].second == 0)
            row.emplace_back(static_cast<int64_t>(receiptNum));
        else
            row.emplace_back(ceCut(texts[i], kCeCheckFields[i].second));
    }
    Checks().appendRow(std::move(row));
    // Makes the new row the one the template prints; after ClearChecksTable that is row 0.
    ReportTables().TableByName(kCeChecks).Pipeline().setCurrent(Checks().rowCount() - 1);
}

void TCRRptCheckEndorsementExec::PrintForReceipt(int receiptKey)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Read once from the server, so the endorsements of one receipt carry the same time, whatever
    // this machine's clock says and however long the questions stay open.
    const std::string dateTime = qor::formatDateTime(kEndorseDateTimeFormat, storage.ServerTimeStamp());
    std::string organization;
    TGlChtOptions& options = storage.LoadAllGlChtOptions();
    if (options.Count() > 0) organization = options.ModelAt(0)->Organization();

    // The page size is the largest 32-bit integer, so the first page takes in all checks of the
    // receipt. For key 42 the filter is " cr_receipt_id = 42".
    TCrReceiptCheckDetails* checks =
        storage.FetchCrReceiptCheckDetailsFirstPage(INT32_MAX, " cr_receipt_id = " + std::to_string(receiptKey), "");
    // Gives the list back to the storage on every way out, including an exception from a dialog or
    // from Preview.
    struct Release {
        KYDao::TStorage& storage;
        TCrReceiptCheckDetails* checks;
        ~Release()
        {
            if (checks) storage.ReleaseHeapObject(checks);
        }
    } release{storage, checks};
    if (!checks) return;

    const bool wantBank = TCRUserOption::ReadEndorsePrintBankName() || TCRUserOption::ReadEndorsePrintBankAccount();
    for (int i = 0; i < checks->Count(); ++i) {
        const TCustomCrReceiptCheckDetail& check = *checks->ModelAt(i);
        TCRReceipt* receipt = TCRReceipt::FindCrReceipt(check.CrReceiptId());
        // A check whose receipt cannot be found is passed over without a question.
        if (!receipt) continue;
        const std::string checkNumber = qor::Trimmed(check.CheckNumber());
        const std::string amount = CurrToDisplay(check.Amount());
        std::string paymentCode;
        if (const TCRPaymentType* type = TCRPaymentType::FindByKey(receipt->CrPaymentTypeId()))
            paymentCode = type->PaymentTypeCode();
        const std::string question =
            checkNumber.empty()
                ? FormatWinMessage("Do you wish to print an endorsement for %1, amount %2?", {paymentCode, amount})
                : FormatWinMessage("Do you wish to print an endorsement for %1, Check # %2, amount %3?",
                                   {paymentCode, checkNumber, amount});

        TCrReceiptBanks& banks = receipt->CrReceiptBanks();
        std::string accountCode, bankName, accountNumber;
        bool print = false;
        // The account is asked for only when it matters: the receipt has several bank rows and the
        // bank name or account is to be printed. With two rows and both options off, the plain
        // Yes/No question appears and the first row's account fills the bank columns. Without bank
        // rows these columns stay blank.
        if (banks.Count() > 1 && wantBank) {
            print = AskEndorsementBankAccount(question, banks, accountCode);
            if (print) ceLookUpAccount(accountCode, bankName, accountNumber);
        } else {
            if (banks.Count() > 0) {
                accountCode = banks.ModelAt(0)->BankAccountCode();
                ceLookUpAccount(accountCode, bankName, accountNumber);
            }
            print = ShowMsgDialog(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
                    mrYes;
        }
        if (!print) continue;

        // Emptied for each check, since Preview prints from the current state of Checks and the
        // previous check's row must not remain.
        ClearChecksTable();
        const std::string displayNumber = receipt->UIReceiptNbr();
        std::string deptName;
        if (const TCRDepartment* department = receipt->Department()) deptName = department->ReceiptCaption();
        // The order of these calls is the order of the printed lines. An option that is on adds
        // its line even when the value is blank, for example for a receipt without a department;
        // the additional text is added whatever the options say.
        lines_.clear();
        if (TCRUserOption::ReadEndorsePrintOrganization()) lines_.add(organization);
        if (TCRUserOption::ReadEndorsePrintDeptDepositName()) lines_.add(deptName);
        if (TCRUserOption::ReadEndorsePrintReceiptNbr()) lines_.add("Receipt: " + displayNumber);
        if (TCRUserOption::ReadEndorsePrintBankName()) lines_.add(bankName);
        if (TCRUserOption::ReadEndorsePrintBankAccount()) lines_.add(accountNumber);
        if (TCRUserOption::ReadEndorsePrintDateTime()) lines_.add(dateTime);
        lines_.add(TCRUserOption::ReadEndorsementText());
        appendCheck(TCRUserOption::ReadEndorsementText(), bankName, accountCode, accountNumber, deptName,
                    organization, receipt->ReceiptNum(), displayNumber);
        Preview();
    }
}

void TCRRptCheckEndorsementExec::Design()
{
    // The sample row has to be in Checks before the base opens the designer, so that the template
    // has data to show. These lines are fixed and do not follow the user options, except that
    // EndorseAddnlText takes the user's own text.
    ClearChecksTable();
    const std::string now = qor::formatDateTime(kEndorseDateTimeFormat, KYDao::SuiteStorage().ServerTimeStamp());
    lines_.clear();
    lines_.add("My County");
    lines_.add("Test Bank Account");
    lines_.add(now);
    lines_.add("Receipt: T0000001");
    appendCheck(TCRUserOption::ReadEndorsementText(), "Test Bank Name", "Test Bank Account Code",
                "Test Bank Account Nbr", kEndorseSampleDepartment, "My County", 1, "T0000001");
    TCRRptCountedExec::Design();
}
