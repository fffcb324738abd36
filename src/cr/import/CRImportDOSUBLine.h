#pragma once
// One line of a utility-billing payments file and the import's entries in
// the event log. The line is read without the database; the checks that
// need it ask the importer through two look-ups.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Money.h"

class IQorLogger;

inline constexpr const char* kCrImportDOSUBSource = "DOSUB";
inline constexpr const char* kCrImportDOSUBCategory = "Import DOS UB Entries";
inline constexpr const char* kCrImportDOSUBDefaultFile = "CRRCPTS.ASC";

inline constexpr const char* kCrImportDOSUBInvalidTranCode = "Transaction Code %1 is invalid ";
inline constexpr const char* kCrImportDOSUBCalcTypeNotNone =
    "Transaction Code %1 must have a calculation type of none.";
inline constexpr const char* kCrImportDOSUBInvalidPaymentType = "Payment Type %1 is invalid ";
inline constexpr const char* kCrImportDOSUBBlankPaymentDate = "Payment Date may not be blank ";
inline constexpr const char* kCrImportDOSUBBlankTransactionDate = "Transaction Date may not be blank ";
inline constexpr const char* kCrImportDOSUBFieldCount = "Line has %1 fields, 17 expected";
inline constexpr const char* kCrImportDOSUBBadAmount = "%1 '%2' is not a valid amount";
// Receipts hold money in whole cents, as the receipts window takes it.
inline constexpr const char* kCrImportDOSUBFractionOfCent = "%1 '%2' is not a whole number of cents";
inline constexpr const char* kCrImportDOSUBTooLong = "%1 is longer than %2 characters";
inline constexpr const char* kCrImportDOSUBControlCharacter = "%1 holds a control character";
inline constexpr const char* kCrImportDOSUBNoLines = "The file holds no lines";
// A receipt must add up as the receipts window requires it: its lines total
// its amount due, and what was paid covers it.
inline constexpr const char* kCrImportDOSUBLinesNotAmountDue =
    "Receipt %1 has an amount due of %2, but its lines total %3";
inline constexpr const char* kCrImportDOSUBPaidBelowAmountDue =
    "Receipt %1 was paid %2, less than its amount due of %3";

// The import's entries in the event log. Every error entry about a line
// begins with the line's number, so that the event table's cut of a long
// entry never takes it.
class TCRImportLogger {
public:
    explicit TCRImportLogger(IQorLogger& logger);

    bool ReviewMode = true;
    int ErrorCount = 0;
    // The line the next error entries are about (0: none named).
    int LineNumber = 0;

    IQorLogger& Logger() const { return *logger_; }
    void BeginLog(const std::string& fileName);
    void EndLog(const std::string& fileName);
    // Nothing for a blank message; else the line, the message, the payer
    // and the transaction code (each when not blank).
    void LogLineError(std::string_view payerName, std::string_view transactionCode, std::string_view message);

private:
    IQorLogger* logger_;
};

// One line of the file: its fields and the 17 values read from them.
class TCRImportParseLine {
public:
    static constexpr int kFieldCount = 17;

    explicit TCRImportParseLine(TCRImportLogger& logger);

    // Fewer than 17 fields leave every value blank and every amount 0.
    void SplitColumns(std::string_view line);
    // A blank line, or a complete line whose detail amount is a number
    // equal to 0 (to the last decimal written).
    bool IsSkippable() const;
    // Every check writes its own error entry; true when none failed. A short
    // line fails on its field count alone. The text fields come first: a
    // code refused there is never looked up.
    bool Validate(int32_t departmentKey);
    // The checks that need no database (field count, amounts in whole
    // cents, dates), each logged; true when none failed.
    bool ValidateText();
    // Each text field of a complete line fits the column that stores it,
    // holds no control character and no character the database cannot store
    // (a character of a UTF-8 file that Windows-1252 lacks, held as its
    // marker); each refused field logged by its name.
    bool ValidateFields();

    // Looks up codes for Validate; the importer answers from its cache.
    struct TCodeInfo {
        bool Exists = false;
        bool CalcTypeNone = false;
        int32_t Key = 0;
        // Why a receipt line may not take the code, as the receipts window
        // refuses it; empty when it may.
        std::string Refusal;
    };
    std::function<TCodeInfo(int32_t departmentKey, const std::string& code)> LookUpTransactionCode;
    std::function<bool(const std::string& code)> PaymentTypeExists;

    const std::string& Line() const { return line_; }
    const std::vector<std::string>& Fields() const { return fields_; }
    bool Complete() const { return static_cast<int>(fields_.size()) >= kFieldCount; }

    std::string IDNumber, PaymentDate, TransactionDate;
    qor::Money AmountDue;
    std::string PayerName, Address1, Address2, City, State, ZipCode;
    qor::Money CashPaid, CheckPaid;
    std::string CheckNumbers, PaymentTypeCode, TransactionCode, Description;
    qor::Money DetailAmount;

private:
    bool checkDate(const std::string& text, const char* blankMessage);
    bool checkAmount(int field, const char* label);
    void logError(std::string_view message);

    TCRImportLogger& logger_;
    std::string line_;
    std::vector<std::string> fields_;
    // The fields ValidateFields refused, by index.
    std::vector<bool> refused_;
};
