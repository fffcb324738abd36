/*
 * Gives a user the application's report lists where the user has none, and moves cash-receipts
 * options from a local INI file into the user's option file. CopyReportLists is the entry point
 * and ends by calling CopyUserOptions. That method collects its erase steps while it writes and
 * runs them only after the save, so an exception on the way leaves the local sections in place for
 * another attempt.
 */
#include "CRVelnorMetadataSyncAppUserOptions.h"

#include <functional>
#include <vector>

#include "CRRptBankRecExec.h"
#include "CRRptReceiptsExec.h"
#include "KYSDataModule.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

const char* const TCRVelnorMetadataSyncAppUserOptions::ReportSections[10] = {
    "TQOROverviewForm", "TCRMRWForm",     "TCRPDWForm",        "TCRCMWForm",        "TCRMTWForm",
    "TCRMCWForm",       "Print Receipts", "Print Transmittal", "Print Endorsement", "Print BankRec"};

std::string CRAliasSectionName()
{
    const TKYSDataModule* module = KYSDataModule();
    // A missing data module and an empty alias both lead to the fallback name.
    if (!module || module->AliasName.empty()) return "DBAlias";
    return module->AliasName;
}

void TCRVelnorMetadataSyncAppUserOptions::ClearReportLists()
{
    TQorMetadataINIFile& user = UserOptionsService().OptionFile();
    for (const char* section : ReportSections) user.EraseSection(section);
    user.UpdateFile();
}

void TCRVelnorMetadataSyncAppUserOptions::CopyReportLists()
{
    SeedReceiptReportLists();
    SeedBankRecReportList();
    TQorMetadataINIFile& app = AppOptionsService().OptionFile();
    TQorMetadataINIFile& user = UserOptionsService().OptionFile();
    for (const char* section : ReportSections) {
        // Both lists are members used again for each section, so the values of the previous
        // section must not reach the test below.
        AppValues.clear();
        UserValues.clear();
        app.ReadSectionValues(section, AppValues);
        user.ReadSectionValues(section, UserValues);
        // A section is copied whole or not at all. A user with a single entry of their own keeps
        // just that entry; nothing is merged into it.
        if (!UserValues.empty() || AppValues.empty()) continue;
        for (int i = 0; i < AppValues.count(); ++i)
            user.WriteString(section, AppValues.nameAt(i), AppValues.valueFromIndex(i));
        user.UpdateFile();
    }
    CopyUserOptions();
}

namespace {

// Reads a flag in several spellings, ignoring case and outer blanks: "yes", "T" and "-1" are true,
// "0" and a missing key are false. Text that is not a number, such as "ON", makes stoi throw and
// counts as false.
bool crSyncIsTrue(const TVelnorIniFile& local, const char* section, const char* key)
{
    const std::string value = qor::UpperAscii(qor::Trimmed(local.ReadString(section, key, "")));
    if (value.empty()) return false;
    if (value == "TRUE" || value == "YES" || value == "T" || value == "Y") return true;
    try {
        return std::stoi(value) != 0;
    } catch (...) {
        return false;
    }
}

}  // namespace

void TCRVelnorMetadataSyncAppUserOptions::CopyUserOptions()
{
    TVelnorIniFile* local = UserOptions();
    if (!local) return;
    TQorMetadataINIFile& user = UserOptionsService().OptionFile();
    bool changed = false;
    // The local sections go only once the metadata database holds their
    // values: a failed save keeps them for the next open.
    std::vector<std::function<void()>> erase;
    // Writes through this helper so that "changed" tells whether a save is needed at the end.
    auto put = [&](const std::string& section, const char* key, const std::string& value) {
        user.WriteString(section, key, value);
        changed = true;
    };
    // The cash-receipts option formats: Booleans "1", integers as decimal
    // text, the print option "always" or "never".
    const std::string alias = CRAliasSectionName();
    for (const char* key : {"Default_Department", "Default_Payment_Type"}) {
        const std::string value = local->ReadString(alias, key, "");
        // Blank values are skipped so that they do not overwrite the user's option. The test uses
        // the trimmed text, but the value is stored as it was read.
        if (qor::Trimmed(value).empty()) continue;
        put(alias, key, value);
        // The step runs after this loop has ended, so alias and key are captured by value.
        erase.push_back([local, alias, key] { local->DeleteKey(alias, key); });
    }
    // Only a true flag is written; a false or missing one leaves the user's option untouched.
    if (crSyncIsTrue(*local, "Other", "ShowAdvancedGL")) put("Other", "ShowAdvancedGL", "1");
    erase.push_back([local, section = std::string("Other")] { local->EraseSection(section); });
    erase.push_back([local, section = std::string(alias)] { local->EraseSection(section); });

    int copies = 1;
    try {
        // "3" is written as "3". A missing key, "1" or text without a number all end as 1, which
        // is not written.
        copies = std::stoi(qor::Trimmed(local->ReadString("ReceiptOptions", "NbrofReceipts", "1")));
    } catch (...) {
        copies = 1;
    }
    if (copies != 1) put("ReceiptOptions", "NbrofReceipts", std::to_string(copies));
    // "never" and "always" are carried over as they are; "ask" leaves the
    // option alone.
    const std::string print = qor::Trimmed(local->ReadString("ReceiptOptions", "Print", "ask"));
    if (print == "never" || print == "always") put("ReceiptOptions", "Print", print);
    if (crSyncIsTrue(*local, "ReceiptOptions", "EndorseCheck")) put("ReceiptOptions", "EndorseCheck", "1");
    const std::string text = local->ReadString("ReceiptOptions", "EndorsementText", "");
    if (!qor::Trimmed(text).empty()) put("ReceiptOptions", "EndorsementText", text);
    // One local flag turns on two options, the bank name and the bank account.
    if (crSyncIsTrue(*local, "ReceiptOptions", "EndorsePrintBankName")) {
        put("ReceiptOptions", "EndorsePrintBankName", "1");
        put("ReceiptOptions", "EndorsePrintBankAccount", "1");
    }
    for (const char* key :
         {"EndorsePrintDateTime", "EndorsePrintDeptDepositName", "EndorsePrintOrganization", "EndorsePrintReceiptNbr"})
        if (crSyncIsTrue(*local, "ReceiptOptions", key)) put("ReceiptOptions", key, "1");
    erase.push_back([local, section = std::string("ReceiptOptions")] { local->EraseSection(section); });

    const std::string drawerType = qor::UpperAscii(qor::Trimmed(local->ReadString("CashDrawer", "Type", "")));
    if (!drawerType.empty()) {
        // " com " becomes "COM", an unknown type becomes "NONE", and a blank one writes nothing.
        const bool known = drawerType == "COM" || drawerType == "LPT" || drawerType == "RECEIPT" || drawerType == "USB";
        put("CashDrawer", "Type", known ? drawerType : "NONE");
    }
    for (const char* key : {"Driver", "Printer", "DLL", "OPENSIGNAL", "PORT"}) {
        const std::string value = local->ReadString("CashDrawer", key, "");
        if (!qor::Trimmed(value).empty()) put("CashDrawer", key, value);
    }
    erase.push_back([local, section = std::string("CashDrawer")] { local->EraseSection(section); });
    for (const char* key : {"Receipt", "Endorsement"}) {
        const std::string value = local->ReadString("Printers", key, "");
        if (!qor::Trimmed(value).empty()) put("Printers", key, value);
    }
    erase.push_back([local, section = std::string("Printers")] { local->EraseSection(section); });
    // The save has to come before the erase steps: if it throws, none of them runs. Without any
    // change there is nothing to save, yet the local sections are still erased.
    if (changed) user.UpdateFile();
    for (const auto& step : erase) step();
}
