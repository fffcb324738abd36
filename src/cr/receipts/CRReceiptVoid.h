#pragma once
// Voiding, returning and editing a saved receipt. A saved receipt is never
// changed in place: a reversing receipt with negated amounts takes its place
// in the books, and the ledger and deposit rows are reversed beside it.
//
// The ledger side belongs to the deposit layer's consolidations; this file
// names only what a void asks of one. Until the deposit layer registers its
// factory, every operation that needs a ledger reversal refuses before it
// changes anything, so no void ever leaves the ledger unreversed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CRProcessDepositsStrategies.h"
#include "CrTypes.h"
#include "FbTransaction.h"
#include "KYDao_Models.h"
#include "QorDateTime.h"
#include "QorExceptions.h"

class TCRDepartment;
class TCRReceipt;
class TCrReceiptDetailDistEntry;

// A receipt that may not be edited (the receipts window shows it as
// information and drops the edit).
class ECrReceiptException : public qor::Exception {
public:
    using qor::Exception::Exception;
};

inline constexpr const char* kCrVoidedBy = "Voided by ";
inline constexpr const char* kCrVoidOfReceipt = "Void of Receipt ";
inline constexpr const char* kCrReceiptVoidedBy = "Receipt voided by ";
inline constexpr const char* kCrDepositedOriginallyBy = "Deposited originally by #";
inline constexpr const char* kCrReversedBy = "Reversed by #:";
inline constexpr const char* kCrReturnedItemReason = "Returned Item";
inline constexpr const char* kCrReturnedItemDescription = "RETURNED ITEM";
inline constexpr const char* kCrReturnItemNeedsConsolidation =
    "Must pass a consoliation object to TCrReceipt.ReturnItem()";
inline constexpr const char* kCrGuardReconciledTransmittal =
    "This receipt was included in a reconciled transmittal %d on %s, and cannot be edited. Please use the Cash "
    "Adjustment tool to enter a returned receipt to make any adjustments";
inline constexpr const char* kCrGuardOpenTransmittal =
    "This receipt was included in a transmittal %d on %s, and cannot be edited. Please Void the transmittal to "
    "allow editing of this receipt.";
inline constexpr const char* kCrGuardBankDeposit =
    "This receipt was transmitted and then included in bank deposit %d on %s, and cannot be edited. Please use "
    "the Cash Adjustment tool to enter a returned receipt to make any adjustments";
inline constexpr const char* kCrLedgerReversalNotAvailable =
    "The ledger entries of this receipt cannot be reversed: ledger postings of voids and returned items are not "
    "available in this version.  Nothing was changed.";

// The upper-cased apply error names the receipt-number index and a
// duplicate: another workstation stored the number first.
bool CrIsDuplicateReceiptNumber(const std::exception& e);

// One apply of the rows `addRows` adds to the working collections. A failed
// apply takes those rows out again (nothing of it stays for a later save);
// when another workstation took a receipt number meanwhile, or held the
// numbering row, `addRows` runs again and takes fresh numbers, at most five
// times in all; any other error passes out at once.
void CrApplyWithFreshNumbers(const std::function<void()>& addRows);

// A receipt stored without its number or its lines is listed for deposit
// without a number or a cycle and stops every deposit: an apply whose new
// receipts lack a number, or a receipt typed on its own (not a void's or an
// edit's) lacks its lines, is refused with this text, naming the payer and
// the amount. The lines are judged as the clerk entered them: the receipt
// `enteredWithLines` had lines when the save began, though the detail
// writer may have dropped them all since (lines of zero are not stored, and
// a receipt of zero the clerk confirmed is stored without detail rows; it
// has nothing to deposit or post, and a deposit run takes it as deposited).
inline constexpr const char* kCrUnfinishedReceipt =
    "A receipt without a receipt number or without transactions cannot be saved (%1, %2).  Nothing was saved.  "
    "Please cancel the receipt and enter it again.";
void CrRefuseUnfinishedReceipts(const TCustomCrReceipt* enteredWithLines);

// For the length of a scope the storage's transaction refuses at once a
// row another transaction holds, rather than wait for it without limit: a
// window's apply begun inside reports the row as changed by another user
// instead of freezing. Made before the apply's transaction starts (the
// option takes effect at the start).
class TCrNoWaitScope {
public:
    TCrNoWaitScope();
    ~TCrNoWaitScope();
    TCrNoWaitScope(const TCrNoWaitScope&) = delete;
    TCrNoWaitScope& operator=(const TCrNoWaitScope&) = delete;

private:
    fb::TransactionOptions saved_;
};

// The database refused a row that another transaction holds or changed.
bool CrIsHeldRow(const std::exception& e);

// The pending rows of a void or returned item, taken out again after a
// failed apply: rows added since the mark are dropped, rows changed since
// are given their values back, so a retry starts from the same ground and
// nothing of the failed attempt is saved later by accident.
class TCrPendingRowsMark {
public:
    TCrPendingRowsMark();
    ~TCrPendingRowsMark();
    void Restore();

private:
    struct Table;
    std::vector<Table> tables_;
};
