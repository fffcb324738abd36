/*
 * Holds the common machinery of the conversion steps and the steps for departments, customers,
 * banks, summary codes and reporting categories. A step walks its DOS rows, adds a pending row
 * with a generated key, applies the storage and then records the DOS code with its result in the
 * shared maps. The bank step has to run before the summary codes, which read the account codes it
 * recorded, and the default bank fields must be set before that step if unknown banks are to be
 * replaced. A row's error is logged and counted, while an error from the progress handler ends the
 * step.
 */
#include "CRImportQorDosDataUnit.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "BBBanks.h"
#include "CRCustomerBusinessRules.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDosImporterUtils.h"
#include "CRReportingCatBusinessRules.h"
#include "CRSummaryCodes.h"
#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYSUtils.h"
#include "KysExceptionHandler.h"
#include "QorDebug.h"
#include "QorText.h"

namespace {

// A decimal integer, or the default for anything else.
int32_t dosStepIntOr(std::string_view text, int32_t fallback)
{
    // The whole trimmed text has to be a number that fits: " 007 " gives 7 and "-3" gives -3, but
    // "12a", "+5", a blank text and a value beyond 32 bits give the fallback.
    std::string_view t = qor::TrimmedView(text);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return fallback;
    return value;
}

// Trims the front alone; blanks at the end stay. A text of nothing but blanks becomes empty.
std::string dosStepTrimLeft(std::string_view text)
{
    while (!text.empty() && qor::IsTrimmedByte(text.front())) text.remove_prefix(1);
    return std::string(text);
}

}  // namespace

TDosConversionMaps::TDosConversionMaps()
{
    // The keys of the calculation-type rows flat, percent, none and window.
    CalcType.AddCode("", 0);
    // The SQL of the transaction code step has 3 (none) and 4 (window) written into it, so these
    // numbers cannot be changed here alone.
    CalcType.AddCode("F", 1);
    CalcType.AddCode("P", 2);
    CalcType.AddCode("N", 3);
    CalcType.AddCode("W", 4);
}

// Works in one pass, so a "%1" inside an argument is copied as it stands and not filled again.
// With "City", "10" and "ABC", the format "%1 cut to %2 characters: '%3'" gives "City cut to 10
// characters: 'ABC'". A placeholder without an argument stays in the text. One digit is read, so
// "%12" is argument 1 followed by "2".
std::string DosFormatText(std::string_view format, std::initializer_list<std::string_view> args)
{
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(format[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// --- The step base ----------------------------------------------------------------

TCRImportQorDosData::TCRImportQorDosData(TDosCRStorage& dos, TDosConversionMaps& maps, IQorLogger& logger)
    : Dos(dos), Maps(maps), Storage(KYDao::SuiteStorage()), logger_(&logger)
{
}

void TCRImportQorDosData::ReportProgress()
{
    if (OnProgress) OnProgress(*this);
}

std::string TCRImportQorDosData::JoinKeys(std::string_view key1, std::string_view key2, std::string_view key3)
{
    // The first key stands even when blank, and the keys are added untrimmed: "A", "" and "C" give
    // "A/C", while "" and "5" give "/5".
    std::string keys(key1);
    for (std::string_view k : {key2, key3})
        if (!qor::TrimmedView(k).empty()) keys += "/" + std::string(k);
    return keys;
}

void TCRImportQorDosData::AddWarning(std::string_view message, std::string_view prefix, std::string_view key1,
                                     std::string_view key2, std::string_view key3)
{
    Logger().AddWarning(std::string(message) + std::string(prefix) + JoinKeys(key1, key2, key3));
}

std::string TCRImportQorDosData::FailureText(const std::exception& error, std::string_view keys)
{
    std::string userText;
    try {
        // Looking up the user text can itself raise, and this runs while another error is being
        // logged; the guard keeps the first error from being lost.
        userText = qor::Trimmed(TKysExceptionHandler::UserTextForDatabaseError(KYDao::SuiteStorage(), error));
        TKysExceptionHandler::CheckLowDiskSpace(error.what(), userText);
    } catch (...) {
        // The failure is still logged, only without the user text.
        userText.clear();
    }
    // With the user text "Duplicate", the message "x" and the key "12" this grows to "Duplicate",
    // a line break and "x: 12". Without keys the closing colon is taken off again at the end.
    std::string text = userText.empty() ? std::string(error.what()) : userText + "\n" + error.what() + ":";
    const std::string k = qor::Trimmed(keys);
    if (!k.empty()) {
        // A reader sees "message: keys", whichever way the text ends.
        text += text.ends_with(':') ? " " : ": ";
        text += k;
    }
    text = qor::Trimmed(text);
    if (text.ends_with(':')) text.pop_back();
    return text;
}

void TCRImportQorDosData::LogFailure(const std::exception& error, std::string_view prefix, std::string_view key1,
                                     std::string_view key2, std::string_view key3)
{
    const std::string keys = JoinKeys(key1, key2, key3);
    // The pointer form of the cast answers null for other errors instead of raising. In the first
    // branch the keys follow the prefix directly; in the second FailureText has already put them
    // behind the message.
    if (dynamic_cast<const ECRConversionException*>(&error))
        Logger().AddError(std::string(error.what()) + std::string(prefix) + keys);
    else
        Logger().AddExceptionWithText(error, std::string(prefix) + FailureText(error, keys));
}

void TCRImportQorDosData::WarnIfCut(const kydao::TableInfo& table, const char* column, std::string_view label,
                                    std::string_view text, std::string_view prefix, std::string_view key1,
                                    std::string_view key2)
{
    // The size is counted in bytes, trailing blanks included. A text exactly as long as the column
    // passes without an entry.
    const size_t width = static_cast<size_t>(table.column(table.columnIndex(column)).width);
    if (text.size() <= width) return;
    AddWarning(DosFormatText(kDosTextCut, {label, std::to_string(width), text}), prefix, key1, key2);
}

std::string TCRImportQorDosData::DefaultCycleCode() const
{
    TBBBankAccount* account = TBBBankAccount::FindByKey(DefaultBankId, DefaultBankAccountCode);
    // Without a default account the cycle is blank, which is no error here.
    return account ? CycleCodeOfFund(account->FundCode()) : std::string();
}

// The order inside is fill, count, report, apply, record. The handler therefore sees RowsProcessed
// with the current row but RowsImported still without it. A failing row passes its error to
// `failed` and the caller's loop can go on.
bool TCRImportQorDosData::RunRow(const std::function<int32_t()>& fill, const std::function<void(int32_t)>& saved,
                                 const std::function<void(const std::exception&)>& failed)
{
    bool reporting = false;
    try {
        const int32_t key = fill();
        // A negative key drops what was filled and leaves every counter alone. With 0 the row is
        // still counted and applied, but `saved` is not called.
        if (key < 0) {
            Storage.CancelUpdates();
            return true;
        }
        ++RowsProcessed;
        // Marks the time spent in the progress handler, so that the catch block can tell the
        // handler's error from an error of the row.
        reporting = true;
        ReportProgress();
        reporting = false;
        Storage.ApplyUpdates();
        ++RowsImported;
        if (key > 0 && saved) saved(key);
        return true;
    } catch (const std::exception& e) {
        // The pending rows go before the entry is written.
        Storage.CancelUpdates();
        // An error from the handler is meant to end the step, so it goes on without being logged
        // or counted as a failed row. The pending rows were cancelled just before, so the current
        // row is not saved.
        if (reporting) throw;
        failed(e);
        ++RowsFailed;
        return false;
    }
}

TCRImportQorDosData::CategoryScope::CategoryScope(TCRImportQorDosData& step, const std::string& subCategory)
    : step_(step)
{
    // The categories have to be saved before the sub-category is set, or the destructor would
    // restore the new one.
    step.Logger().SaveCategories();
    step.Logger().SetSubCategory(subCategory);
}

TCRImportQorDosData::CategoryScope::~CategoryScope()
{
    // The destructor also runs while an error is passing through, and an exception leaving it
    // would end the program, so whatever is raised here is swallowed.
    try {
        if (step_.Storage.Active()) step_.Storage.CancelUpdates();
        step_.Logger().RestoreCategories();
    } catch (...) {
    }
}

// --- Departments --------------------------------------------------------------------

void TCRImportQorDosDataDepartmentsExec::Run()
{
    StepName = "Departments";
    RowsTotal = static_cast<int>(Dos.Departments.size());
    CategoryScope scope(*this, "Import Departments");
    for (const TDosCRDepartment& dos : Dos.Departments) {
        RunRow(
            [&] {
                auto& d = NewRow<TCustomCrDepartment>(Storage.CrDepartmentsWorking());
                const int32_t key = Storage.NextGeneratorValue("cr_departments_ids", 1);
                d.SetCrDeptId(key);
                d.SetDeptName(dos.DeptName);
                d.SetDeptPrefix(dos.DeptPrefix);
                // A receipt number that is blank or cannot be read starts the department at 1.
                d.SetNextRcptNum(dosStepIntOr(dos.NextRcptNumb, 1));
                d.SetActiveYn("y");
                return key;
            },
            [&](int32_t key) {
                // Later steps find the department by its DOS code, so the entry is made under
                // DeptCode, although a failure is logged under the name.
                Maps.Department.AddCode(dos.DeptCode, key);
                WarnIfCut(kydao::info::table_CR_DEPARTMENTS, "DEPT_NAME", "Department name", dos.DeptName,
                          kDosDepartmentPrefix, dos.DeptCode);
            },
            [&](const std::exception& e) { Logger().AddExceptionWithText(e, FailureText(e, dos.DeptName)); });
    }
}

// --- Standard names -------------------------------------------------------------------

std::string TCRImportQorDosDataStandardNamesExec::CustomerName(const TDosCRName& dos)
{
    // The outer trim removes the joining blank when one of the lines is missing: "SMITH" and ""
    // give "SMITH", not "SMITH" with a blank behind it.
    return qor::Trimmed(qor::Trimmed(dos.NameLine1) + " " + qor::Trimmed(dos.NameLine2));
}

void TCRImportQorDosDataStandardNamesExec::Run()
{
    StepName = "Customers";
    RowsTotal = static_cast<int>(Dos.Names.size());
    CategoryScope scope(*this, "Import Customers");
    for (const TDosCRName& dos : Dos.Names) {
        RunRow(
            [&] {
                auto& c = NewRow<TCustomCrCustomer>(Storage.CrCustomersWorking());
                const int32_t key = Storage.NextGeneratorValue("cr_customers_ids", 1);
                c.SetCrCustomerId(key);
                c.SetCustomerName(CustomerName(dos));
                std::string address;
                // A blank part is left out together with its separating blank: " 12", "" and "Main
                // St " give "12 Main St".
                if (!qor::TrimmedView(dos.Address).empty()) address += dosStepTrimLeft(dos.Address) + " ";
                if (!qor::TrimmedView(dos.Direction).empty()) address += dosStepTrimLeft(dos.Direction) + " ";
                address += qor::Trimmed(dos.StreetName);
                c.SetAddress1(address);
                c.SetCity(dos.City);
                c.SetState(dos.State);
                c.SetZipcode(dos.ZipCode);
                c.SetPhone(dos.Phone);
                c.SetActiveyn("y");
                return key;
            },
            [&](int32_t key) {
                // The entry is made under the first name line and not under NameCode, so a lookup
                // in this map has to use that line.
                Maps.Name1.AddCode(dos.NameLine1, key);
                WarnIfCut(kydao::info::table_CR_CUSTOMERS, "CUSTOMER_NAME", "Customer name", CustomerName(dos),
                          kDosCustomerPrefix, dos.NameCode);
            },
            [&](const std::exception& e) {
                Logger().AddExceptionWithText(e, "DOS Customer: " + FailureText(e, dos.NameCode));
            });
    }
}

// --- Banks ----------------------------------------------------------------------------

std::string TCRImportQorDosDataBanksExec::ShownBankName(const TDosCRBank& bank)
{
    return qor::TrimmedView(bank.StandardNameCode).empty() ? qor::Trimmed(bank.NameCode)
                                                           : qor::Trimmed(bank.StandardNameCode);
}

// Finds or makes the bank and its account and returns the account code. New rows are only pending
// on return; the caller applies them, a new bank together with its account.
std::string TCRImportQorDosDataBanksExec::AssignBank(const TDosCRBank& dos)
{
    // The grid lists a bank without a standard name under its name code, so
    // the user's choice and the new rows go by that shown name.
    const std::string name = ShownBankName(dos);
    TBBBank* bank = nullptr;
    const std::string chosen = Maps.BankNameChoices.ValueOfOrBlank(name);
    // A chosen name that no longer leads to a bank falls back to the shown name, and a new bank is
    // made only when that fails too.
    if (!chosen.empty()) bank = TBBBank::FindByName(chosen);
    if (!bank) bank = TBBBank::FindByName(name);
    int64_t bankId = 0;
    if (bank) {
        bankId = bank->BankId();
    } else {
        auto& row = NewRow<TCustomBbBank>(Storage.BbBanksWorking());
        bankId = Storage.NextGeneratorValue("bb_bank_ids", 1);
        row.SetBankId(bankId);
        row.SetName(name);
        SendTraceFmt("AssignBank - FOldBank.StandardNameCode: '%s'", {name});
    }
    // The account code joins the DOS code and the shown name: "01 " and "FIRST BANK" give "01 -
    // FIRST BANK".
    const std::string code = qor::Trimmed(dos.BankCode) + " - " + name;
    SendTraceFmt("AssignBank - ACode when FOldBank.AccNbr blank: '%s'", {code});
    // An account already stored under this bank and code is used as it is; none of the defaults
    // below are written to it.
    if (TBBBankAccount* account = TBBBankAccount::FindByKey(bankId, code)) return account->BankAccountCode();
    auto& account = NewRow<TBBBankAccount>(Storage.BbBankAccountsWorking());
    account.SetBankId(bankId);
    account.SetBankAccountCode(code);
    account.SetBankAccountNumber(dos.AccountNbr);
    account.SetAgencyFund("n");
    account.SetFundCode(account.LowestFundForCashAccount());
    account.SetActivityCode("000");
    account.SetAccountCode("001");
    account.SetSubaccountCode("000");
    account.SetActiveYn("y");
    return code;
}

void TCRImportQorDosDataBanksExec::Run()
{
    StepName = "Banks";
    RowsTotal = static_cast<int>(Dos.Banks.size());
    CategoryScope scope(*this, "Import Banks");
    std::set<std::string> used;
    // Banks are converted only if a summary code names them. Both sides are trimmed and
    // upper-cased, so " a1" and "A1" match.
    for (const TDosCRSummaryCode& s : Dos.SummaryCodes) used.insert(qor::UpperAscii(qor::Trimmed(s.BankCode)));
    for (const TDosCRBank& dos : Dos.Banks) {
        // A bank that is not used is passed over without being counted or reported, so
        // RowsProcessed can end below RowsTotal.
        if (!used.count(qor::UpperAscii(qor::Trimmed(dos.BankCode)))) continue;
        bool reporting = false;
        try {
            // With an account chosen by the user nothing is created or applied; the choice is
            // simply recorded as the result.
            std::string code = Maps.BankAccountChoices.ValueOfOrBlank(dos.BankCode);
            if (code.empty()) {
                code = AssignBank(dos);
                Storage.ApplyUpdates();
                ++RowsImported;
            }
            // Recorded after the apply, so a new account that could not be saved is not handed to
            // the summary codes.
            Maps.BankAccountResults.AddValue(dos.BankCode, code);
            ++RowsProcessed;
            // Has the same meaning as in RunRow: an error raised from here on belongs to the
            // progress handler and ends the step. At this point the account is already saved and
            // recorded.
            reporting = true;
            ReportProgress();
        } catch (const std::exception& e) {
            Storage.CancelUpdates();
            if (reporting) throw;
            Logger().AddExceptionWithText(e, FailureText(e, qor::Trimmed(dos.BankCode) + "-" + dos.AccountNbr));
            ++RowsFailed;
        }
    }
}

// --- Summary codes and reporting categories --------------------------------------------

TCRImportQorDosDatasmryCodesExec::TCRImportQorDosDatasmryCodesExec(TDosCRStorage& dos, TDosConversionMaps& maps,
                                                                   IQorLogger& logger)
    : TCRImportQorDosData(dos, maps, logger)
{
    // A blank code is never made into a category.
    codes_.IsDuplicateCode("");
}

void TCRImportQorDosDatasmryCodesExec::Run()
{
    // The order matters because both passes share codes_: categories made from summary rows are
    // marked there, and the second pass then adds only codes not seen yet.
    runSummaryCodes();
    runReportingCategories();
}

// Chooses the bank account in three ways: the account recorded by the bank step, else the default
// account with a warning, else an error when no default is set. The cycle code follows the fund of
// whichever account is used.
void TCRImportQorDosDatasmryCodesExec::FillSummaryCode(const TDosCRSummaryCode& dos, int32_t key)
{
    auto& row = NewRow<TCRSummaryCode>(Storage.CrSummaryCodesWorking());
    row.SetCrSummaryId(key);
    const std::string accountCode = Maps.BankAccountResults.ValueOfOrBlank(dos.BankCode);
    TBBBankAccount* account = accountCode.empty() ? nullptr : TBBBankAccount::LookUpCode(accountCode);
    if (account) {
        row.SetBankId(account->BankId());
        row.SetBankAccountCode(account->BankAccountCode());
        row.SetCycleCodeDn(CycleCodeOfFund(account->FundCode()));
    } else if (DefaultBankAccountCode.empty()) {
        // The new row is already pending here; RunRow cancels it when it catches this.
        throw ECRConversionException(DosFormatText(kDosBankAccountNotFound, {dos.BankCode}));
    } else {
        Logger().AddWarning(DosFormatText(kDosBankAccountSwitched, {dos.BankCode, DefaultBankAccountCode}) +
                            " for dos summary code " + dos.SummaryCode);
        row.SetBankId(DefaultBankId);
        row.SetBankAccountCode(DefaultBankAccountCode);
        row.SetCycleCodeDn(DefaultCycleCode());
    }
    row.SetSummaryCode(dos.SummaryCode);
    row.SetSummaryDescr(dos.Description);
    row.SetCreditAcntNbr(TCRDosImporterUtils::ToLedgerAccount(dos.CreditNbr));
    row.SetDebitAcntNbr(TCRDosImporterUtils::ToLedgerAccount(dos.DebitNbr));
    row.SetActiveYn("y");
}

void TCRImportQorDosDatasmryCodesExec::runSummaryCodes()
{
    StepName = "Summary Codes";
    RowsTotal = static_cast<int>(Dos.SummaryCodes.size());
    CategoryScope scope(*this, "Import Summary Codes");
    for (const TDosCRSummaryCode& dos : Dos.SummaryCodes) {
        // Set by the fill function and read by the saved function of the same row, to choose the
        // map that gets the key. It must start as false for each row.
        bool isCategory = false;
        RunRow(
            [&]() -> int32_t {
                // The bank code decides what the DOS row becomes: with one it is a summary code,
                // without one a reporting category.
                if (!qor::TrimmedView(dos.BankCode).empty()) {
                    const int32_t key = Storage.NextGeneratorValue("cr_summary_codes_ids", 1);
                    FillSummaryCode(dos, key);
                    return key;
                }
                isCategory = true;
                // The test also marks the code as seen. For a repeat, 0 keeps `saved` from being
                // called, so the key of the first category stays in the map.
                if (codes_.IsDuplicateCode(qor::Trimmed(dos.SummaryCode))) return 0;
                auto& cat = NewRow<TCustomCrReportingCat>(Storage.CrReportingCatsWorking());
                const int32_t key = Storage.NextGeneratorValue("cr_reporting_cats_ids", 1);
                cat.SetCrReportingCatId(key);
                cat.SetActiveYn("y");
                cat.SetReportingCatCode(dos.SummaryCode);
                cat.SetReportingCatDescr(dos.Description);
                return key;
            },
            [&](int32_t key) { (isCategory ? Maps.ReportingCat : Maps.SummmaryCode).AddCode(dos.SummaryCode, key); },
            [&](const std::exception& e) {
                ++QuestionErrors;
                Logger().AddExceptionWithText(e, "DOS SummeryCode: " + FailureText(e, dos.SummaryCode));
            });
    }
}

void TCRImportQorDosDatasmryCodesExec::runReportingCategories()
{
    // Adds the categories that transaction codes refer to but that no summary row without a bank
    // has supplied.
    CategoryScope scope(*this, "Import Reporting Categories");
    for (const TDosCRTranCode& tran : Dos.TranCodes) {
        for (const std::string& code : tran.DeptSumCode) {
            bool reporting = false;
            try {
                // Blank codes end here too, since the constructor has marked the blank code as
                // seen. A code is marked before its row is saved, so one that fails is not tried
                // again.
                if (codes_.IsDuplicateCode(qor::Trimmed(code))) continue;
                auto& cat = NewRow<TCustomCrReportingCat>(Storage.CrReportingCatsWorking());
                const int32_t key = Storage.NextGeneratorValue("cr_reporting_cats_ids", 1);
                cat.SetCrReportingCatId(key);
                cat.SetActiveYn("y");
                cat.SetReportingCatCode(code);
                // The description comes from the first summary row with the same code, ignoring
                // case and outer blanks, whether or not that row has a bank. Without a match it is
                // left as NewRow made it.
                const std::string upper = qor::UpperAscii(qor::Trimmed(code));
                for (const TDosCRSummaryCode& s : Dos.SummaryCodes)
                    if (qor::UpperAscii(qor::Trimmed(s.SummaryCode)) == upper) {
                        cat.SetReportingCatDescr(s.Description);
                        break;
                    }
                Storage.ApplyUpdates();
                Maps.ReportingCat.AddCode(code, key);
                ++RowsProcessed;
                // Here the apply comes before the report, unlike in RunRow, so an error from the
                // progress handler ends the step but leaves this category saved and mapped.
                reporting = true;
                ReportProgress();
            } catch (const std::exception& e) {
                Storage.CancelUpdates();
                if (reporting) throw;
                ++QuestionErrors;
                Logger().AddExceptionWithText(e, FailureText(e, code));
                ++RowsFailed;
            }
        }
    }
}
