#pragma once
// The personal settings of a cash-receipts user, kept in the user option
// file of the metadata database: default department and payment method (per
// database: the section is the alias the database was opened under), the
// cash drawer, printers, receipt printing and endorsement, and the advanced
// ledger view. Nothing is cached: every reader reads the file, every writer
// stores its value and saves the file at once; readers never save.
// Missing or malformed values read as the key's default.
#include <cstdint>
#include <string>
#include <string_view>

#include "CrTypes.h"

class TCustomIniFile;

enum class TCrPrintReceiptOption { proAsk = 0, proAlways = 1, proNever = 2 };

// The section of the per-database defaults: the alias of the suite data
// module's database, or "DBAlias" while there is no data module.
std::string AliasSectionName();

class TCRUserOption {
public:
    static std::string ReadDefaultDepartment();
    static void WriteDefaultDepartment(std::string_view value);
    static std::string ReadDefaultPaymentType();
    static void WriteDefaultPaymentType(std::string_view value);

    static TCrCashDrawerType ReadCashDrawerType();
    // A value outside the enumeration stores "NONE".
    static void WriteCashDrawerType(TCrCashDrawerType value);
    static std::string ReadCashDrawerDriver();
    static void WriteCashDrawerDriver(std::string_view value);
    static std::string ReadCashDrawerPrinter();
    static void WriteCashDrawerPrinter(std::string_view value);
    static std::string ReadCashDrawerDLL();
    static void WriteCashDrawerDLL(std::string_view value);
    static std::string ReadCashDrawerOpenSignal();
    static void WriteCashDrawerOpenSignal(std::string_view value);
    static std::string ReadCashDrawerPort();
    static void WriteCashDrawerPort(std::string_view value);
    // The port as a number, 0 when it is empty or not an integer.
    static int ReadCashDrawerPortNumber();

    static std::string ReadReceiptPrinter();
    static void WriteReceiptPrinter(std::string_view value);
    static std::string ReadEndorsementPrinter();
    static void WriteEndorsementPrinter(std::string_view value);

    // "never" and "always" exactly; anything else asks.
    static TCrPrintReceiptOption ReadPrintReceiptOption();
    static void WritePrintReceiptOption(TCrPrintReceiptOption value);
    static int ReadReceiptCopies();
    static void WriteReceiptCopies(int value);
    static std::string ReadEndorsementText();
    static void WriteEndorsementText(std::string_view value);
    static bool ReadEndorseChecks();
    static void WriteEndorseChecks(bool value);
    static bool ReadEndorsePrintOrganization();
    static void WriteEndorsePrintOrganization(bool value);
    static bool ReadEndorsePrintDeptDepositName();
    static void WriteEndorsePrintDeptDepositName(bool value);
    static bool ReadEndorsePrintBankName();
    static void WriteEndorsePrintBankName(bool value);
    static bool ReadEndorsePrintBankAccount();
    static void WriteEndorsePrintBankAccount(bool value);
    static bool ReadEndorsePrintDateTime();
    static void WriteEndorsePrintDateTime(bool value);
    static bool ReadEndorsePrintReceiptNbr();
    static void WriteEndorsePrintReceiptNbr(bool value);
    static bool ReadShowAdvancedGL();
    static void WriteShowAdvancedGL(bool value);

    // The key of the default department (by name) and of the default payment
    // type (by code); 0 when empty or unknown.
    static int32_t DefaultDepartmentKey();
    static int32_t DefaultPaymentTypeKey();

    // The file the options live in (the user instance of the option
    // service); a test may give another.
    static TCustomIniFile& File();
    static void SetFile(TCustomIniFile* file);
};
