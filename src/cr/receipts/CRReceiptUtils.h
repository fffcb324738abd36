#pragma once
// Receipt operations several windows and rules share.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "QorDateTime.h"

inline constexpr const char* kCrNumberingDepartmentMissing =
    "Department %d no longer exists, so no receipt number can be taken for it.  Please choose another department.";

class TCRReceipt;
class TCrConsolidation;
class TCustomGlTrxTransaction;

class TCustomCrReceipt;
class TCrReceiptDetailDistEntry;
class TCRReceiptBusinessRules;

class TCrReceiptUtils {
public:
    TCrReceiptUtils() = delete;
    // The first receipt of the working collection with a line of the
    // distribution's detail key (lines read on first use); null when none.
    static TCustomCrReceipt* ReceiptOfDistribution(const TCrReceiptDetailDistEntry& entry);

    // The department's next number not used by a receipt of the database or
    // of the working collection; the department then expects the one after
    // it (a pending change applied with the receipt). 0 for department 0;
    // a department that does not exist raises kCrNumberingDepartmentMissing
    // and changes nothing.
    static int32_t TakeNextReceiptNumber(int32_t deptId);

    // Every preference missing for entering receipts, in one
    // EQorSimpleOrDetailException under one heading.
    static void RequirePreferences();

    // Reversal of a saved receipt (CRReceiptVoid.cpp). The reversing
    // receipt: every column of the old one, its own key and next number of
    // the department, amounts negated, copies of the check, bank, detail and
    // distribution rows (amounts negated, quantities and checks not).
    static TCRReceipt* MakeReversingReceipt(TCRReceipt& receipt, const std::string& reason, qor::DateTime date,
                                            std::string& reversingNumber);
    // The reversing ledger entries of the receipt's preview; without a
    // consolidation one is made for the receipt's department. The ledger
    // transaction, or null.
    static TCustomGlTrxTransaction* ReverseLedgerPosting(TCRReceipt* receipt, TCrConsolidation* consolidation);
    static void MarkDepositRowsVoided(TCRReceipt& receipt);
    // One returned-item deposit per bank deposit that holds the old receipt
    // (a transmittal that holds it too makes none).
    static void AddReturnedItemDeposits(TCRReceipt& oldReceipt, TCRReceipt& reversing, TCrConsolidation& consolidation);

    // Seven digits, zero-padded (longer numbers keep their last seven);
    // empty for 0.
    static std::string PaddedReceiptNumber(int32_t number);
    // The number as users see it: the department's prefix and the padded
    // number; empty for 0 or less.
    static std::string ReceiptNumberText(int32_t number, int32_t deptId);
    // A typed number of two characters or more padded like a stored one;
    // anything else trimmed only.
    static std::string PadReceiptNumberText(std::string_view text);
    // Leading zeros dropped; 0 for anything not a whole number.
    static int32_t ReceiptNumberFromText(std::string_view text);
    // A receipt number as the receipts list shows it ("T0001002"): the
    // department's prefix, one character that is not a digit (empty when the
    // text starts with a digit), and the number, above 0 after a prefix.
    // Blank text is 0 without a prefix. False for any other text.
    static bool ParseReceiptNumberText(std::string_view text, std::string& prefix, int32_t& number);

    // The default receipt status key of the payment type's payment code; 0
    // when the type or its code does not exist.
    static int32_t DefaultStatusOf(int32_t paymentTypeId);

    // Prints the receipt of the rules with the user's number of copies.
    // After a save the user's print option decides (ask, always, never);
    // a reprint prints regardless. Nothing for null rules.
    static void PrintReceiptWithQuestion(const TCRReceiptBusinessRules* rules, bool afterSave);
};

// Numbers the receipts of one run (an import) as TakeNextReceiptNumber
// numbers them one by one, but reads each department's next number and the
// numbers used from it on only once, at the department's first receipt of
// the run: a per-receipt read costs a query that grows with the department.
// The numbers used later by other workstations are not seen; a run saves
// in one transaction, which does not see them either.
class TCrReceiptNumbering {
public:
    // As TCrReceiptUtils::TakeNextReceiptNumber.
    int32_t Take(int32_t deptId);

private:
    struct TDepartmentNumbers {
        int32_t Next = 0;
        std::set<int32_t> Used;
    };
    std::unordered_map<int32_t, TDepartmentNumbers> departments_;
};

inline constexpr const char* kCrPrintReceiptQuestion = "Do you want to print a receipt?";

// Runs the receipt report for a receipt key with a number of copies. The
// report layer installs it (RegisterCRReportEntryPoints); without it a
// print shows the not-available notice.
std::function<void(int32_t receiptKey, int copies)>& CrPrintReceiptHook();
