#pragma once
// Check endorsements: for each check of a receipt, after asking whether to
// print it (and to which bank account, when the receipt's money went to more
// than one), one endorsement from the memory table Checks: organization,
// department, receipt number, bank, account, date and time and the
// additional text, each as the user options say. Printed on the
// endorsement printer of the user options when one is named; a name this
// machine does not have stops the printing with a message.
#include <functional>
#include <string>

#include "CRRptDepositCommon.h"
#include "StringList.h"

inline constexpr const char* kCrEndorseRights = "You to not have sufficient rights to print a check endorsement.";
inline constexpr const char* kCrEndorsePrinterMissing =
    "The endorsement printer %1 is not installed on this computer.  Nothing was printed.";

class TCRRptCheckEndorsementExec : public TCRRptCountedExec {
public:
    // Raises kCrEndorseRights without "cr_print_receipts".
    explicit TCRRptCheckEndorsementExec(std::string templateFile);

    void Design() override;
    void AssignQueryParams() override;
    void FetchReportData() override;
    int CountReportRecords() override { return 1; }
    bool TakeFilterChoices() override { return true; }
    virtual void PrintForReceipt(int receiptKey);

    // Prints on the user's endorsement printer without the print dialog.
    // Raises kCrEndorsePrinterMissing when this machine lacks it.
    void UseEndorsementPrinter();
    // Whether this machine has a printer of that name (its installed
    // printers by default).
    static std::function<bool(const std::string&)>& PrinterInstalled();

    void ClearChecksTable();
    qor::reports::TQorReportRowSet& Checks() const;
    const qor::StringList& EndorseLines() const { return lines_; }

private:
    void appendCheck(const std::string& addnlText, const std::string& bankName, const std::string& accountCode,
                     const std::string& accountNumber, const std::string& deptName, const std::string& organization,
                     int receiptNum, const std::string& receiptNumWithPrefix);

    qor::StringList lines_;
};
