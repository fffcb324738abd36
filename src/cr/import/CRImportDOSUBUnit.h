#pragma once
// The import of a utility-billing system's payments: a tab-separated text
// file, one receipt detail a line, lines of one receipt key making one
// receipt of the chosen department. Every line is checked first; only a
// file without a rejected line is transferred, and then as one unit of
// work: all its receipts are written in one database transaction that
// commits after the last line, and any failure rolls the whole file back.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CRImportDOSUBLine.h"
#include "CRReceiptUtils.h"
#include "Money.h"
#include "StringList.h"

class TCustomModel;

inline constexpr const char* kCrImportDOSUBRepeatedQuestion =
    "%1 of the %2 lines to import match receipts already imported (same IDNumber, payment date and amount).  "
    "Importing them again records those payments twice.  Do you wish to import the whole file anyway?  No imports "
    "nothing.";
inline constexpr const char* kCrImportDOSUBRepeatedRefused =
    "Nothing was imported: %1 of the %2 lines to import match receipts already imported";

class TCRImportDOSUB {
public:
    // Writes its entries through `logger` (it must outlive the importer).
    explicit TCRImportDOSUB(IQorLogger& logger);
    ~TCRImportDOSUB();
    TCRImportDOSUB(const TCRImportDOSUB&) = delete;
    TCRImportDOSUB& operator=(const TCRImportDOSUB&) = delete;

    // Checks every line; in a transfer with no rejected line, saves the file
    // in one transaction. Lines that match receipts already imported (same
    // IDNumber, payment date and amount due: the file put back after its
    // transfer) are imported only when the clerk says so; No imports nothing.
    // Raises only when the file cannot be read. A file that is valid UTF-8
    // and holds a byte above 127 is read as UTF-8 (a line holding a character
    // the database cannot store is rejected); any other file as the
    // single-byte text it is.
    void ImportFile(const std::string& fileName);
    // Adds the current line to the pending rows of the transfer.
    void SaveLine();
    void WriteStatistics(qor::StringList& list) const;
    // Every line, the last one also without a line end; 0 for a missing file.
    static int CountLines(const std::string& fileName);
    // The file itself when it exists, else the file of its folder whose
    // name matches without case, else the name as given.
    static std::string FindFileNoCase(const std::string& fileName);

    bool ReviewMode() const { return reviewMode_; }
    void SetReviewMode(bool value);
    std::string LoggerProcessId() const;
    // The key of the code in the chosen department; 0 when none.
    int32_t TransactionCodeKey(std::string_view code);
    // Refreshes the G/L preview of exactly the imported receipts through
    // OnRefreshReceipts (the windows install the refresh).
    void RefreshSavedReceipts();

    // importer, pass (1 checks, 2 saves), number of lines, line number.
    std::function<void(TCRImportDOSUB&, int, int, int)> OnImportStep;
    std::function<void(const std::vector<int32_t>&)> OnRefreshReceipts;

    int32_t DepartmentKey = 0;
    int32_t StatusKey = 0;
    int32_t PaymentTypeKey = 0;
    std::string CycleCode;
    // Lines written to the database between two flushes of the transaction.
    int LinesPerWrite = 500;

    int LineCount() const { return lineCount_; }
    int RowsRejected() const { return rowsRejected_; }
    qor::Money AmountTotal() const { return amountTotal_; }
    // A transfer ran and committed.
    bool TransferCommitted() const { return committed_; }
    // A transfer ran and was rolled back.
    bool TransferFailed() const { return failed_; }
    // (IDNumber, CR_RECEIPT_ID) of every receipt made, in order.
    const std::vector<std::pair<std::string, int32_t>>& ReceiptKeyTable() const { return receiptKeys_; }
    std::vector<int32_t> SavedReceiptKeys() const;
    TCRImportParseLine& ParseLine() { return *line_; }
    TCRImportLogger& ImportLogger() { return logger_; }

private:
    struct TPendingLine {
        int Line = 0;
        std::string PayerName, TransactionCode;
    };
    // What tells a payment of the file from another: the IDNumber as a
    // receipt keeps it, the payment date and the amount due.
    struct TPaymentKey {
        std::string IDNumber;
        double PaymentDate = 0;
        qor::Money AmountDue;
        bool operator<(const TPaymentKey& other) const;
    };
    TPaymentKey paymentKey() const;
    // The lines of one receipt key as pass 1 reads them: the receipt takes
    // its amounts and dates from its first line, and each line's detail
    // amount.
    struct TReceiptLines {
        std::string IDNumber;
        qor::Money AmountDue, CashPaid, CheckPaid, LinesTotal;
        double PaymentDate = 0, TransactionDate = 0;  // read when the first line passed
        std::vector<TPendingLine> Lines;
        bool LineRejected = false;  // a line failed its own checks
        qor::Money Paid() const { return CashPaid + CheckPaid; }
    };
    void addToReceiptLines(bool rejected);
    // Of the receipts whose lines passed their checks: rejects every line of
    // one that does not add up, and the first line (which holds the dates
    // and payments) of one that the receipts window would refuse for them.
    void rejectRefusedReceipts();
    // What the receipts window's rules say of the receipt's dates and
    // payments; empty when they pass.
    std::vector<std::string> windowRefusals(const TReceiptLines& receipt);
    bool confirmRepeatedLines();
    int countRepeatedLines() const;
    void storeReceiptRows();
    void resetCounters();
    void runPass(const std::string& fileName, int pass);
    void transfer(const std::string& fileName);
    void flush();
    void failTransfer(const std::exception& error, const TPendingLine& line);
    TCRImportParseLine::TCodeInfo lookUpCode(int32_t departmentKey, const std::string& code);

    TCRImportLogger logger_;
    std::unique_ptr<TCRImportParseLine> line_;
    bool reviewMode_ = true;
    // The file is read as UTF-8; else as single-byte text.
    bool utf8_ = false;
    int lineCount_ = 0;
    int lineNumber_ = 0;
    int rowsRejected_ = 0;
    qor::Money amountTotal_;
    bool committed_ = false;
    bool failed_ = false;
    // The run was a transfer: it imported what it committed.
    bool transferRun_ = false;
    // The payment of each line that passed the checks.
    std::vector<TPaymentKey> payments_;
    // Pass 1's receipts, in the order of their first lines.
    std::vector<TReceiptLines> receiptLinesRead_;
    std::unordered_map<std::string, size_t> receiptLinesIndex_;
    // The first line of each receipt made, in the order of receiptKeys_.
    std::vector<TPendingLine> receiptLines_;
    std::unordered_set<std::string> keysMet_;
    std::vector<std::pair<std::string, int32_t>> receiptKeys_;
    std::unordered_map<std::string, int32_t> receiptKeyIndex_;
    std::unordered_map<std::string, TCRImportParseLine::TCodeInfo> codes_;
    std::unordered_map<std::string, bool> paymentTypes_;
    // What the fiscal-year rule answered, by cycle code and day.
    struct TDateAnswer {
        bool Refused = false, PriorYear = false;
        std::string Refusal;
    };
    std::map<std::pair<std::string, double>, TDateAnswer> dateAnswers_;
    class TDateRule;
    // The rows written at the next flush, with the line that made them.
    std::unordered_map<const TCustomModel*, TPendingLine> pending_;
    int pendingLines_ = 0;
    // The transfer's receipt numbers, read once per department.
    TCrReceiptNumbering numbering_;
    const TCustomModel* failedRow_ = nullptr;
    TPendingLine current_;
};
