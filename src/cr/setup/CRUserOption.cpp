/*
 * Maps each personal setting to a fixed section and key of one option file. Small helpers read
 * text and flags, or write them and save, and the static methods add the names and, where needed,
 * a conversion to an enumeration or a database key. File() picks the file on every access, so the
 * only state held here is the override pointer. The default department and payment type are stored
 * as name and code in a section that depends on the open database, and are looked up anew each
 * time their key is asked for.
 */
#include "CRUserOption.h"

#include "CRDepartmentBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "KYSDataModule.h"
#include "QorIniFile.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"

namespace {

// Not owned: whoever sets it must keep the file alive until SetFile is called again. Null means
// the option service's file.
TCustomIniFile* crUserOptionFile = nullptr;

// These names are part of the stored data: after renaming one, values saved under the old section
// would no longer be found.
constexpr const char* kCrDrawer = "CashDrawer";
constexpr const char* kCrPrinters = "Printers";
constexpr const char* kCrReceiptOptions = "ReceiptOptions";

std::string crReadText(std::string_view section, std::string_view key)
{
    // A missing key reads as empty text, so callers can't tell it from a setting that was stored
    // empty.
    return TCRUserOption::File().ReadString(section, key, "");
}

// Every writer saves the file, so that the value reaches the metadata
// database even if the program ends at once.
void crWriteText(std::string_view section, std::string_view key, std::string_view value)
{
    TCustomIniFile& file = TCRUserOption::File();
    file.WriteString(section, key, value);
    file.UpdateFile();
}

bool crReadBool(std::string_view section, std::string_view key)
{
    // A flag that was never written reads as false, so each yes/no option starts switched off.
    return TCRUserOption::File().ReadBool(section, key, false);
}

void crWriteBool(std::string_view section, std::string_view key, bool value)
{
    TCustomIniFile& file = TCRUserOption::File();
    file.WriteBool(section, key, value);
    file.UpdateFile();
}

}  // namespace

std::string AliasSectionName()
{
    // Worked out on every call, so the defaults follow the alias of the current data module. A
    // default written while there is no module lands under "DBAlias" and is not seen once a module
    // with another alias exists.
    const TKYSDataModule* module = KYSDataModule();
    return module ? module->AliasName : std::string("DBAlias");
}

TCustomIniFile& TCRUserOption::File()
{
    return crUserOptionFile ? *crUserOptionFile : UserOptionsService().OptionFile();
}

void TCRUserOption::SetFile(TCustomIniFile* file)
{
    // Takes effect with the next read or write; null goes back to the option service's file.
    // Nothing is copied from one file to the other.
    crUserOptionFile = file;
}

std::string TCRUserOption::ReadDefaultDepartment()
{
    return crReadText(AliasSectionName(), "Default_Department");
}
void TCRUserOption::WriteDefaultDepartment(std::string_view value)
{
    crWriteText(AliasSectionName(), "Default_Department", value);
}
std::string TCRUserOption::ReadDefaultPaymentType()
{
    return crReadText(AliasSectionName(), "Default_Payment_Type");
}
void TCRUserOption::WriteDefaultPaymentType(std::string_view value)
{
    crWriteText(AliasSectionName(), "Default_Payment_Type", value);
}

TCrCashDrawerType TCRUserOption::ReadCashDrawerType()
{
    // Stored as a code, not as the enumeration's number; reader and writer must both go through
    // TCrConvertEnum to stay in step.
    return TCrConvertEnum::CashDrawerTypeFromCode(crReadText(kCrDrawer, "Type"));
}
void TCRUserOption::WriteCashDrawerType(TCrCashDrawerType value)
{
    crWriteText(kCrDrawer, "Type", TCrConvertEnum::CashDrawerTypeCode(value));
}
std::string TCRUserOption::ReadCashDrawerDriver()
{
    return crReadText(kCrDrawer, "Driver");
}
void TCRUserOption::WriteCashDrawerDriver(std::string_view value)
{
    crWriteText(kCrDrawer, "Driver", value);
}
std::string TCRUserOption::ReadCashDrawerPrinter()
{
    return crReadText(kCrDrawer, "Printer");
}
void TCRUserOption::WriteCashDrawerPrinter(std::string_view value)
{
    crWriteText(kCrDrawer, "Printer", value);
}
std::string TCRUserOption::ReadCashDrawerDLL()
{
    return crReadText(kCrDrawer, "DLL");
}
void TCRUserOption::WriteCashDrawerDLL(std::string_view value)
{
    crWriteText(kCrDrawer, "DLL", value);
}
std::string TCRUserOption::ReadCashDrawerOpenSignal()
{
    return crReadText(kCrDrawer, "OPENSIGNAL");
}
void TCRUserOption::WriteCashDrawerOpenSignal(std::string_view value)
{
    crWriteText(kCrDrawer, "OPENSIGNAL", value);
}
std::string TCRUserOption::ReadCashDrawerPort()
{
    return crReadText(kCrDrawer, "PORT");
}
void TCRUserOption::WriteCashDrawerPort(std::string_view value)
{
    crWriteText(kCrDrawer, "PORT", value);
}
int TCRUserOption::ReadCashDrawerPortNumber()
{
    // Reads the same key as ReadCashDrawerPort, so there is no separate number to write: a stored
    // "2" comes back as the text "2" there and as 2 here, while a text such as "LPT1" gives 0
    // here.
    return File().ReadInteger(kCrDrawer, "PORT", 0);
}

std::string TCRUserOption::ReadReceiptPrinter()
{
    return crReadText(kCrPrinters, "Receipt");
}
void TCRUserOption::WriteReceiptPrinter(std::string_view value)
{
    crWriteText(kCrPrinters, "Receipt", value);
}
std::string TCRUserOption::ReadEndorsementPrinter()
{
    return crReadText(kCrPrinters, "Endorsement");
}
void TCRUserOption::WriteEndorsementPrinter(std::string_view value)
{
    crWriteText(kCrPrinters, "Endorsement", value);
}

TCrPrintReceiptOption TCRUserOption::ReadPrintReceiptOption()
{
    // The comparison is case-sensitive: "always" gives proAlways, but "Always" matches neither
    // test and falls through to proAsk, as a missing key does through its default "ask".
    const std::string text = File().ReadString(kCrReceiptOptions, "Print", "ask");
    if (text == "never") return TCrPrintReceiptOption::proNever;
    if (text == "always") return TCrPrintReceiptOption::proAlways;
    return TCrPrintReceiptOption::proAsk;
}
void TCRUserOption::WritePrintReceiptOption(TCrPrintReceiptOption value)
{
    // The words must stay the ones ReadPrintReceiptOption compares with. A value outside the
    // enumeration is stored as "ask".
    const char* text = value == TCrPrintReceiptOption::proAlways  ? "always"
                       : value == TCrPrintReceiptOption::proNever ? "never"
                                                                  : "ask";
    crWriteText(kCrReceiptOptions, "Print", text);
}
int TCRUserOption::ReadReceiptCopies()
{
    // One copy when nothing is stored. Neither this nor the writer applies a range, so a stored 0
    // comes back as 0.
    return File().ReadInteger(kCrReceiptOptions, "NbrofReceipts", 1);
}
void TCRUserOption::WriteReceiptCopies(int value)
{
    // The one integer setting with a writer, so it writes and saves here, in the same order as the
    // text and flag helpers.
    TCustomIniFile& file = File();
    file.WriteInteger(kCrReceiptOptions, "NbrofReceipts", value);
    file.UpdateFile();
}
std::string TCRUserOption::ReadEndorsementText()
{
    return crReadText(kCrReceiptOptions, "EndorsementText");
}
void TCRUserOption::WriteEndorsementText(std::string_view value)
{
    crWriteText(kCrReceiptOptions, "EndorsementText", value);
}
bool TCRUserOption::ReadEndorseChecks()
{
    return crReadBool(kCrReceiptOptions, "EndorseCheck");
}
void TCRUserOption::WriteEndorseChecks(bool value)
{
    crWriteBool(kCrReceiptOptions, "EndorseCheck", value);
}
bool TCRUserOption::ReadEndorsePrintOrganization()
{
    return crReadBool(kCrReceiptOptions, "EndorsePrintOrganization");
}
void TCRUserOption::WriteEndorsePrintOrganization(bool value)
{
    crWriteBool(kCrReceiptOptions, "EndorsePrintOrganization", value);
}
bool TCRUserOption::ReadEndorsePrintDeptDepositName()
{
    return crReadBool(kCrReceiptOptions, "EndorsePrintDeptDepositName");
}
void TCRUserOption::WriteEndorsePrintDeptDepositName(bool value)
{
    crWriteBool(kCrReceiptOptions, "EndorsePrintDeptDepositName", value);
}
bool TCRUserOption::ReadEndorsePrintBankName()
{
    return crReadBool(kCrReceiptOptions, "EndorsePrintBankName");
}
void TCRUserOption::WriteEndorsePrintBankName(bool value)
{
    crWriteBool(kCrReceiptOptions, "EndorsePrintBankName", value);
}
bool TCRUserOption::ReadEndorsePrintBankAccount()
{
    return crReadBool(kCrReceiptOptions, "EndorsePrintBankAccount");
}
void TCRUserOption::WriteEndorsePrintBankAccount(bool value)
{
    crWriteBool(kCrReceiptOptions, "EndorsePrintBankAccount", value);
}
bool TCRUserOption::ReadEndorsePrintDateTime()
{
    return crReadBool(kCrReceiptOptions, "EndorsePrintDateTime");
}
void TCRUserOption::WriteEndorsePrintDateTime(bool value)
{
    crWriteBool(kCrReceiptOptions, "EndorsePrintDateTime", value);
}
bool TCRUserOption::ReadEndorsePrintReceiptNbr()
{
    return crReadBool(kCrReceiptOptions, "EndorsePrintReceiptNbr");
}
void TCRUserOption::WriteEndorsePrintReceiptNbr(bool value)
{
    crWriteBool(kCrReceiptOptions, "EndorsePrintReceiptNbr", value);
}
bool TCRUserOption::ReadShowAdvancedGL()
{
    return crReadBool("Other", "ShowAdvancedGL");
}
void TCRUserOption::WriteShowAdvancedGL(bool value)
{
    crWriteBool("Other", "ShowAdvancedGL", value);
}

int32_t TCRUserOption::DefaultDepartmentKey()
{
    // The option holds the name, so the key is found by a lookup in the current database. A stored
    // name that no department carries any more gives 0, the same answer as no default at all;
    // callers must take 0 as "none".
    const std::string name = ReadDefaultDepartment();
    if (name.empty()) return 0;
    const TCRDepartment* department = TCRDepartment::LookUpByName(name);
    return department ? department->CrDeptId() : 0;
}

int32_t TCRUserOption::DefaultPaymentTypeKey()
{
    // Works as DefaultDepartmentKey does, but by the payment type's code; an empty option returns
    // before any lookup is made.
    const std::string code = ReadDefaultPaymentType();
    if (code.empty()) return 0;
    const TCRPaymentType* type = TCRPaymentType::LookUpByCode(code);
    return type ? type->CrPaymentTypeId() : 0;
}
