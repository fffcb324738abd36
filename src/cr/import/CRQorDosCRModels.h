#pragma once
// The .ASC files that the DOS product's export writes (one tab-separated
// record a line under a header of column names) and the read-only rows held
// from them while a conversion runs. Bytes are kept as they are (8-bit).
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "QorCodeToKeyMapper.h"
#include "QorExceptions.h"
#include "StringList.h"

// A failure that ends the conversion window; carries the file and line that
// caused it (line 0 when not known) so the window can show them.
class ECriticalError : public qor::Exception {
public:
    explicit ECriticalError(std::string message, std::string file = {}, int line = 0)
        : qor::Exception(std::move(message)), file_(std::move(file)), line_(line)
    {
    }
    const std::string& File() const { return file_; }
    int Line() const { return line_; }
    // The message, and below it the line and file when known.
    std::string Described() const
    {
        return line_ > 0 ? message() + "\nLine " + std::to_string(line_) + " of " + file_ : message();
    }

private:
    std::string file_;
    int line_;
};

// The file name in `folder` that matches `name` without regard to case;
// empty when the folder holds none or cannot be read.
std::string DosFindFileNoCase(const std::string& folder, std::string_view name);

// One .ASC file: the header and the current record, cut at tabs.
class TDosAscTable {
public:
    // Cuts a line (without its end) at tabs: an empty field after the last
    // tab is no field, so an empty line has none. Fields are trimmed.
    static std::vector<std::string> SplitLine(std::string_view line);

    TDosAscTable(std::string label, std::string text);
    // Advances to the next record line; false at the end of the file.
    bool Next();
    const std::vector<std::string>& Fields() const { return fields_; }
    int LineNumber() const { return lineNumber_; }
    // Raises "Field '<column>' not found in dos table: '<label>'".
    const std::string& Field(std::string_view column) const;
    // The place of a column in the header (compared without case), -1 when
    // the header has none; a reader finds its columns once per file rather
    // than searching the header for every field of every record.
    int ColumnIndex(std::string_view column) const;
    // The field at a place ColumnIndex gave; raises the error of Field when
    // the place is -1 or the record is shorter.
    const std::string& FieldAt(int index, std::string_view column) const;

private:
    bool readLine(std::string_view& line);
    std::string label_;
    std::string text_;
    size_t pos_ = 0;
    int lineNumber_ = 0;
    std::vector<std::string> header_;
    std::vector<std::string> fields_;
};

using TDos6 = std::array<std::string, 6>;

struct TDosCRDepartment {
    std::string DeptCode, DeptName, DeptPrefix, NextRcptNumb;
    bool operator==(const TDosCRDepartment&) const = default;
};

struct TDosCRName {
    std::string NameCode, NameLine1, NameLine2, StreetName, Direction, Address, City, State, ZipCode, Phone;
    bool operator==(const TDosCRName&) const = default;
};

struct TDosCRBank {
    std::string BankCode, NameCode, AccountNbr, StandardNameCode;
    bool operator==(const TDosCRBank&) const = default;
};

struct TDosCRSummaryCode {
    std::string SummaryCode, Description, DebitNbr, CreditNbr, BankCode;
    bool operator==(const TDosCRSummaryCode&) const = default;
};

// Index n of the grouped values is the code's distribution line n + 1.
struct TDosCRTranCode {
    std::string DeptCode, TranCode, TranDescrip, CalcType;
    TDos6 LdgrSumCode, Description, Debit, Credit, DeptSumCode, AmtPct;
    std::string TotalAmtPct;
    TDos6 BankCode;
    bool operator==(const TDosCRTranCode&) const = default;
};

struct TDosCRQuickCode {
    std::string DeptCode, QuickCode, CodeDescrip, TranCode;
    bool operator==(const TDosCRQuickCode&) const = default;
};

struct TDosCRReceipt {
    std::string Prefix, ReceiptNbr, AccntDate, TransDate, SystemDate, STime, Cash, CashDrawerNbr, NameCode;
    std::array<std::string, 4> Name;
    std::string DeptCode, QuickCode;
    std::array<std::string, 7> Check;
    std::string InvoiceNbr, Comments, Tran2GL, AmountDue, AmountPaid, Change;
    std::array<std::string, 7> Amount;
    std::string CashAmt, Charge, Initials;
    // The first bank code of the receipt's first detail line that has one.
    std::string BankCode;
};

// Only the columns the conversion reads are kept.
struct TDosCRReceiptTran {
    std::string ReceiptNbr, TranCode, TranDescrip, Quantity, Prefix, TotalAmount;
};

class TDosCRStorage {
public:
    TDosCRStorage();

    // A folder ends with "/" once set.
    void SetPath(const std::string& path);
    const std::string& Path() const { return path_; }

    bool ReadReceiptFiles = false;
    bool CancelImport = false;
    std::function<void(TDosCRStorage&)> OnReadProgress;

    int StageNumber = 0;
    std::string StageName;
    int RecordsInFile = 0;
    int RecordsRead = 0;

    bool IsOpen() const { return open_; }
    void SetOpen(bool open);
    // Reads the pass-through file and every .ASC file; errors reach the caller.
    void ReadAllFiles();
    void CloseFiles();
    [[noreturn]] void ApplyUpdates();
    [[noreturn]] void CancelUpdates();

    // Lines of the file minus its header; 0 for an empty or missing file.
    static int CountFileRecords(const std::string& path);
    // The pass-through file: "../exe/crpass" beside the data folder when there
    // is one, else "crpass" in it (names matched without case).
    std::string PassThruFileName() const;

    qor::StringList PassThru;
    std::vector<TDosCRDepartment> Departments;
    std::vector<TDosCRName> Names;
    std::vector<TDosCRBank> Banks;
    std::vector<TDosCRSummaryCode> SummaryCodes;
    std::vector<TDosCRTranCode> TranCodes;
    std::vector<TDosCRQuickCode> QuickCodes;
    std::vector<TDosCRReceipt> Receipts;
    std::vector<TDosCRReceiptTran> ReceiptTrans;
    // The first name line of each name code that BANKS.ASC names (filled
    // once the banks are read).
    TDosToVelnorMapper BbBankNameCodeToStandardName;

    // The first receipt with exactly this number and prefix, or none.
    TDosCRReceipt* FindByNumberAndPrefix(std::string_view receiptNbr, std::string_view prefix);

private:
    void readPassThru();
    void mapBankNameCodes();
    void readFile(const char* fileName, const std::function<void(const TDosAscTable&)>& fillRow,
                  const std::function<void()>& clearList);
    void progress();
    std::string path_;
    bool open_ = false;
    std::unordered_map<std::string, size_t> receiptIndex_;
};
